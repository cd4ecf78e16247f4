// The event-driven page in the browser build against dev-service: the week read for today's
// Beijing date, moving a week, a partial calendar's notice, a failed refresh that keeps the
// events, bookmarks that survive a reload, and a sample stock sent to the start page.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite, waitFor } from './lib/harness.mjs'
import { shot } from './lib/workspace.mjs'
import { launchChinaMarketPage, areaControl } from './lib/china-market.mjs'

const PAGE = '#/event-driven'
const CALENDAR = '/api/event-driven/calendar'
const BEIJING = 8 * 3600 * 1000

const beijingDate = (ms) => new Date(ms + BEIJING).toISOString().slice(0, 10)
const addDays = (date, n) => new Date(Date.parse(date + 'T00:00:00Z') + n * 86400000).toISOString().slice(0, 10)

const { dev, web, opened } = useBrowserSuite()
let browser
let page

async function openEvents (options = {}) {
  browser = await opened(launchChinaMarketPage(dev, web, { hash: PAGE, ready: '.event-row', ...options }))
  page = browser.page
}

const calendarReads = () => dev.control.requests({ path: CALENDAR, method: 'GET' })

describe('Event-driven page', { timeout: 180000 }, () => {
  it('reads seven Beijing days from today, moves a week on, and opens an event from the industry view', async () => {
    const before = beijingDate(Date.now())
    await openEvents()
    const first = (await calendarReads())[0]
    const today = first.query.start
    assert.ok([before, beijingDate(Date.now())].includes(today), 'the window starts on the Beijing date')
    assert.equal(first.query.end, addDays(today, 6))
    assert.equal(await page.locator('.day-button').count(), 7)
    assert.match(await page.locator('.day-button.today').innerText(), /今天/)
    await shot(page, 'event-driven-light')

    await page.click('.week-next')
    await waitFor(async () => (await calendarReads()).some((r) => r.query.start === addDays(today, 7)), { message: 'the next week read' })
    await page.waitForSelector(`.day-button[data-date="${addDays(today, 7)}"]`)
    await page.waitForSelector('.event-row')

    await page.click('.view-tab[data-view="industry"]')
    const target = page.locator('.industry-event').first()
    const id = await target.getAttribute('data-id')
    await target.click()
    await page.waitForSelector(`.event-row.selected[data-id="${id}"]`)
    assert.equal(await page.locator('.view-tab.active').getAttribute('data-view'), 'calendar')
  })

  it('names the failed dates of a partial calendar, and keeps the events after a failed refresh', async () => {
    await areaControl(dev, 'eventDriven', '/state', { status: 'partial', failed_dates: ['2025-01-02', '2025-01-03'], rejected_rows: 3 })
    await openEvents({ theme: 'dark' })
    assert.equal(await page.locator('.events-notice').first().innerText(),
      '当前日历可能不完整。未能获取日期：2025-01-02、2025-01-03。已忽略 3 条缺少有效日期或标题的源记录。')
    const rows = await page.locator('.event-row').count()
    await shot(page, 'event-driven-dark')

    await areaControl(dev, 'eventDriven', '/state', { fail: true })
    await page.click('.reload-button')
    await page.waitForSelector('.events-notice:has-text("刷新失败，保留此前快照")')
    assert.equal(await page.locator('.event-row').count(), rows)
  })

  it('keeps a bookmark across a reload and filters by it', async () => {
    await openEvents()
    const row = page.locator('.event-row').first()
    const id = await row.getAttribute('data-id')
    await row.locator('.event-star').click()
    await page.reload()
    await page.waitForSelector(`.event-row[data-id="${id}"] .event-star.starred`)
    await page.click('.bookmark-toggle')
    await waitFor(async () => (await page.locator('.event-row').count()) === 1, { message: 'only the bookmarked event' })
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('event-driven.bookmarks.v1')))
    assert.deepEqual(stored, [id])
  })

  it('sends a sample stock to the start page with the A-share preselected and no analysis running', async () => {
    await openEvents({ signedIn: true })
    await page.locator('.event-row:has(.sector-chip) .event-main').first().click()
    await page.locator('.brief-panel .stock-analyze').first().click()
    await waitFor(() => page.url().includes('#/ai-asset-analysis'), { message: 'the start page' })
    const url = new URL(page.url().replace('#/', ''))
    assert.equal(url.searchParams.get('market'), 'CNStock')
    const symbol = url.searchParams.get('symbol')
    assert.match(symbol, /^\d{6}$/)
    await page.waitForSelector('.analysis-view')
    await waitFor(() => page.evaluate((key) => document.querySelector('.analysis-view').__vue__.selectedSymbol === key, 'CNStock:' + symbol), { message: 'the stock preselected' })
    assert.equal((await dev.control.requests({ path: '/api/fast-analysis/analyze', method: 'POST' })).length, 0)
  })
})
