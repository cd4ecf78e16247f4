// The domestic-futures page in the browser build against dev-service: the daily chart and the
// comparison as ECharts holds them, a failed refresh that stops movers and linkage triggers,
// favourites that survive a reload, and "analyse" landing on the start page with the instrument
// preselected and no analysis started.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite, waitFor } from './lib/harness.mjs'
import { pick, shot } from './lib/workspace.mjs'
import { launchChinaMarketPage, areaControl, futuresChartOption } from './lib/china-market.mjs'

const PAGE = '#/domestic-futures'
const DETAIL = '/api/domestic-futures/detail'

const { dev, web, opened } = useBrowserSuite()
let browser
let page

async function openFutures (options = {}) {
  browser = await opened(launchChinaMarketPage(dev, web, { hash: PAGE, ready: '.heat-tile', ...options }))
  page = browser.page
  await page.waitForSelector('.futures-chart canvas')
}

const count = (selector) => page.locator(selector).count()

describe('Domestic futures page', { timeout: 180000 }, () => {
  it('draws the candles with MA5/20/60 and volume, then the comparison on shared dates, and refuses a one-bar comparison', async () => {
    await openFutures()
    let option = await futuresChartOption(page)
    assert.deepEqual(option.series.map((s) => s.name), ['日K', 'MA5', 'MA20', 'MA60', '成交量'])
    assert.deepEqual(option.series.map((s) => s.length), [90, 90, 90, 90, 90])
    assert.equal(option.series[3].data.filter((v) => v === null || v === '-').length, 59)
    assert.equal(option.xAxis.length, 2)
    await shot(page, 'domestic-futures-light')

    await pick(page, '.compare-select', { hasText: '对比 沪铝 AL0' })
    await waitFor(async () => (await futuresChartOption(page)).series.length === 2, { message: 'comparison lines' })
    option = await futuresChartOption(page)
    assert.deepEqual(option.series.map((s) => [s.name, s.type]), [['沪铜', 'line'], ['沪铝', 'line']])
    assert.equal(option.series[0].data[0], 0)
    assert.equal(option.series[1].data[0], 0)
    assert.match(await page.locator('.compare-note').innerText(), /以共同首个交易日收盘为0%/)

    await pick(page, '.compare-select', { hasText: '对比 工业硅 SI0' })
    await page.waitForSelector('.compare-error')
    assert.equal(await page.locator('.compare-error').innerText(), '对比数据不足或加载失败，当前保留本品种日K线。')
    option = await futuresChartOption(page)
    assert.equal(option.series[0].name, '日K')
    assert.match(await page.locator('.compare-select').innerText(), /工业硅/)
  })

  it('after a failed refresh turns every tile neutral, empties the radar and shows no linkage as triggered', async () => {
    await openFutures()
    assert.ok(await count('.heat-tile.tone-up') > 0)
    assert.equal(await count('.linkage-triggered'), 1)
    const tiles = await count('.heat-tile')

    await areaControl(dev, 'domesticFutures', '/state', { fail: { overview: true } })
    await page.click('.refresh-button')
    await page.waitForSelector('.futures-notice:has-text("行情刷新失败")')
    assert.equal(await count('.heat-tile'), tiles)
    assert.equal(await count('.heat-tile.tone-neutral'), tiles)
    assert.equal(await count('.linkage-triggered'), 0)
    assert.equal(await page.locator('.radar-empty').innerText(), '等待有效行情，收盘快照不触发异动')
    assert.equal(await page.locator('.moves-value').innerText(), '0 / 0')
  })

  it('shows old quotes in the neutral colour and keeps a favourite across a reload', async () => {
    await areaControl(dev, 'domesticFutures', '/state', { quote_shift_s: 25 * 60 })
    await openFutures({ theme: 'dark' })
    assert.equal(await count('.heat-tile.tone-up'), 0)
    assert.ok(await page.locator('.domestic-futures.futures-dark').isVisible())
    await page.click('.heat-tile[data-symbol="AG0"] .heat-star')
    await page.waitForSelector('.watch-row[data-symbol="AG0"]')
    await page.reload()
    await page.waitForSelector('.watch-row[data-symbol="AG0"]')
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('orvanti.domestic-futures.v1')))
    assert.deepEqual(stored, { favorites: ['AG0'], threshold: 2 })
    await shot(page, 'domestic-futures-dark')
  })

  it('"analyse" on AG0 lands on the start page with AG0 preselected and no analysis running', async () => {
    await openFutures({ hash: PAGE + '?symbol=ag0', signedIn: true })
    await page.waitForSelector('.detail-title:has-text("沪银")')
    const details = await dev.control.requests({ path: DETAIL, method: 'GET' })
    assert.deepEqual(details.map((r) => r.query.symbol), ['AG0'])

    await page.click('.analyze-button')
    await waitFor(() => page.url().includes('#/ai-asset-analysis'), { message: 'the start page' })
    const url = new URL(page.url().replace('#/', ''))
    assert.equal(url.searchParams.get('market'), 'CNFutures')
    assert.equal(url.searchParams.get('symbol'), 'AG0')
    await page.waitForSelector('.analysis-view')
    await waitFor(() => page.evaluate(() => document.querySelector('.analysis-view').__vue__.selectedSymbol === 'CNFutures:AG0'), { message: 'AG0 preselected' })
    assert.match(await page.locator('.symbol-select').innerText(), /AG0/)
    const runs = await dev.control.requests({ path: '/api/fast-analysis/analyze', method: 'POST' })
    assert.equal(runs.length, 0)
  })
})
