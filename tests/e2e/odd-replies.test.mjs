// The workspace of the browser build with dev-service's own replies turned odd (every number and
// text field a huge, tiny or noisy number, a record, a long unbroken text or a letter carrying
// thousands of marks, whose ink must stay inside its box): the overview, the
// watchlist, the calendar event and a history report with its chart show no raw value, nothing
// sticks out of the window and the page logs no error; so do a second page of the history that
// turns odd after a good first one, and the report of its row.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite } from './lib/harness.mjs'
import { launchWorkspace, workspaceControl, shot } from './lib/workspace.mjs'
import { withEveryField, screenText, MISSING, ODD_VALUES, STACKED_MARK_VALUES } from '../client/oddReplies.js'
import { serviceReply, sweepFaults } from './lib/oddSweep.mjs'
import { clickSettled, dialogClosed, settled } from './lib/pointer.mjs'

const GM = '/api/global-market'
// the reads of the page, with the query each is asked with
const READS = [
  GM + '/sentiment', GM + '/overview', GM + '/heatmap', GM + '/calendar', GM + '/opportunities',
  '/api/entitlements/summary', '/api/portfolio/positions', '/api/portfolio/monitors',
  '/api/market/watchlist/prices?watchlist=' + encodeURIComponent(JSON.stringify([{ market: 'CNStock', symbol: '600519' }, { market: 'HKStock', symbol: '00700' }])),
  '/api/fast-analysis/history/all?page=1&pagesize=20', '/api/fast-analysis/performance?market=CNStock&symbol=600519&days=30'
]
// what makes a row a row: the envelope's code, the instruments, ids and states
const KEEP = ['code', 'market', 'symbol', 'id', 'status']
// the core's long unbroken text, and a letter carrying 2,000 marks above and below it
const LONG_TEXT = ODD_VALUES.find(([label]) => label === 'long text')
const STACKED_MARKS = STACKED_MARK_VALUES.find(([label]) => label === 'marks above and below')
// the start page's tickers move their cards through their window on purpose
const MOVING = ['.opp-track', '.index-track']

const { dev, web, opened } = useBrowserSuite()

describe('the workspace with odd replies', { timeout: 300000 }, () => {
  for (const [label, value] of [['1e21', 1e21], ['float noise', 3.552713678800501e-15], ['record', {}], ['NaN text', 'NaN'], LONG_TEXT, STACKED_MARKS]) {
    it(`${label} in every field: no region, dialog or report shows a raw value or sticks out of the window`, async () => {
      const { token } = await dev.control.signInDemo()
      let reportRow = null
      for (const read of READS) {
        const reply = await serviceReply(dev, read, { token })
        if (read.includes('/history/')) reportRow = reply.data.list.find((row) => row.full_result)
        await dev.control.nextReply({ path: read.split('?')[0], times: 0, body: withEveryField(reply, value, { keep: KEEP }) })
      }
      assert.ok(reportRow, 'the demo history holds a row with its full report')
      const browser = await opened(launchWorkspace(dev, web))
      const { page } = browser
      await page.waitForSelector('.calendar-row')
      const { faults, look } = sweepFaults({ exempt: MOVING })
      await look(page, label, 'opened')
      for (const tab of ['cn_sectors', 'hk_stocks']) {
        await page.click(`.heatmap-tab[data-section="${tab}"]`)
        await look(page, label, 'heatmap ' + tab)
      }
      await page.click('.calendar-row')
      await page.waitForSelector('.calendar-detail-wrap .calendar-insight-body')
      await look(page, label, 'calendar event')
      await clickSettled(page.locator('.calendar-detail-wrap .ant-modal-close'))
      await dialogClosed(page, '.calendar-detail-wrap')
      await page.click('.history-button')
      await page.waitForSelector('.history-modal .history-row')
      await look(page, label, 'history')
      await clickSettled(page.locator(`.history-modal .history-row[data-id="${reportRow.id}"] .history-view`))
      // candles of a positive number are drawable, so the chart then draws them
      await page.waitForSelector(typeof value === 'number' ? '.far-result .qfc-svg' : '.far-result .quant-forecast-chart', { state: 'visible' })
      // the history closed and the report in place
      await dialogClosed(page, '.history-modal')
      await settled(page.locator('.far-result .quant-forecast-chart'), { onTop: false })
      if (typeof value === 'number') await page.hover('.qfc-candle')
      await look(page, label, 'report')
      // a page of long texts wrapped is too tall to be taken whole
      if (value !== LONG_TEXT[1]) await shot(page, 'odd-replies-' + label.replace(/\s+/g, '-'))
      assert.deepEqual(faults, [])
      assert.deepEqual(browser.consoleLines.filter((line) => /^(pageerror|error)/.test(line)), [])
    })
  }
})

describe('the history with a second page turned odd after a good first one', { timeout: 300000 }, () => {
  const HISTORY = '/api/fast-analysis/history/all'
  // the instrument of a row too: a row is a row by its id and state
  // (a long text in every field of twenty full results would make a reply past dev-service's
  // limit; the first page's sweep above takes it)
  for (const [label, value] of [['1e21', 1e21], ['null', null], ['missing', MISSING], ['record', {}]]) {
    it(`${label} in every field of page 2: its rows and the report of one show no raw value or catalogue key and fit the window`, async () => {
      await workspaceControl(dev, '/history', { rows: 30 })
      const { token } = await dev.control.signInDemo()
      const second = await serviceReply(dev, HISTORY + '?page=2&pagesize=20', { token })
      assert.ok(second.data.list.length > 0 && second.data.list.every((row) => row.full_result))
      const browser = await opened(launchWorkspace(dev, web))
      const { page } = browser
      await page.click('.history-button')
      await page.waitForSelector('.history-modal .history-row')
      await dev.control.nextReply({ path: HISTORY, times: 0, body: withEveryField(second, value, { keep: ['code', 'id', 'status'] }) })
      await clickSettled(page.locator('.history-modal .ant-pagination-item-2'))
      const id = second.data.list[0].id
      await page.waitForSelector(`.history-modal .history-row[data-id="${id}"]`)
      const { faults, look } = sweepFaults({ exempt: MOVING })
      const read = async (step) => {
        await look(page, label, step)
        for (const m of (await page.evaluate(screenText)).matchAll(/dashboard\.[\w.]+/g)) faults.push(`${label}, ${step} | catalogue key ${m[0]}`)
      }
      await read('page 2')
      await clickSettled(page.locator(`.history-modal .history-row[data-id="${id}"] .history-view`))
      await page.locator('.history-modal .ant-modal').waitFor({ state: 'hidden' })
      await page.waitForSelector('.far-result', { state: 'visible' })
      await dialogClosed(page, '.history-modal')
      await settled(page.locator('.far-result').first(), { onTop: false })
      await read('report')
      await shot(page, 'odd-history-page-2-' + label)
      assert.deepEqual(faults, [])
      assert.deepEqual(browser.consoleLines.filter((line) => /^(pageerror|error)/.test(line)), [])
    })
  }
})
