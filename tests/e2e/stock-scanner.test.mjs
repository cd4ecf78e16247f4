// The stock scanner in the browser build against dev-service: a stored token the service no
// longer accepts, one scan per double click with the job's end over the socket, the ends of two
// scans whose polls failed, a job's end that comes before its start's reply, a live signal in the
// list and the log, a repeated signal id, the page in both themes at two widths, odd values in
// every field of its replies and events, and scan options and settings its number boxes and
// sliders cannot hold as they come.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite, waitFor, sleep } from './lib/harness.mjs'
import { shot } from './lib/workspace.mjs'
import { launchScanner, scannerControl } from './lib/scanner.mjs'
import { buildSweep, serviceReply, scriptReplies, sweepFaults, pageFaults } from './lib/oddSweep.mjs'
import { rawMarks } from '../client/oddReplies.js'
import { clickSettled, dialogClosed } from './lib/pointer.mjs'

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

// From here on, window.__newMessages counts the messages the page shows and window.__messageTexts
// holds their texts (the message box may add an empty notice of its own as one leaves).
const countNewMessages = () => page.evaluate(() => {
  window.__newMessages = 0
  window.__messageTexts = []
  new MutationObserver((records) => {
    for (const r of records) {
      for (const node of r.addedNodes) {
        if (!node.classList || !node.classList.contains('ant-message-notice')) continue
        window.__newMessages++
        if (node.textContent) window.__messageTexts.push(node.textContent)
      }
    }
  }).observe(document.body, { childList: true, subtree: true })
})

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

  it('shows the end of both of two scans whose job polls failed when the socket reports them, each once', async () => {
    await scannerControl(dev, '/pace', { outcome: 'never' })
    await open()
    await subscribed()
    const jobs = []
    for (let n = 1; n <= 2; n++) {
      await page.click('.scanner-scan-button')
      const job = await waitFor(async () => (await scannerControl(dev, '/state')).jobs.find((j) => j.status === 'running' && !jobs.includes(j.id)), { interval: 50, message: `job ${n} to start` })
      jobs.push(job.id)
      // the first poll comes 3 s after the start
      await dev.control.nextReply({ path: `${SCAN}/${job.id}`, status: 500 })
      await waitFor(async () => (await dev.control.requests({ path: `${SCAN}/${job.id}`, method: 'GET' })).length === 1, { timeout: 10000, message: `job ${n}'s failing poll` })
      await waitFor(async () => /立即扫描/.test(await page.locator('.scanner-scan-button').innerText()), { message: 'the page to go idle' })
    }
    await sleep(3500)
    for (const id of jobs) assert.equal((await dev.control.requests({ path: `${SCAN}/${id}`, method: 'GET' })).length, 1, 'no poll after the failed one')
    assert.equal(await page.locator('.ant-message-notice').count(), 0)

    const lists = async () => (await dev.control.requests({ path: '/api/stock-scanner/signals', method: 'GET' })).length
    const listsBefore = await lists()
    const ends = [
      { job_id: jobs[0], status: 'done', analyzed_count: 112, signal_count: 1 },
      { job_id: jobs[1], status: 'failed', error: '行情服务暂不可用' }
    ]
    for (const payload of ends) await scannerControl(dev, '/emit', { event: 'scanner_scan_status', payload })
    await waitFor(async () => {
      const text = await page.locator('.ant-message').innerText().catch(() => '')
      return /扫描完成：分析 112 只，新增信号 1 个/.test(text) && /扫描失败：行情服务暂不可用/.test(text)
    }, { message: 'both scans\' results' })
    await waitFor(async () => (await lists()) === listsBefore + 2, { message: 'the list to reload for each' })
    // a repeat of either end shows nothing and reloads nothing
    await countNewMessages()
    for (const payload of ends) await scannerControl(dev, '/emit', { event: 'scanner_scan_status', payload })
    await scannerControl(dev, '/emit', { event: 'scanner_log', payload: { message: 'after the repeats' } })
    await waitFor(async () => /after the repeats/.test(await page.locator('.scanner-log-body').innerText()), { message: 'the events after the repeats' })
    assert.equal(await lists(), listsBefore + 2)
    assert.equal(await page.evaluate(() => window.__newMessages), 0)
  })

  it('stays idle when a job\'s end comes over the socket before its start\'s reply, showing the end once and polling nothing', async () => {
    await open()
    await subscribed()
    const end = { job_id: 'job-early', status: 'done', analyzed_count: 3, signal_count: 0 }
    await dev.control.nextReply({ path: SCAN, method: 'POST', delay_ms: 1500, status: 200, body: { code: 0, message: 'ok', data: { status: 'running', job_id: end.job_id } } })
    await dev.control.nextReply({ path: `${SCAN}/${end.job_id}`, method: 'GET', times: 0, status: 200, body: { code: 0, message: 'ok', data: end } })
    await countNewMessages()
    await page.click('.scanner-scan-button')
    await waitFor(async () => (await dev.control.requests({ path: SCAN, method: 'POST' })).length === 1, { message: 'the start request' })
    await scannerControl(dev, '/emit', { event: 'scanner_scan_status', payload: end })
    await waitFor(async () => /扫描完成：分析 3 只，新增信号 0 个/.test(await page.locator('.ant-message').innerText().catch(() => '')), { message: 'the end' })
    // the start's reply has come, and a poll would have come 3 s after it
    await sleep(5000)
    assert.match(await page.locator('.scanner-scan-button').innerText(), /立即扫描/)
    assert.equal((await dev.control.requests({ path: `${SCAN}/${end.job_id}`, method: 'GET' })).length, 0)
    assert.deepEqual(await page.evaluate(() => window.__messageTexts), ['扫描完成：分析 3 只，新增信号 0 个'])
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
      await clickSettled(page.locator('.scanner-signal-notice .ant-notification-notice-description'))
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
        await dialogClosed(page, '.ant-drawer')
      }
      await clickSettled(page.locator('.signal-table .ant-table-fixed-right .signal-detail-link').first())
      await page.waitForSelector('.signal-detail-modal .signal-detail', { state: 'visible' })
      await shot(page, `scanner-detail-${theme}-${width}`)
    })
  }

  it('draws scan options and settings of more decimals than its boxes write, and off its sliders\' steps, with no error', async () => {
    const { token } = await dev.control.signInDemo()
    const config = await serviceReply(dev, '/api/stock-scanner/config', { token })
    await scannerControl(dev, '/status', { scan_options: { tech_threshold: 1e-101, ai_threshold: 5e-324, hot_pool_size: 1e-101, timeframe: '1H' } })
    await scriptReplies(dev, {
      'GET /api/stock-scanner/config': { ...config, data: { ...config.data, scan_interval_sec: 1e-101, non_trading_scan_interval_sec: 5e-324, tech_threshold: 62, ai_threshold: 1e-101, hot_pool_size: 5e-324 } }
    })
    await open()
    await page.locator('.scanner-config-panel .ant-collapse-header').click()
    await page.locator('.config-interval input').waitFor({ state: 'visible' })
    const boxes = ['.scan-tech', '.scan-ai', '.scan-pool', '.config-interval', '.config-idle-interval', '.config-pool']
    assert.deepEqual(await Promise.all(boxes.map((box) => page.locator(box + ' input').inputValue())), ['0', '0', '0', '60', '30', '50'])
    assert.deepEqual(await page.locator('.config-slider-value').allInnerTexts(), ['60', '50'])
    assert.deepEqual(await page.locator('.config-slider .ant-slider-handle').evaluateAll((handles) => handles.map((h) => h.getAttribute('aria-valuenow'))), ['60', '50'])
    // the boxes give back what they show once they have had the focus, and the scan sends it
    for (const box of boxes.slice(0, 3)) {
      await page.locator(box + ' input').focus()
      await page.locator(box + ' input').blur()
    }
    await page.locator('.scanner-scan-button').click()
    await waitFor(async () => (await dev.control.requests({ path: SCAN, method: 'POST' })).length === 1, { message: 'the scan request' })
    const [scan] = await dev.control.requests({ path: SCAN, method: 'POST' })
    assert.deepEqual(scan.body, { tech_threshold: 0, ai_threshold: 0, hot_pool_size: 0, timeframe: '1H' })
    assert.deepEqual(pageFaults(browser), [])
  })

  it('shows no raw value in the page, its notice, dialog, messages and system notification with odd values in every field of its replies and events', async () => {
    const { token } = await dev.control.signInDemo()
    const started = await serviceReply(dev, SCAN, { token, method: 'POST', body: { tech_threshold: 60, ai_threshold: 70, hot_pool_size: 100, timeframe: '1D' } })
    const signals = await serviceReply(dev, '/api/stock-scanner/signals', { token })
    const sample = {
      'GET /api/stock-scanner/status': await serviceReply(dev, '/api/stock-scanner/status', { token }),
      'GET /api/stock-scanner/signals': signals,
      'GET /api/stock-scanner/config': await serviceReply(dev, '/api/stock-scanner/config', { token }),
      'POST /api/stock-scanner/scan': started,
      [`GET ${SCAN}/${started.data.job_id}`]: { code: 0, message: 'success', data: { job_id: started.data.job_id, status: 'done', analyzed_count: 112, signal_count: 1 } },
      events: {
        stock_signal: { ...signals.data.signals[0], id: 990002 },
        scanner_log: { time: Date.now() / 1000, level: 'INFO', logger: 'scanner.daemon', message: '✅ [选股推送] 600519 贵州茅台' },
        scanner_scan_status: { job_id: 'job-other', status: 'failed', error: '行情服务暂不可用', analyzed_count: 3, signal_count: 0 }
      }
    }
    // the system notifications the page hands to the web view, recorded in the page (which looks
    // the web view's notifications up at each signal)
    const recordNotifications = () => {
      window.__shownNotifications = []
      window.Notification = class {
        constructor (title, options) { window.__shownNotifications.push([title, options && options.body, options && options.tag].join('\n')) }
      }
      window.Notification.permission = 'granted'
    }
    const { faults, look } = sweepFaults()
    for (const [label, { events, ...replies }] of buildSweep(sample, { keep: ['code', 'id', 'status', 'job_id'] })) {
      await dev.control.reset()
      await scriptReplies(dev, replies)
      await open({ width: 900 })
      await page.evaluate(recordNotifications)
      await waitFor(async () => (await subscriptions()).length > 0, { message: 'the page to subscribe' })
      await look(page, label, 'the page')
      for (const [event, payload] of Object.entries(events)) await scannerControl(dev, '/emit', { event, payload })
      await page.waitForSelector('.scanner-signal-notice', { state: 'visible' })
      await waitFor(async () => /扫描失败：/.test(await page.locator('.ant-message').innerText().catch(() => '')), { message: 'the job\'s end' })
      await look(page, label, 'a live signal, a log line and a job\'s end')
      // a signal without a readable code, name or score has a notice of its title alone
      await clickSettled(page.locator('.scanner-signal-notice .ant-notification-notice-message'))
      await page.waitForSelector('.signal-detail-modal .signal-detail', { state: 'visible' })
      await look(page, label, 'the detail dialog')
      if (label === '1e21') await shot(page, 'scanner-odd-1e21-detail')
      // the signal's notice lies over the dialog's close button and the scan button
      await page.keyboard.press('Escape')
      await page.locator('.scanner-scan-button').dispatchEvent('click')
      await waitFor(async () => /扫描完成：|请填写有效的扫描配置/.test(await page.locator('.ant-message').innerText().catch(() => '')), { timeout: 15000, message: 'the scan to end' })
      await look(page, label, 'a scan\'s end')
      const shown = await page.evaluate(() => window.__shownNotifications)
      assert.equal(shown.length, 1, label)
      faults.push(...shown.flatMap((text) => rawMarks(text).map((mark) => `${label}, the system notification | ${mark}`)))
      faults.push(...pageFaults(browser).map((line) => `${label} | ${line}`))
      await browser.close()
    }
    assert.deepEqual(faults, [])
  })
})
