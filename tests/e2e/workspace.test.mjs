// The AI analysis workspace in the browser build against dev-service: a paid run with its
// credits confirmation and task polling, the three-minute cap (on the page's fake clock), the
// in-progress refusal, cancelling or double-confirming a run, adding to the watchlist, and a
// guest who presses analyse; then the watchlist, the task drawer and the radar with a long
// watchlist, long names and codes, in three languages, the three themes and at the window's
// smallest size.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite, waitFor, never, sleep } from './lib/harness.mjs'
import { launchWorkspace, workspaceControl, serviceCall, shot, SHOTS, startRun as answerRun, startAnalysis } from './lib/workspace.mjs'
import { clickDialogButton, clickSettled, dialogClosed, settled } from './lib/pointer.mjs'
import { mkdir } from 'node:fs/promises'
import path from 'node:path'

const ANALYZE = '/api/fast-analysis/analyze'
const HISTORY = '/api/fast-analysis/history/all'
// the report area: the result, or the error shown instead of it
const RESULT = '.far-result'
const ERROR = '.far-error'

const { dev, web, opened } = useBrowserSuite()
let browser
let page

async function openWorkspace (options) {
  browser = await opened(launchWorkspace(dev, web, options))
  page = browser.page
}

// Picks the instrument and timeframe, presses analyse and answers "no position".
function startRun ({ symbol = '600519', timeframe = '1D' } = {}) {
  return answerRun(page, { symbol, timeframe })
}

// the credits confirmation of a paid run and its buttons
const CONFIRM = '.ant-modal-confirm'
const CONFIRM_OK = '确认并分析'
const CONFIRM_CANCEL = '取消'

async function analyzeRequests () {
  return dev.control.requests({ path: ANALYZE, method: 'POST' })
}

async function messageText () {
  return page.locator('.ant-message').innerText().catch(() => '')
}

describe('AI analysis workspace', { timeout: 480000 }, () => {
  it('runs a paid analysis after the credits confirmation and shows the task once it completes on its third poll', async () => {
    await workspaceControl(dev, '/entitlements', { remaining_free: 0 })
    await openWorkspace()
    assert.match(await page.locator('button.analyze-button').innerText(), /-10/)
    await startRun()
    await startAnalysis(page)
    await page.waitForSelector('.ant-modal-confirm-btns', { state: 'visible' })
    assert.match(await page.locator('.ant-modal-confirm-body').innerText(), /10 积分/)
    await clickDialogButton(page, CONFIRM, CONFIRM_OK)
    await page.waitForSelector(RESULT, { state: 'visible', timeout: 20000 })

    const runs = await analyzeRequests()
    assert.equal(runs.length, 1)
    assert.deepEqual(runs[0].body, {
      market: 'CNStock', symbol: '600519', timeframe: '1D', language: 'zh-CN', has_position: false, async_submit: true
    })
    const polls = (await dev.control.requests({ path: HISTORY, method: 'GET' })).filter((r) => r.query.pagesize === '50')
    assert.equal(polls.length, 3)
    const body = await page.locator(RESULT).first().innerText()
    assert.match(body, /600519/)
    assert.match(body, /贵州茅台/)
    assert.match(await page.locator('.symbol-select').innerText(), /600519/)
    await shot(page, 'workspace-result')
    await sleep(3000)
    assert.equal((await dev.control.requests({ path: HISTORY, method: 'GET' })).filter((r) => r.query.pagesize === '50').length, 3)
  })

  it('shows a result under the instrument it was run for when another was picked meanwhile', async () => {
    await workspaceControl(dev, '/pace', { pending_reads: 2, processing_reads: 1 })
    await openWorkspace()
    await startRun({ timeframe: '4H' })
    await startAnalysis(page)
    await waitFor(async () => (await analyzeRequests()).length === 1, { message: 'the analysis request' })
    await clickSettled(page.locator('.watchlist-card[data-key="HKStock:00700"]'))
    assert.match(await page.locator('.symbol-select').innerText(), /00700/)
    await page.waitForSelector(RESULT, { state: 'visible', timeout: 20000 })
    assert.match(await page.locator(RESULT).first().innerText(), /600519/)
    assert.match(await page.locator('.symbol-select').innerText(), /600519/)
    assert.match(await page.locator('.timeframe-select').innerText(), /4H/)
  })

  it('ends a task still pending after three minutes with the still-processing warning', async () => {
    await workspaceControl(dev, '/pace', { pending_reads: 100000 })
    await openWorkspace({ fakeClock: true })
    await startRun()
    await startAnalysis(page)
    await waitFor(async () => (await analyzeRequests()).length === 1, { message: 'the analysis request' })
    await waitFor(async () => (await dev.control.requests({ path: HISTORY, method: 'GET' })).length >= 1, { message: 'the first poll' })
    assert.equal(await page.locator('button.analyze-button.ant-btn-loading').count(), 1)
    await page.clock.fastForward(181000)
    await waitFor(async () => /该任务仍在处理中/.test(await messageText()), { message: 'the still-processing warning' })
    await waitFor(async () => (await page.locator('button.analyze-button.ant-btn-loading').count()) === 0, { message: 'the run to end' })
    assert.equal(await page.locator('.analysis-placeholder').count(), 1)
  })

  it('shows the in-progress panel for a 429 refusal', async () => {
    await openWorkspace()
    await dev.control.nextReply({ path: ANALYZE, method: 'POST', status: 429, body: { code: 429, msg: 'busy', data: { in_progress: true } } })
    await startRun()
    await startAnalysis(page)
    await page.waitForSelector(ERROR, { state: 'visible' })
    const panel = page.locator(ERROR).first()
    assert.match(await panel.innerText(), /该标的当前有分析正在进行/)
    // warning-toned, not an error
    assert.equal(await panel.locator('.ant-result-warning').count(), 1)
    await shot(page, 'workspace-in-progress')
  })

  it('sends nothing when the credits confirmation is cancelled', async () => {
    await workspaceControl(dev, '/entitlements', { remaining_free: 0 })
    await openWorkspace()
    await startRun()
    await startAnalysis(page)
    // the confirmation fully open and its cancel button still before the press, then gone
    await clickDialogButton(page, CONFIRM, CONFIRM_CANCEL, { closes: true })
    await page.waitForSelector('.ant-modal-confirm-btns', { state: 'hidden' })
    await never(async () => (await analyzeRequests()).length, { during: 1000, message: 'an analysis request' })
    assert.equal((await analyzeRequests()).length, 0)
    assert.equal(await page.locator('.position-modal-wrap .position-choice').isVisible(), true)
  })

  it('sends one request for a double press of OK in the position question and in the credits confirmation', async () => {
    await workspaceControl(dev, '/entitlements', { remaining_free: 0 })
    await openWorkspace()
    await startRun()
    await startAnalysis(page, { double: true })
    await page.waitForSelector('.ant-modal-confirm-btns', { state: 'visible' })
    assert.equal(await page.locator('.ant-modal-confirm-btns').count(), 1)
    await clickDialogButton(page, CONFIRM, CONFIRM_OK, { double: true })
    await page.waitForSelector(RESULT, { state: 'visible', timeout: 20000 })
    assert.equal((await analyzeRequests()).length, 1)
  })

  it('adds ag0 to the watchlist as AG0 with its price', async () => {
    await openWorkspace()
    await page.click('.watchlist-add')
    await page.waitForSelector('.add-stock-modal .add-stock-tabs', { state: 'visible' })
    await page.waitForSelector('.add-stock-hot .add-stock-item', { state: 'visible' })
    // no hot instruments for the futures tab: the empty state shows its text without a picture
    await dev.control.nextReply({ path: '/api/market/symbols/hot', method: 'GET', status: 200, body: { code: 1, msg: 'ok', data: [] } })
    await clickSettled(page.locator('.add-stock-tabs .ant-tabs-tab').nth(2))
    await page.waitForSelector('.add-stock-no-hot', { state: 'visible' })
    assert.match(await page.locator('.add-stock-no-hot').innerText(), /暂无热门标的/)
    assert.equal(await page.locator('.add-stock-no-hot .ant-empty-image').isVisible(), false)
    await page.fill('.add-stock-search input', 'ag0')
    await page.waitForSelector('.add-stock-results .add-stock-item', { state: 'visible' })
    await clickDialogButton(page, '.add-stock-modal', '确定')
    const card = page.locator('.watchlist-card[data-key="CNFutures:AG0"]')
    await card.locator('.watchlist-price').waitFor({ state: 'visible' })
    assert.match(await card.innerText(), /AG0/)
    assert.match(await card.locator('.watchlist-price').innerText(), /^\d+(\.\d+)?K?$/)
    const adds = await dev.control.requests({ path: '/api/market/watchlist/add', method: 'POST' })
    assert.equal(adds.length, 1)
    assert.equal(adds[0].body.symbol, 'AG0')
    assert.equal(adds[0].body.market, 'CNFutures')
    assert.match(await page.locator('.watchlist-quota').innerText(), /3\/5/)
    await shot(page, 'workspace-watchlist')
  })

  it('sends a guest who presses analyse to the sign-in page', async () => {
    await openWorkspace({ signedIn: false, hash: '#/ai-asset-analysis?market=CNStock&symbol=600519' })
    await page.waitForSelector('button.analyze-button:not([disabled])')
    await page.click('button.analyze-button')
    await waitFor(async () => page.url().includes('#/user/login'), { message: 'the sign-in page' })
    assert.match(page.url(), /redirect=%2Fai-asset-analysis/)
    assert.equal((await analyzeRequests()).length, 0)
  })
})

// A 200-character task name (the edit dialog takes it), a code of 20 characters (the longest the
// service takes) with a long name, and seven watchlist entries: more than the narrow column shows.
const LONG_NAME = 'X'.repeat(200)
const LONG_CODE = 'ABCDEFGHIJKLMNOPQRST'

async function seedLongWatchlist () {
  const { token } = await dev.control.signInDemo()
  const post = (p, body) => serviceCall(dev, token, p, { body })
  await workspaceControl(dev, '/entitlements', { watchlist_limit: 10 })
  for (const [market, symbol, name] of [['Crypto', 'BTC/USDT', 'Bitcoin'], ['CNFutures', LONG_CODE, 'N'.repeat(120)],
    ['CNStock', '300750', ''], ['CNStock', '000001', ''], ['HKStock', '09988', '']]) {
    await post('/api/market/watchlist/add', { market, symbol, name })
  }
  const position = await post('/api/portfolio/positions', { market: 'CNStock', symbol: '600519', name: '贵州茅台', side: 'long', quantity: 10, entry_price: 1600 })
  await post('/api/portfolio/monitors', {
    name: LONG_NAME, position_ids: [position.id], monitor_type: 'ai', is_active: true,
    config: { run_interval_minutes: 5, symbol: '600519', market: 'CNStock', language: 'zh-CN' }, notification_config: { channels: ['browser'] }
  })
  await post('/api/portfolio/monitors', {
    name: 'AI-00700-240m', position_ids: [], monitor_type: 'ai', is_active: false,
    config: { run_interval_minutes: 240, symbol: '00700', market: 'HKStock', language: 'zh-CN' }, notification_config: { channels: ['browser'] }
  })
}

async function resize (width, height) {
  await page.setViewportSize({ width, height })
  await page.waitForTimeout(300)
}

// Where `inner` lies against `outer` (selectors, or elements found by the given function), in
// pixels past each edge: all four at most 0 when inner lies inside.
function overhang (inner, outer) {
  return page.evaluate(([i, o]) => {
    const a = document.querySelector(i).getBoundingClientRect()
    const b = document.querySelector(o).getBoundingClientRect()
    return { left: b.left - a.left, right: a.right - b.right, top: b.top - a.top, bottom: a.bottom - b.bottom }
  }, [inner, outer])
}
const inside = (o) => Object.values(o).every((v) => v <= 1)

const rgb = (sel, props) => page.evaluate(([s, p]) => {
  const style = getComputedStyle(document.querySelector(s))
  return p.map((name) => style[name])
}, [sel, props])

describe('watchlist, task drawer and radar with long lists, long names and narrow windows', { timeout: 600000 }, () => {
  it('reaches every watchlist entry with the wheel at every size the window allows', async () => {
    await seedLongWatchlist()
    await openWorkspace({ width: 900, height: 640 })
    await page.waitForSelector('.watchlist-card[data-key="HKStock:09988"]', { state: 'attached' })
    const keys = await page.$$eval('.watchlist-card', (cards) => cards.map((c) => c.dataset.key))
    assert.equal(keys.length, 7)
    for (const [width, height] of [[900, 640], [992, 640], [993, 640], [1200, 640], [1440, 900]]) {
      await resize(width, height)
      await page.locator('.watchlist-cards').evaluate((el) => { el.scrollTop = 0 })
      await page.locator('.watchlist-cards').scrollIntoViewIfNeeded()
      const [client, scroll] = await page.locator('.watchlist-cards').evaluate((el) => [el.clientHeight, el.scrollHeight])
      if (width <= 992) assert.ok(scroll > client, `at ${width} px the narrow column holds fewer entries than there are`)
      // the card list lies inside the column, which clips it, and inside the window
      assert.ok(inside(await overhang('.watchlist-cards', '.watchlist-column')), `the card list overhangs its column at ${width} px`)
      const box = await page.locator('.watchlist-cards').boundingBox()
      assert.ok(box.y >= 0 && box.y + box.height <= height + 1, `the card list is not in the window at ${width} px: ${JSON.stringify(box)}`)
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2)
      for (const key of keys) {
        const card = `.watchlist-card[data-key="${key}"]`
        for (let i = 0; i < 20 && !inside(await overhang(card, '.watchlist-cards')); i++) {
          await page.mouse.wheel(0, 60)
          await page.waitForTimeout(50)
        }
        assert.ok(inside(await overhang(card, '.watchlist-cards')), `${key} cannot be scrolled into view at ${width}x${height}`)
      }
      await mkdir(SHOTS, { recursive: true })
      await page.locator('.watchlist-column').screenshot({ path: path.join(SHOTS, `workspace-watchlist-scrolled-${width}.png`) })
    }
  })

  for (const theme of ['light', 'dark', 'realdark']) {
    it(`draws the task drawer in the workspace palette, keeps long names and codes in their cards and names a 5-minute interval in ${theme}`, async () => {
      await seedLongWatchlist()
      await openWorkspace({ theme })
      await page.waitForSelector('.watchlist-card[data-key="CNStock:600519"] .monitor-badge', { state: 'visible' })
      const dark = theme !== 'light'
      for (const [width, height] of [[1440, 900], [900, 640]]) {
        await resize(width, height)
        // a 20-character code and a long name are cut inside their card, in full on hover
        const long = `.watchlist-card[data-key="CNFutures:${LONG_CODE}"]`
        await page.locator(long).scrollIntoViewIfNeeded()
        for (const part of ['.watchlist-symbol', '.watchlist-name', '.watchlist-market']) {
          assert.ok(inside(await overhang(`${long} ${part}`, `${long} .watchlist-card-left`)), `${part} leaves its card at ${width} px`)
        }
        assert.equal(await page.getAttribute(`${long} .watchlist-symbol`, 'title'), LONG_CODE)

        await clickSettled(page.locator('.watchlist-tasks'))
        const card = '.monitor-task-drawer .task-card'
        // the drawer slid fully in
        await settled(page.locator(card).first(), { onTop: false })
        assert.equal(await page.getAttribute(`${card} .task-name`, 'title'), LONG_NAME)
        for (const part of ['.task-name', '.task-state', '.task-actions']) {
          assert.ok(inside(await overhang(`${card} ${part}`, card)), `${part} leaves the task card at ${width} px`)
        }
        assert.equal(await page.locator(`${card} .task-state`).first().isVisible(), true)
        if (width === 1440) {
          const [bg, border] = await rgb(card, ['backgroundColor', 'borderTopColor'])
          assert.deepEqual([bg, border], dark ? ['rgb(28, 28, 28)', 'rgb(42, 42, 42)'] : ['rgb(250, 250, 250)', 'rgb(226, 232, 240)'])
          for (const button of ['.task-toggle', '.task-edit']) {
            assert.deepEqual(await rgb(`${card} ${button}`, ['backgroundColor', 'borderTopColor', 'color']), dark
              ? ['rgb(42, 42, 44)', 'rgb(58, 58, 60)', 'rgb(176, 176, 184)']
              : ['rgb(248, 250, 252)', 'rgb(226, 232, 240)', 'rgb(100, 116, 139)'], `${button} in ${theme}`)
          }
          const del = await rgb(`${card} .task-delete`, ['backgroundColor', 'borderTopColor', 'color'])
          if (dark) {
            assert.deepEqual([del[0], del[2]], ['rgba(239, 68, 68, 0.1)', 'rgb(248, 113, 113)'])
          } else {
            assert.deepEqual(del, ['rgb(254, 242, 242)', 'rgb(254, 202, 202)', 'rgb(220, 38, 38)'])
          }
          await mkdir(SHOTS, { recursive: true })
          await page.locator('.monitor-task-drawer .ant-drawer-content').screenshot({ path: path.join(SHOTS, `workspace-task-drawer-${theme}.png`) })

          // the 5-minute task's edit dialog shows its interval in words and offers the four choices
          await clickSettled(page.locator(`${card} .task-edit`).first())
          const select = '.monitor-edit-modal .edit-interval'
          await page.waitForSelector(select, { state: 'visible' })
          assert.equal((await page.locator(`${select} .ant-select-selection-selected-value`).innerText()).trim(), '每 5 分钟')
          await clickSettled(page.locator(`${select} .ant-select-selection`))
          const offered = page.locator('.edit-interval-dropdown:not(.ant-select-dropdown-hidden) .ant-select-dropdown-menu-item:visible')
          await offered.first().waitFor({ state: 'visible' })
          assert.deepEqual((await offered.allInnerTexts()).map((t) => t.trim()), ['每 1 小时', '每 4 小时', '每 12 小时', '每 24 小时'])
          await page.keyboard.press('Escape')
          await clickSettled(page.locator('.monitor-edit-modal .ant-modal-close'))
          await dialogClosed(page, '.monitor-edit-modal')
        }
        await clickSettled(page.locator('.monitor-task-drawer .ant-drawer-close'))
        await dialogClosed(page, '.monitor-task-drawer')
      }
    })
  }

  for (const lang of ['en-US', 'zh-CN', 'zh-TW']) {
    it(`shows the radar's signals whole and the watchlist's market names on one line in ${lang}`, async () => {
      await seedLongWatchlist()
      await openWorkspace({ lang })
      await page.waitForSelector('.opp-card .opp-signal', { state: 'visible' })
      for (const [width, height] of [[1440, 900], [900, 640]]) {
        await resize(width, height)
        const cut = await page.$$eval('.opp-card .opp-signal, .opp-card .opp-price, .opp-card .opp-change',
          (els) => [...new Set(els.filter((e) => e.scrollWidth > e.clientWidth + 0.5).map((e) => e.textContent.trim()))])
        assert.deepEqual(cut, [], `cut in the radar at ${width} px`)
        // each market name on one line: the lines its text occupies
        const lines = await page.$$eval('.watchlist-market', (els) => els.map((e) => {
          const range = document.createRange()
          range.selectNodeContents(e)
          return [e.textContent.trim(), new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size]
        }))
        assert.ok(lines.length >= 7)
        assert.deepEqual(lines.filter(([, n]) => n !== 1), [], `market names broken over lines at ${width} px`)
      }
      await mkdir(SHOTS, { recursive: true })
      await page.hover('.opp-carousel')
      await page.locator('.opp-radar').screenshot({ path: path.join(SHOTS, `workspace-radar-${lang}.png`) })
    })
  }
})
