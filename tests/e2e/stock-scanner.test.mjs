// The stock scanner in the browser build against dev-service: a stored token the service no
// longer accepts, one scan per double click with the job's end over the socket, a live signal in
// the list and the log, a repeated signal id, and the page in both themes at two widths.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite, waitFor, sleep } from './lib/harness.mjs'
import { shot } from './lib/workspace.mjs'
import { launchScanner, scannerControl } from './lib/scanner.mjs'

const SCAN = '/api/stock-scanner/scan'

const { dev, web, opened } = useBrowserSuite()
let browser
let page

async function open (options) {
  browser = await opened(launchScanner(dev, web, options))
  page = browser.page
}

const subscriptions = async () => (await scannerControl(dev, '/state')).subscriptions
const notices = () => page.locator('.scanner-signal-notice').count()

// Subscribed, and the list settled: loaded at the start and again for the first status's closing scan.
async function subscribed (count = 1) {
  const subs = await waitFor(async () => (await subscriptions()).length >= count && subscriptions(), { message: 'the page to subscribe' })
  await waitFor(async () => (await dev.control.requests({ path: '/api/stock-scanner/signals', method: 'GET' })).length >= 2 &&
    (await page.locator('.signal-table .ant-spin-spinning').count()) === 0, { message: 'the list to settle' })
  return subs
}

describe('stock scanner', { timeout: 480000 }, () => {
  it('shows its guest form to a stored token the service rejects, and subscribes again with null', async () => {
    // the header's own polls would end the stale session first; they answer quietly here
    await dev.control.nextReply({ path: '/api/strategies/notifications/unread-count', body: { code: 1, msg: 'ok', data: { unread: 0 } }, times: 0 })
    await open({ as: 'stale' })
    await page.waitForSelector('.scanner-notice-guest', { state: 'visible' })
    assert.equal(await page.locator('.scanner-login-button').count(), 1)
    assert.equal(await page.locator('.scanner-scan-button').count(), 0)
    assert.equal(await page.locator('.scanner-quota-tag').count(), 0)
    const subs = await waitFor(async () => {
      const list = await subscriptions()
      return list.length && list[list.length - 1].token === null && list
    }, { message: 'a subscription with a null token' })
    assert.ok(subs.every((s) => s.user === null))
    // the status was asked with the stale token: the page did not give it up on its own
    const asked = await dev.control.requests({ path: '/api/stock-scanner/status', method: 'GET' })
    assert.equal(asked[0].headers.token, 'stale-token-e2e')
    assert.ok(!browser.consoleLines.some((l) => l.includes('stale-token-e2e')), 'the token stays out of the console')
  })

  it('starts one scan for a double click and ends it when the job ends over the socket', async () => {
    await scannerControl(dev, '/pace', { job_ms: 1500, new_signals: 1 })
    await open()
    await subscribed()
    await page.waitForSelector('.scanner-quota-tag', { state: 'visible' })
    assert.match(await page.locator('.scanner-quota-tag').innerText(), /今日剩余 5\/5 次/)
    await page.dblclick('.scanner-scan-button')
    await waitFor(async () => /扫描完成：分析 112 只，新增信号 1 个/.test(await page.locator('.ant-message').innerText().catch(() => '')), { message: 'the scan to end' })
    assert.equal((await dev.control.requests({ path: SCAN, method: 'POST' })).length, 1)
    await waitFor(async () => /今日剩余 4\/5 次/.test(await page.locator('.scanner-quota-tag').innerText()), { message: 'the quota to count down' })
    assert.match(await page.locator('.scanner-scan-button').innerText(), /立即扫描/)
    assert.match(await page.locator('.scanner-log-body').innerText(), /本轮扫描完成/)
    const polls = (await dev.control.requests({ method: 'GET' })).filter((r) => r.path.startsWith(SCAN + '/'))
    assert.ok(polls.length <= 1, `at most one job poll before the socket's end (${polls.length})`)
    const { connections } = await scannerControl(dev, '/state')
    assert.ok(connections.length > 0 && connections.every((c) => c.transport === 'websocket'))
  })

  it('still shows the end of a scan whose job poll failed when the socket reports it, and reloads the list', async () => {
    await scannerControl(dev, '/pace', { outcome: 'never' })
    await open()
    await subscribed()
    await page.click('.scanner-scan-button')
    const job = await waitFor(async () => (await scannerControl(dev, '/state')).jobs.find((j) => j.status === 'running'), { interval: 50, message: 'the job to start' })
    // the first poll comes 3 s after the start
    await dev.control.nextReply({ path: `${SCAN}/${job.id}`, status: 500 })
    const polls = () => dev.control.requests({ path: `${SCAN}/${job.id}`, method: 'GET' })
    await waitFor(async () => (await polls()).length === 1, { timeout: 10000, message: 'the failing poll' })
    await waitFor(async () => /立即扫描/.test(await page.locator('.scanner-scan-button').innerText()), { message: 'the page to go idle' })
    await sleep(3500)
    assert.equal((await polls()).length, 1, 'no poll after the failed one')
    assert.equal(await page.locator('.ant-message-notice').count(), 0)

    const lists = async () => (await dev.control.requests({ path: '/api/stock-scanner/signals', method: 'GET' })).length
    const listsBefore = await lists()
    await scannerControl(dev, '/emit', { event: 'scanner_scan_status', payload: { job_id: job.id, status: 'done', analyzed_count: 112, signal_count: 1 } })
    await waitFor(async () => /扫描完成：分析 112 只，新增信号 1 个/.test(await page.locator('.ant-message').innerText().catch(() => '')), { message: 'the scan\'s result' })
    await waitFor(async () => (await lists()) === listsBefore + 1, { message: 'the list to reload' })
    // a repeat of the end is someone else's now
    await scannerControl(dev, '/emit', { event: 'scanner_scan_status', payload: { job_id: job.id, status: 'done', analyzed_count: 112, signal_count: 1 } })
    await scannerControl(dev, '/emit', { event: 'scanner_log', payload: { message: 'after the repeat' } })
    await waitFor(async () => /after the repeat/.test(await page.locator('.scanner-log-body').innerText()), { message: 'the events after the repeat' })
    assert.equal(await lists(), listsBefore + 1)
  })

  it('puts a live signal at the top of the list and a log line in the log, and raises nothing for its id again', async () => {
    await open()
    await subscribed()
    const before = await page.locator('.signal-table .ant-table-pagination .ant-pagination-total-text').innerText()
    const { signal } = await scannerControl(dev, '/signal', { signal: { symbol: '600519', name: '贵州茅台', tech_score: 88, ai_score: 93 } })
    await scannerControl(dev, '/emit', { event: 'scanner_log', payload: { time: Date.now() / 1000, level: 'INFO', logger: 'scanner.daemon', message: '[选股推送] 600519 贵州茅台' } })
    await page.waitForSelector('.scanner-signal-notice', { state: 'visible' })
    const firstRow = page.locator('.signal-table .ant-table-scroll .ant-table-row').first()
    assert.match(await firstRow.innerText(), /600519[\s\S]*贵州茅台/)
    assert.match(await page.locator('.scanner-log-body .log-hl-push').innerText(), /600519 贵州茅台/)
    assert.match(await page.locator('.scanner-signal-notice').innerText(), /600519 贵州茅台 — 技术评分 88, AI信心 93/)
    const total = (t) => Number(/共 (\d+) 条/.exec(t)[1])
    assert.equal(total(await page.locator('.ant-pagination-total-text').innerText()), total(before) + 1)
    await shot(page, 'scanner-live-light-1440')

    await scannerControl(dev, '/emit', { event: 'stock_signal', payload: signal })
    await scannerControl(dev, '/emit', { event: 'scanner_log', payload: { message: 'after the repeat' } })
    await waitFor(async () => /after the repeat/.test(await page.locator('.scanner-log-body').innerText()), { message: 'the events after the repeat' })
    assert.equal(await notices(), 1)
    assert.equal(total(await page.locator('.ant-pagination-total-text').innerText()), total(before) + 1)
  })

  for (const [theme, width] of [['light', 1440], ['dark', 900]]) {
    it(`keeps a signal with odd fields and a 200-character code inside its notice and dialog (${theme}, ${width} px)`, async () => {
      await open({ theme, width })
      await subscribed()
      const symbol = '6'.repeat(200)
      await scannerControl(dev, '/emit', { event: 'stock_signal', payload: { id: 990001, symbol, name: null, ai_score: 77, reasons: [], indicators: null } })
      const notice = page.locator('.scanner-signal-notice')
      await notice.waitFor({ state: 'visible' })
      const text = await notice.innerText()
      assert.ok(text.includes(symbol + ' — AI信心 77'), text)
      assert.doesNotMatch(text, /undefined|null|技术评分/)
      const inside = (selector) => page.evaluate((sel) => [...document.querySelectorAll(sel)].every((el) => {
        const box = el.getBoundingClientRect()
        const outer = el.closest('.ant-notification-notice, .ant-modal-content').getBoundingClientRect()
        return el.scrollWidth <= el.clientWidth + 1 && box.left >= outer.left - 1 && box.right <= outer.right + 1
      }), selector)
      assert.ok(await inside('.scanner-signal-notice .ant-notification-notice-description'), 'the code stays inside the notice')
      await shot(page, `scanner-odd-notice-${theme}-${width}`)
      await page.click('.scanner-signal-notice .ant-notification-notice-description')
      await page.waitForSelector('.signal-detail-modal .signal-detail', { state: 'visible' })
      const dialog = await page.locator('.signal-detail-modal .ant-modal-content').boundingBox()
      assert.ok(dialog.width <= 640 + 1, `the dialog keeps its width (${dialog.width})`)
      assert.equal(await page.locator('.signal-detail-title').getAttribute('title'), symbol + ' - 信号详情')
      assert.ok(await inside('.signal-detail-modal .ant-descriptions-item-content, .signal-detail-modal .ant-modal-title'), 'the code stays inside the dialog')
      await shot(page, `scanner-odd-detail-${theme}-${width}`)
    })
  }

  for (const [theme, width] of [['dark', 1440], ['realdark', 900], ['light', 900], ['dark', 575]]) {
    it(`shows live signals in the ${theme} theme at ${width} px`, async () => {
      await open({ theme, width })
      await subscribed()
      await scannerControl(dev, '/signal', {})
      await scannerControl(dev, '/emit', { event: 'scanner_log', payload: { level: 'WARNING', logger: 'scanner.ai', message: '[AI过滤] 000858 AI信心不足' } })
      await page.waitForSelector('.scanner-signal-notice', { state: 'visible' })
      assert.equal(await page.evaluate(() => document.body.classList.contains('dark')), theme !== 'light')
      await shot(page, `scanner-live-${theme}-${width}`)
      // the narrow layout opens with its menu drawer over the page
      const mask = page.locator('.ant-drawer-open .ant-drawer-mask')
      if (await mask.count()) {
        await page.mouse.click(width - 10, 600)
        await page.waitForSelector('.ant-drawer-open', { state: 'detached', timeout: 5000 })
      }
      await page.click('.signal-table .ant-table-fixed-right .signal-detail-link')
      await page.waitForSelector('.signal-detail-modal .signal-detail', { state: 'visible' })
      await shot(page, `scanner-detail-${theme}-${width}`)
    })
  }
})
