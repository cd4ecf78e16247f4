// Replies whose lists hold null, empty records and other odd entries, scripted through
// dev-service's next reply, on the money-flow, futures and event pages of the browser build: the
// page draws the valid entries, raises no page error and keeps no older list beside newer figures.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite, waitFor } from './lib/harness.mjs'
import { launchDailyFunds, fundsControl, shot, OVERVIEW, TRADING_MINUTE } from './lib/daily-funds.mjs'
import { launchChinaMarketPage } from './lib/china-market.mjs'

const FUTURES = '/api/domestic-futures/overview'
const CALENDAR = '/api/event-driven/calendar'

const { dev, web, opened } = useBrowserSuite({ beforeEach: ({ dev }) => fundsControl(dev, '/clock', { now: Date.parse(TRADING_MINUTE), frozen: true }) })

// dev-service's own reply to a read, as the page would get it
async function serviceReply (path) {
  const res = await fetch(dev.origin + path, { signal: AbortSignal.timeout(10000) })
  assert.equal(res.status, 200)
  return res.json()
}

const pageErrors = (browser) => browser.consoleLines.filter((line) => line.startsWith('pageerror'))

describe('malformed lists in replies', { timeout: 300000 }, () => {
  it('money flow: a newer reply with a null row replaces the table and the cards together', async () => {
    const browser = await opened(launchDailyFunds(dev, web))
    const { page } = browser
    await page.waitForSelector('.funds-panels .table-count')
    const first = Number(await page.textContent('.table-count'))
    const reply = await serviceReply(OVERVIEW + '?kind=industry')
    const [a, b] = reply.data.rows
    assert.ok(first > 2, 'the first reply has more rows than the scripted one')
    await dev.control.nextReply({ path: OVERVIEW, body: { ...reply, data: { ...reply.data, rows: [{ ...a, main_net: -1e30 }, { ...b, main_net: 2e8 }, null, {}, 'BK0', 4, [a]] } } })
    await page.click('.refresh-button')
    await waitFor(async () => (await page.textContent('.table-count')).trim() === '2', { timeout: 10000, message: 'the table holds the newer rows' })
    assert.match(await page.textContent('.summary-value.positive small'), /\/ 2\b/)
    const codes = await page.$$eval('.table-panel .ant-table-row', (rows) => rows.map((r) => r.getAttribute('data-row-key')))
    assert.deepEqual(codes.sort(), [a.code, b.code].sort())
    const text = await page.textContent('.funds-panels')
    assert.ok(text.includes('\u221210000000000000000000000.00亿'), 'the outflow is written in plain digits')
    assert.doesNotMatch(text, /\de[+-]\d/)
    await shot(page, 'malformed-money-flow')
    assert.deepEqual(pageErrors(browser), [])
  })

  it('futures: items with {} and null draw the valid tile', async () => {
    const reply = await serviceReply(FUTURES)
    const cu = reply.data.items.find((item) => item.symbol === 'CU0')
    await dev.control.nextReply({ path: FUTURES, times: 0, body: { ...reply, data: { ...reply.data, items: [cu, {}, null, 'AG0', 3, [cu]] } } })
    const browser = await opened(launchChinaMarketPage(dev, web, { hash: '#/domestic-futures', ready: '.heat-tile' }))
    const { page } = browser
    const tiles = await page.$$eval('.heat-tile', (els) => els.map((el) => el.textContent))
    assert.equal(tiles.length, 1)
    assert.ok(tiles[0].includes('CU0'))
    assert.ok(!(await page.textContent('body')).includes('正在获取品种目录与行情'))
    await shot(page, 'malformed-futures')
    assert.deepEqual(pageErrors(browser), [])
  })

  it('events: a null event beside a valid one draws the valid one, with the fetch time in Beijing time', async () => {
    const today = new Date(Date.now() + 8 * 3600000).toISOString().slice(0, 10)
    const end = new Date(Date.parse(today) + 6 * 86400000).toISOString().slice(0, 10)
    const reply = await serviceReply(`${CALENDAR}?start=${today}&end=${end}`)
    const event = reply.data.events[0]
    const meta = { ...reply.data.meta, fetched_at: '2026-12-15T16:30:05' }
    await dev.control.nextReply({ path: CALENDAR, times: 0, body: { ...reply, data: { ...reply.data, meta, events: [event, null, {}, 'x', 1, [event]] } } })
    const browser = await opened(launchChinaMarketPage(dev, web, { hash: '#/event-driven', ready: '.event-row' }))
    const { page } = browser
    const ids = await page.$$eval('.event-row', (rows) => rows.map((r) => r.getAttribute('data-id')))
    assert.deepEqual(ids, [event.id])
    assert.ok((await page.textContent('body')).includes('采集于 12-16 00:30:05'))
    assert.ok(!(await page.textContent('body')).includes('正在获取财经日程'))
    await shot(page, 'malformed-events')
    assert.deepEqual(pageErrors(browser), [])
  })
})
