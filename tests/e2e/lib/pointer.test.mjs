// What pointer.mjs waits for, on small pages of its own in chromium: each state that keeps a user
// from pointing at an element, a dialog's transparent first step waited out, a click whose
// release lands elsewhere reported instead of passing, and two open dialogs refused.
import { describe, it, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { launchBrowser, never } from './harness.mjs'
import { pointerReadiness, settled, clickSettled, clickDialogButton, dialogClosed } from './pointer.mjs'

// a dialog as the kit lays it out: root, mask and wrap, the box with its buttons
const dialog = (cls, style = '') => `<div class="ant-modal-root ${cls}"><div class="ant-modal-mask" style="position:fixed;inset:0"></div>
  <div class="ant-modal-wrap" style="position:fixed;inset:0"><div class="ant-modal" style="margin:100px auto;width:300px;${style}">
  <button class="ok">确定</button><button class="cancel"><span>取 消</span></button></div></div></div>`

describe('pointer', { timeout: 120000 }, () => {
  let browser
  let page
  before(async () => {
    browser = await launchBrowser()
    page = browser.page
    await page.setViewportSize({ width: 800, height: 600 })
  })
  after(async () => { await browser?.close() })

  it('names what keeps a user from pointing at an element, and nothing for one ready', async () => {
    await page.setContent(`<style>@keyframes pulse { 50% { opacity: .5 } } @keyframes grow { from { transform: scale(.2) } }</style>
      <div id="ready"><button>ready</button></div>
      <div class="zoom-enter"><button>opening</button></div>
      <div class="slide-up-leave slide-up-leave-active"><button>closing</button></div>
      <div style="opacity:0"><button>transparent</button></div>
      <div style="animation:grow 60s"><button>zooming</button></div>
      <div style="animation:pulse 1s infinite"><button>pulsing</button></div>
      <button disabled>disabled</button>
      <button class="ant-btn ant-btn-loading">loading</button>
      <div style="position:relative"><button>covered</button><div class="mask" style="position:absolute;inset:0"></div></div>
      <button style="position:absolute;top:2000px">below</button>
      <div style="height:40px;overflow:auto"><div style="height:200px"></div><button>scrolled away</button></div>
      <div style="height:10px;overflow:hidden"><div style="position:absolute;top:500px;left:300px"><button>placed past a clipping box</button></div></div>`)
    const cases = [
      ['ready', ''],
      ['opening', /div\.zoom-enter is opening or closing/],
      ['closing', /slide-up-leave-active is opening or closing/],
      ['transparent', /is transparent/],
      ['zooming', /running grow/],
      ['pulsing', ''],
      ['disabled', /disabled/],
      ['loading', /ant-btn-loading is disabled or loading/],
      ['covered', /covered by div\.mask/],
      ['below', /outside the window/],
      ['scrolled away', /outside what div shows/],
      ['placed past a clipping box', '']
    ]
    for (const [text, why] of cases) {
      const look = await page.locator('button', { hasText: new RegExp('^' + text + '$') }).evaluate(pointerReadiness, { enabled: true })
      if (why === '') assert.equal(look.why, '', text)
      else assert.match(look.why, why, text)
    }
  })

  it('waits out a dialog\'s transparent first step and its zoom before the click', async () => {
    await page.setContent('<style>@keyframes zoomIn { from { transform: scale(.2) } }</style>' + dialog('first', 'transform-origin:0 0'))
    await page.evaluate(() => {
      window.clicks = []
      const box = document.querySelector('.ant-modal')
      box.classList.add('zoom-enter')
      box.querySelector('.cancel').addEventListener('click', () => window.clicks.push(box.className))
      // 300 ms in place and unseen, then 400 ms of zoom
      setTimeout(() => { box.classList.remove('zoom-enter'); box.style.animation = 'zoomIn 400ms' }, 300)
    })
    const started = Date.now()
    await clickDialogButton(page, '.first', '取消')
    assert.ok(Date.now() - started >= 650, `the click waited for the opening to end (${Date.now() - started} ms)`)
    assert.deepEqual(await page.evaluate(() => window.clicks), ['ant-modal'])
  })

  it('fails with where the click went when the press reached the button and the release did not', async () => {
    await page.setContent('<button id="moves" style="position:absolute;left:100px;top:100px;width:120px;height:40px">moves</button>')
    // the button leaves from under the pointer as it is pressed, as a dialog starting its zoom
    await page.evaluate(() => document.getElementById('moves').addEventListener('mousedown', (e) => { e.target.style.left = '400px' }))
    await assert.rejects(clickSettled(page.locator('#moves')), /the click on .*#moves.* reached (html|body).*pressed on button/)
  })

  it('refuses a click while a second dialog of the kind is open, and waits for both to close', async () => {
    await page.setContent(dialog('twice') + dialog('twice'))
    await assert.rejects(clickDialogButton(page, '.twice', '确定', { timeout: 500 }), /2 dialogs of \.twice are open/)
    await assert.rejects(dialogClosed(page, '.twice', { timeout: 300 }), /2 dialogs/)
    await page.evaluate(() => { for (const wrap of document.querySelectorAll('.twice > div')) wrap.style.display = 'none' })
    await dialogClosed(page, '.twice')
  })

  it('settles a target only once it stands still', async () => {
    await page.setContent('<div id="slide" style="position:absolute;left:0;top:50px;width:50px;height:20px"></div>')
    await page.evaluate(() => {
      const el = document.getElementById('slide')
      let left = 0
      const timer = setInterval(() => { left += 10; el.style.left = left + 'px'; if (left >= 200) clearInterval(timer) }, 20)
    })
    await settled(page.locator('#slide'), { onTop: false })
    assert.equal(await page.locator('#slide').evaluate((el) => el.style.left), '200px')
  })

  it('never fails at the first look that finds what must not come, and passes when nothing came', async () => {
    let looks = 0
    await never(async () => { looks++; return false }, { during: 300, interval: 50 })
    assert.ok(looks >= 3)
    await assert.rejects(never(async () => ({ path: '/api/x' }), { during: 1000, message: 'a request' }), /a request came within 1000 ms: \{"path":"\/api\/x"\}/)
  })
})
