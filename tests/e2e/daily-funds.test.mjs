// The sector money-flow page in the browser build against dev-service, on the page's fake clock:
// the poll after poll_after (and, on the real clock, no early read for a wait past the longest
// browser timer), the reload at the server's next phase change (once only for one already past), a
// kind switch that drops the old reply, one stocks request for the last of two quick selections,
// reduced motion, a hidden document, and the page in both themes at two widths (screenshots in
// .tmp/e2e-shots).
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite, waitFor, sleep } from './lib/harness.mjs'
import { launchDailyFunds, fundsControl, overviewReads, setHidden, shot, movingParts, pseudoRulesOnTileBoxes, OVERVIEW, TRADING_MINUTE } from './lib/daily-funds.mjs'

// 10:31:20 in Beijing on a trading day; the page's clock stands still from T0 + 500 ms on
const T0 = Date.parse(TRADING_MINUTE)
const PAUSED_AT = T0 + 500

const { dev, web, opened } = useBrowserSuite({ beforeEach: ({ dev }) => fundsControl(dev, '/clock', { now: T0, frozen: true }) })
let browser
let page

async function open (options = {}) {
  browser = await opened(launchDailyFunds(dev, web, { clock: T0, pauseAt: PAUSED_AT, ...options }))
  page = browser.page
  await page.waitForSelector('.funds-panels', { state: 'visible' })
}

async function readsSoFar (count, message) {
  return waitFor(async () => (await overviewReads(dev)).length >= count, { timeout: 5000, message })
}

// The animations and transitions running on the page's own elements, as "name on class".
function pageAnimations () {
  const root = document.querySelector('.funds-page')
  return document.getAnimations()
    .filter((a) => a.effect && a.effect.target && root.contains(a.effect.target))
    .map((a) => `${a.animationName || a.transitionProperty} on ${a.effect.target.getAttribute('class')}`)
}

async function stockReads () {
  return (await dev.control.requests({ method: 'GET' })).filter((r) => r.path.startsWith('/api/daily-funds/sectors/'))
}

describe('sector money flow', { timeout: 600000 }, () => {
  it('reads again 5 s after a reply with poll_after 2, not before', async () => {
    await fundsControl(dev, '/market', { poll_after: 2 })
    await open()
    assert.equal((await overviewReads(dev)).length, 1)
    await page.clock.runFor(4900)
    await sleep(300)
    assert.equal((await overviewReads(dev)).length, 1)
    await page.clock.runFor(200)
    await readsSoFar(2, 'the poll after 5 s')
  })

  // a browser timer fires at once past 2^31 - 1 ms; on the real clock the page must still wait
  it('reads once in seconds when the service asks to wait past the longest timer, for the poll, the phase change and the stocks', async () => {
    await fundsControl(dev, '/market', { poll_after: 1e21, next_transition_in_ms: 30 * 86400000 })
    await fundsControl(dev, '/stocks', { poll_after: 3e6 })
    await open({ clock: undefined })
    await waitFor(async () => (await stockReads()).length >= 1, { timeout: 5000, message: 'the first stocks read' })
    await sleep(4000)
    assert.equal((await overviewReads(dev)).length, 1)
    assert.equal((await stockReads()).length, 1)
  })

  it('shows the server clock and reloads 3.1 s after server_now when the phase changes 3 s later, from the placeholder', async () => {
    await fundsControl(dev, '/clock', { now: T0 + 90000, frozen: true })
    await fundsControl(dev, '/market', { next_transition_in_ms: 3000, poll_after: 60 })
    await open()
    // the server is 90 s ahead of the page's clock
    assert.equal((await page.textContent('.beijing-clock')).trim(), '北京时间 10:32:50')
    await dev.control.nextReply({ path: OVERVIEW, delay_ms: 1500 })
    await page.clock.runFor(3000)
    await sleep(300)
    assert.equal((await overviewReads(dev)).length, 1)
    await page.clock.runFor(150)
    await readsSoFar(2, 'the reload after the phase change')
    assert.equal((await page.textContent('.phase-badge')).trim(), '正在获取市场状态')
    assert.ok(await page.isVisible('.empty-panel .empty-spin'))
    await page.waitForSelector('.funds-panels', { state: 'visible' })
  })

  it('reloads once for a phase change already past, and not again while the service still names it', async () => {
    await fundsControl(dev, '/market', { next_transition_in_ms: -1000, poll_after: 5 })
    await open()
    await page.clock.runFor(150)
    await readsSoFar(2, 'the reload for the passed phase change')
    await page.waitForSelector('.funds-panels', { state: 'visible' })
    // each step gives a reply the time to arrive and arm whatever it arms
    for (let i = 0; i < 10; i++) {
      await page.clock.runFor(200)
      await sleep(100)
    }
    assert.equal((await overviewReads(dev)).length, 2)
    await page.clock.runFor(3000)
    await readsSoFar(3, 'the regular poll 5 s after the reload')
  })

  it('drops the industry reply still in flight when the user switches to concepts', async () => {
    await dev.control.nextReply({ path: OVERVIEW, delay_ms: 1500 })
    let industryReply
    const beforeOpen = (p) => {
      industryReply = p.waitForResponse((r) => r.url().includes(OVERVIEW) && new URL(r.url()).searchParams.get('kind') === 'industry', { timeout: 30000 })
    }
    browser = await opened(launchDailyFunds(dev, web, { clock: T0, pauseAt: PAUSED_AT, beforeOpen }))
    page = browser.page
    await readsSoFar(1, 'the industry read')
    await page.click('.kind-tab[data-kind="concept"]')
    await page.waitForSelector('.funds-panels', { state: 'visible' })
    // the industry reply has reached the page whole
    await (await industryReply).finished()
    assert.deepEqual((await overviewReads(dev)).map((r) => r.kind), ['industry', 'concept'])
    assert.equal((await page.textContent('.kind-tab.active')).trim(), '概念板块')
    assert.equal(await page.getAttribute('.kind-tab[data-kind="concept"]', 'aria-selected'), 'true')
    const names = await page.locator('.sector-table .sector-link').allTextContents()
    assert.ok(names.includes('算力租赁') && !names.includes('银行'), names.join(','))
    assert.equal((await page.textContent('.table-count')).trim(), '30')
    assert.equal((await page.textContent('.source-filtered')).trim(), '已过滤 15 个指数、交易或统计标签')
  })

  it('asks for the constituent stocks once, for B, when A and then B are chosen within 150 ms', async () => {
    await open()
    await page.clock.runFor(200)
    await waitFor(async () => (await stockReads()).length === 1, { timeout: 5000, message: 'the first stocks read' })
    await page.waitForSelector('.stocks-table .stock-name')
    await fetch(dev.origin + '/__dev__/requests', { method: 'DELETE' })
    const codes = await page.locator('.ranking-in .ranking-row').evaluateAll((rows) => rows.map((r) => r.dataset.code))
    await page.click(`.ranking-in .ranking-row[data-code="${codes[1]}"]`)
    await page.click(`.ranking-in .ranking-row[data-code="${codes[2]}"]`)
    await page.clock.runFor(200)
    await waitFor(async () => (await stockReads()).length >= 1, { timeout: 5000, message: 'the stocks read for B' })
    await sleep(300)
    const reads = await stockReads()
    assert.deepEqual(reads.map((r) => r.path), [`/api/daily-funds/sectors/${codes[2]}/stocks`])
    assert.equal(reads[0].query.kind, 'industry')
    await page.waitForFunction((code) => document.querySelector('.heat-tile.selected')?.dataset.code === code, codes[2])
  })

  it('keeps everything still when the system asks for reduced motion, even during live trading', async () => {
    await open()
    assert.ok(await page.evaluate(() => document.querySelector('.funds-page').classList.contains('is-moving')))
    assert.ok((await page.evaluate(pageAnimations)).length > 0, 'the flow lines pulse without the preference')
    await browser.close()
    await open({ reducedMotion: true })
    assert.equal(await page.evaluate(() => document.querySelector('.funds-page').classList.contains('is-moving')), false)
    assert.equal((await page.textContent('.core-note')).trim(), '交易日快照')
    await page.hover('.heat-tile')
    // the page's own: the route's progress bar above it may still be finishing its last step
    assert.deepEqual(await page.evaluate(pageAnimations), [])
  })

  // every state of the page a user meets: the page, a kind's reply awaited (the placeholder's
  // spinner, the refresh button's), a sector's stocks awaited, a button just clicked (its wave)
  it('moves nothing under reduced motion in any state of the page, and styles no tile box\'s ::before or ::after either way', async () => {
    await open()
    assert.ok(Object.keys(await page.evaluate(movingParts)).length > 5, 'the page moves without the preference')
    const tiles = await page.locator('.tile-place').count()
    assert.ok(tiles > 40, `${tiles} tile boxes`)
    assert.deepEqual(await page.evaluate(pseudoRulesOnTileBoxes), { boxes: tiles, selectors: [] })
    await browser.close()
    await open({ reducedMotion: true })
    assert.ok(await page.evaluate(() => matchMedia('(prefers-reduced-motion: reduce)').matches))
    assert.deepEqual(await page.evaluate(pseudoRulesOnTileBoxes), { boxes: tiles, selectors: [] })
    assert.deepEqual(await page.evaluate(movingParts), {}, 'the page')
    await page.click('.motion-toggle')
    assert.deepEqual(await page.evaluate(movingParts), {}, 'a button just clicked')
    const code = await page.getAttribute('.ranking-in .ranking-row:nth-child(2)', 'data-code')
    await dev.control.nextReply({ path: `/api/daily-funds/sectors/${code}/stocks`, delay_ms: 30000 })
    await page.click(`.ranking-in .ranking-row[data-code="${code}"]`)
    await page.clock.runFor(200)
    await page.waitForSelector('.stocks-refresh.ant-btn-loading')
    assert.deepEqual(await page.evaluate(movingParts), {}, 'the stocks awaited')
    await dev.control.nextReply({ path: OVERVIEW, delay_ms: 30000 })
    await page.click('.kind-tab[data-kind="concept"]')
    await page.waitForSelector('.empty-spin .ant-spin-dot')
    assert.deepEqual(await page.evaluate(movingParts), {}, 'a kind\'s reply awaited')
  })

  it('sends no poll while the document is hidden and reads at once when it is shown again', async () => {
    await fundsControl(dev, '/market', { poll_after: 5 })
    await open()
    await setHidden(page, true)
    await page.clock.runFor(60000)
    await sleep(300)
    assert.equal((await overviewReads(dev)).length, 1)
    assert.equal((await stockReads()).length, 0)
    await setHidden(page, false)
    await readsSoFar(2, 'the read on becoming visible')
  })

  it('lays out in the light and the dark theme at 1440 and 900 px wide', async () => {
    for (const [width, theme] of [[1440, 'light'], [1440, 'dark'], [900, 'light'], [900, 'realdark']]) {
      await open({ width, theme, clock: undefined })
      await page.waitForSelector('.heat-tile')
      await page.waitForSelector('.stocks-table .stock-name')
      const state = await page.evaluate(() => ({
        dark: document.querySelector('.funds-page').classList.contains('funds-dark'),
        overflow: document.documentElement.scrollWidth - window.innerWidth,
        tiles: document.querySelectorAll('.heat-tile').length,
        canvas: document.querySelector('.heatmap-canvas').getBoundingClientRect().width,
        holder: document.querySelector('.heatmap-holder').clientWidth,
        // tiles whose button does not fill its box, or that show other lines than their box's class says
        misdrawn: [...document.querySelectorAll('.tile-place')].filter((box) => {
          const button = box.querySelector('.heat-tile')
          const [a, b] = [box.getBoundingClientRect(), button.getBoundingClientRect()]
          const shown = [...button.children].filter((line) => line.getClientRects().length > 0).length
          return Math.abs(a.width - b.width) > 0.01 || Math.abs(a.height - b.height) > 0.01 || Math.abs(a.left - b.left) > 0.01 ||
            Math.abs(a.top - b.top) > 0.01 || !box.classList.contains('lines-' + shown)
        }).map((box) => box.querySelector('.heat-tile').dataset.code)
      }))
      assert.equal(state.dark, theme !== 'light')
      assert.ok(state.overflow <= 0, `no sideways scrolling at ${width} px`)
      assert.ok(state.tiles > 20)
      assert.equal(Math.round(state.canvas), state.holder)
      assert.deepEqual(state.misdrawn, [])
      await shot(page, `daily-funds-${width}-${theme}`)
      await browser.close()
      browser = null
    }
  })
})
