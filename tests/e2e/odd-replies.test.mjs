// The workspace of the browser build with dev-service's own replies turned odd (every number and
// text field a huge, tiny or noisy number, or a record): the overview, the watchlist, the calendar
// event and a history report with its chart show no raw value, and the page logs no error.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite } from './lib/harness.mjs'
import { launchWorkspace, shot } from './lib/workspace.mjs'
import { withEveryField } from '../../client/core/oddReplies.js'
import { serviceReply, sweepFaults } from './lib/oddSweep.mjs'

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

const { dev, web, opened } = useBrowserSuite()

describe('the workspace with odd replies', { timeout: 300000 }, () => {
  for (const [label, value] of [['1e21', 1e21], ['float noise', 3.552713678800501e-15], ['record', {}]]) {
    it(`${label} in every field: no region, dialog or report shows a raw value`, async () => {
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
      const { faults, look } = sweepFaults({ wide: false })
      await look(page, label, 'opened')
      for (const tab of ['cn_sectors', 'hk_stocks']) {
        await page.click(`.heatmap-tab[data-section="${tab}"]`)
        await look(page, label, 'heatmap ' + tab)
      }
      await page.click('.calendar-row')
      await page.waitForSelector('.calendar-detail-wrap .calendar-insight-body')
      await look(page, label, 'calendar event')
      await page.click('.calendar-detail-wrap .ant-modal-close')
      await page.click('.history-button')
      await page.waitForSelector('.history-modal .history-row')
      await look(page, label, 'history')
      await page.click(`.history-modal .history-row[data-id="${reportRow.id}"] .history-view`)
      // candles of a positive number are drawable, so the chart then draws them
      await page.waitForSelector(typeof value === 'number' ? '.far-result .qfc-svg' : '.far-result .quant-forecast-chart', { state: 'visible' })
      await page.waitForTimeout(500)
      if (typeof value === 'number') await page.hover('.qfc-candle')
      await look(page, label, 'report')
      await shot(page, 'odd-replies-' + label.replace(/\s+/g, '-'))
      assert.deepEqual(faults, [])
      assert.deepEqual(browser.consoleLines.filter((line) => /^(pageerror|error)/.test(line)), [])
    })
  }
})
