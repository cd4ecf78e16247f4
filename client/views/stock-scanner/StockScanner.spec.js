import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { shallowMount } from '@vue/test-utils'

const api = vi.hoisted(() => ({
  getStatus: vi.fn(),
  toggleScanner: vi.fn(),
  getSignals: vi.fn(),
  startScan: vi.fn(),
  getScanJob: vi.fn(),
  getConfig: vi.fn(),
  updateConfig: vi.fn()
}))
// every feed the page makes: its handlers, what its socket emitted, whether it was closed
const feeds = vi.hoisted(() => [])

vi.mock('./scannerApi', async (importOriginal) => ({ ...(await importOriginal()), ...api }))
vi.mock('./scannerSocket', async (importOriginal) => ({
  ...(await importOriginal()),
  createScannerFeed: ({ handlers }) => {
    const emitted = []
    const feed = {
      handlers,
      emitted,
      closed: false,
      resumed: 0,
      socket: { emit: (event, payload) => emitted.push([event, payload]) },
      open: vi.fn(async () => feed.socket),
      close () { feed.closed = true },
      resume () { feed.resumed++ }
    }
    feeds.push(feed)
    return feed
  }
}))

const { default: StockScanner } = await import('./StockScanner.vue')

const TOKEN = 'secret-token-42'
const flush = async (n = 8) => { for (let i = 0; i < n; i++) await Promise.resolve() }
const ok = (data, message = 'success') => ({ code: 0, message, data })
const status = (fields = {}) => ok({
  running: true, scanning: false, is_trading_time: true, daemon_enabled: true, authenticated: true, can_manage: true,
  last_scan_signals: 3, quota: { remaining: 2, daily_limit: 5, is_subscriber: false, can_scan: true }, ...fields
})
const signals = (rows, total = rows.length) => ok({ signals: rows, total })

function makeMocks (token = TOKEN) {
  return {
    $t: (key) => key,
    $store: { getters: { token, theme: 'light', isDarkTheme: false }, state: { brand: { config: {} } } },
    $message: { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() },
    $notification: { open: vi.fn() },
    $router: { push: vi.fn() },
    $route: { fullPath: '/stock-scanner?tab=1' }
  }
}

describe('StockScanner', () => {
  let mocks
  let wrapper
  const mountPage = async (token) => {
    mocks = makeMocks(token)
    wrapper = shallowMount(StockScanner, { mocks })
    await flush()
    return wrapper.vm
  }
  const lastFeed = () => feeds[feeds.length - 1]

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'setInterval', 'clearInterval', 'clearTimeout'] })
    feeds.length = 0
    Object.values(api).forEach((f) => f.mockReset())
    api.getStatus.mockResolvedValue(status())
    api.getSignals.mockResolvedValue(signals([]))
    api.getConfig.mockResolvedValue(ok({ scan_interval_sec: 600, extra_field: 'kept' }))
    vi.spyOn(console, 'log').mockImplementation(() => {})
  })
  afterEach(() => {
    if (wrapper) wrapper.destroy()
    wrapper = null
    vi.useRealTimers()
    vi.restoreAllMocks()
  })

  it('reads the status at start and every 15 s, reloads and reconnects on resume, and stops everything when left', async () => {
    api.getStatus.mockResolvedValue(status({ is_trading_time: false }))
    const vm = await mountPage()
    expect(api.getStatus).toHaveBeenCalledTimes(1)
    expect(api.getSignals).toHaveBeenCalledTimes(1)
    expect(feeds).toHaveLength(1)
    await vi.advanceTimersByTimeAsync(30000)
    expect(api.getStatus).toHaveBeenCalledTimes(3)
    window.dispatchEvent(new Event('orvanti:resume'))
    await flush()
    expect(api.getStatus).toHaveBeenCalledTimes(4)
    expect(api.getSignals).toHaveBeenCalledTimes(2)
    expect(lastFeed().resumed).toBe(1)
    expect(vm.config).toMatchObject({ scan_interval_sec: 600, extra_field: 'kept', max_per_cycle: 50 })
    wrapper.destroy()
    wrapper = null
    expect(feeds[0].closed).toBe(true)
    await vi.advanceTimersByTimeAsync(30000)
    window.dispatchEvent(new Event('orvanti:resume'))
    expect(api.getStatus).toHaveBeenCalledTimes(4)
  })

  it('reads the status once more when the quota\'s free access ends, seen at a window focus', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'setInterval', 'clearInterval', 'clearTimeout', 'Date'] })
    const now = Date.parse('2026-03-02T08:00:00Z')
    vi.setSystemTime(now)
    const freeAccess = { active: true, starts_at: new Date(now - 3600000).toISOString(), ends_at: new Date(now + 5000).toISOString() }
    const exhausted = { remaining: 0, daily_limit: 5, is_subscriber: false, can_scan: false }
    api.getStatus.mockResolvedValue(status({ quota: { ...exhausted, free_access: freeAccess } }))
    const vm = await mountPage()
    expect(vm.quotaTagView).toMatchObject({ color: 'green', text: '限时免费 · 不限次' })
    expect(vm.canScan).toBe(true)
    expect(api.getStatus).toHaveBeenCalledTimes(1)
    vi.setSystemTime(now + 6000)
    window.dispatchEvent(new Event('focus'))
    await flush()
    expect(api.getStatus).toHaveBeenCalledTimes(2)
    expect(vm.quotaTagView).toMatchObject({ color: 'default', text: '今日剩余 0/5 次' })
    expect(vm.canScan).toBe(false)
    window.dispatchEvent(new Event('focus'))
    await flush()
    expect(api.getStatus).toHaveBeenCalledTimes(2)
  })

  it('turns a stored token the server rejects into the guest form and subscribes again with null', async () => {
    let answer
    api.getStatus.mockReturnValueOnce(new Promise((resolve) => { answer = resolve }))
    const vm = await mountPage()
    feeds[0].handlers.connect()
    expect(feeds[0].emitted).toEqual([['subscribe_scanner', { token: TOKEN }]])
    api.getStatus.mockResolvedValue(status({ authenticated: false, can_manage: false }))
    answer(status({ authenticated: false, can_manage: false }))
    await flush()
    expect(vm.isAuthenticated).toBe(false)
    expect(vm.quota).toBe(null)
    expect(feeds[0].closed).toBe(true)
    expect(feeds).toHaveLength(2)
    feeds[1].handlers.connect()
    expect(feeds[1].emitted).toEqual([['subscribe_scanner', { token: null }]])
    expect(vm.notices.map((n) => n.key)).toContain('guest')
    expect(api.getConfig).not.toHaveBeenCalled()
  })

  it('does not make a manager of can_manage "true" as text', async () => {
    api.getStatus.mockResolvedValue(status({ can_manage: 'true' }))
    const vm = await mountPage()
    expect(vm.canManageScanner).toBe(false)
    expect(vm.showManagerControls).toBe(false)
    expect(api.getConfig).not.toHaveBeenCalled()
    await vm.handleToggle()
    expect(api.toggleScanner).not.toHaveBeenCalled()
  })

  it('starts one scan per press, polls the job every 3 s from 3 s on, and ends it once', async () => {
    let started
    api.startScan.mockReturnValue(new Promise((resolve) => { started = resolve }))
    const vm = await mountPage()
    vm.handleScan()
    vm.handleScan()
    expect(api.startScan).toHaveBeenCalledTimes(1)
    expect(api.startScan).toHaveBeenCalledWith({ tech_threshold: 60, ai_threshold: 70, hot_pool_size: 100, timeframe: '1D' })
    started(ok({ status: 'running', job_id: 'j1', quota: { remaining: 1, daily_limit: 5, can_scan: true } }))
    await flush()
    expect(vm.scanRunning).toBe(true)
    expect(vm.quota.remaining).toBe(1)
    api.getScanJob.mockResolvedValueOnce(ok({ status: 'running' })).mockResolvedValue(ok({ status: 'done', analyzed_count: 112, signal_count: 2 }))
    await vi.advanceTimersByTimeAsync(2999)
    expect(api.getScanJob).not.toHaveBeenCalled()
    await vi.advanceTimersByTimeAsync(1)
    expect(api.getScanJob).toHaveBeenCalledWith('j1')
    const listLoads = api.getSignals.mock.calls.length
    await vi.advanceTimersByTimeAsync(3000)
    expect(mocks.$message.success).toHaveBeenCalledWith('扫描完成：分析 112 只，新增信号 2 个')
    expect(vm.scanRunning).toBe(false)
    expect(api.getSignals.mock.calls.length).toBe(listLoads + 1)
    await vi.advanceTimersByTimeAsync(9000)
    expect(api.getScanJob).toHaveBeenCalledTimes(2)
    expect(mocks.$message.success).toHaveBeenCalledTimes(1)
  })

  it('refuses ai_threshold 70.5 before any request', async () => {
    const vm = await mountPage()
    vm.editScanOptions({ ...vm.scanOptions, ai_threshold: 70.5 })
    await vm.handleScan()
    expect(mocks.$message.warning).toHaveBeenCalledWith('请填写有效的扫描配置')
    expect(api.startScan).not.toHaveBeenCalled()
  })

  it('shows the end of every job, followed or not, and leaves the poll of the followed one to its own end', async () => {
    const vm = await mountPage()
    const loads = api.getSignals.mock.calls.length
    // ends of scans this page does not follow (another window's) show their result and reload
    lastFeed().handlers.scanner_scan_status({ job_id: 'other', status: 'done', analyzed_count: 5 })
    lastFeed().handlers.scanner_scan_status({ status: 'done' })
    expect(mocks.$message.success.mock.calls).toEqual([['扫描完成：分析 5 只，新增信号 0 个'], ['扫描完成：分析 0 只，新增信号 0 个']])
    expect(api.getSignals.mock.calls.length).toBe(loads + 2)

    api.startScan.mockResolvedValue(ok({ status: 'running', job_id: 'j1' }))
    await vm.handleScan()
    lastFeed().handlers.scanner_scan_status({ job_id: 'j2', status: 'failed', error: 'x' })
    expect(mocks.$message.error).toHaveBeenLastCalledWith('扫描失败：x')
    expect(vm.scanJobId).toBe('j1')
    lastFeed().handlers.scanner_scan_status({ job_id: 'j1', status: 'failed', error: '行情源超时' })
    expect(mocks.$message.error).toHaveBeenCalledWith('扫描失败：行情源超时')
    expect(vm.scanJobId).toBe('')
    await vi.advanceTimersByTimeAsync(6000)
    expect(api.getScanJob).not.toHaveBeenCalled()
  })

  it('ends both of two scans whose polls failed, each once', async () => {
    const vm = await mountPage()
    const failedPoll = () => Object.assign(new Error('500'), { response: { status: 500 } })
    for (const job of ['j1', 'j2']) {
      api.startScan.mockResolvedValueOnce(ok({ status: 'running', job_id: job }))
      await vm.handleScan()
      api.getScanJob.mockRejectedValueOnce(failedPoll())
      await vi.advanceTimersByTimeAsync(3000)
      expect(vm.scanRunning).toBe(false)
    }
    expect(api.getScanJob.mock.calls).toEqual([['j1'], ['j2']])
    const loads = api.getSignals.mock.calls.length
    const statusReads = api.getStatus.mock.calls.length
    lastFeed().handlers.scanner_scan_status({ job_id: 'j1', status: 'done', analyzed_count: 112, signal_count: 1 })
    lastFeed().handlers.scanner_scan_status({ job_id: 'j2', status: 'failed', error: '行情源超时' })
    expect(mocks.$message.success.mock.calls).toEqual([['扫描完成：分析 112 只，新增信号 1 个']])
    expect(mocks.$message.error.mock.calls).toEqual([['扫描失败：行情源超时']])
    expect(api.getSignals.mock.calls.length).toBe(loads + 2)
    expect(api.getStatus.mock.calls.length).toBe(statusReads + 2)
    // a repeated end of either shows nothing and reloads nothing
    lastFeed().handlers.scanner_scan_status({ job_id: 'j2', status: 'failed', error: '行情源超时' })
    lastFeed().handlers.scanner_scan_status({ job_id: 'j1', status: 'done' })
    expect(mocks.$message.success).toHaveBeenCalledTimes(1)
    expect(mocks.$message.error).toHaveBeenCalledTimes(1)
    expect(api.getSignals.mock.calls.length).toBe(loads + 2)
  })

  it('stays idle when a job\'s end comes over the socket before its start\'s reply, and polls nothing', async () => {
    const vm = await mountPage()
    let answer
    api.startScan.mockReturnValueOnce(new Promise((resolve) => { answer = resolve }))
    api.getScanJob.mockResolvedValue(ok({ job_id: 'j1', status: 'done', analyzed_count: 4 }))
    const starting = vm.handleScan()
    lastFeed().handlers.scanner_scan_status({ job_id: 'j1', status: 'done', analyzed_count: 4 })
    answer(ok({ status: 'running', job_id: 'j1', quota: { remaining: 1, daily_limit: 5 } }))
    await starting
    expect(vm.scanRunning).toBe(false)
    expect(vm.quota).toEqual({ remaining: 1, daily_limit: 5 })
    await vi.advanceTimersByTimeAsync(9000)
    expect(api.getScanJob).not.toHaveBeenCalled()
    expect(mocks.$message.success.mock.calls).toEqual([['扫描完成：分析 4 只，新增信号 0 个']])
  })

  it('follows a new job under the id of one that ended before its start, and shows its end', async () => {
    const vm = await mountPage()
    lastFeed().handlers.scanner_scan_status({ job_id: 'j1', status: 'done', analyzed_count: 4 })
    api.startScan.mockResolvedValueOnce(ok({ status: 'running', job_id: 'j1' }))
    api.getScanJob.mockResolvedValue(ok({ job_id: 'j1', status: 'failed', error: '行情源超时' }))
    await vm.handleScan()
    expect(vm.scanJobId).toBe('j1')
    await vi.advanceTimersByTimeAsync(3000)
    expect(vm.scanRunning).toBe(false)
    expect(mocks.$message.error.mock.calls).toEqual([['扫描失败：行情源超时']])
    lastFeed().handlers.scanner_scan_status({ job_id: 'j1', status: 'failed', error: '行情源超时' })
    await vi.advanceTimersByTimeAsync(6000)
    expect(api.getScanJob).toHaveBeenCalledTimes(1)
    expect(mocks.$message.error).toHaveBeenCalledTimes(1)
  })

  it('still ends a scan whose poll failed when the job\'s end comes over the socket', async () => {
    const vm = await mountPage()
    api.startScan.mockResolvedValueOnce(ok({ status: 'running', job_id: 'j1' }))
    await vm.handleScan()
    api.getScanJob.mockRejectedValueOnce(Object.assign(new Error('500'), { response: { status: 500 } }))
    await vi.advanceTimersByTimeAsync(3000)
    expect(vm.scanRunning).toBe(false)
    expect(mocks.$message.error).not.toHaveBeenCalled()
    await vi.advanceTimersByTimeAsync(9000)
    expect(api.getScanJob).toHaveBeenCalledTimes(1)

    // a newer scan started meanwhile goes on when the older one's end arrives
    api.startScan.mockResolvedValueOnce(ok({ status: 'running', job_id: 'j2' }))
    api.getScanJob.mockResolvedValue(ok({ status: 'running' }))
    await vm.handleScan()
    const loads = api.getSignals.mock.calls.length
    lastFeed().handlers.scanner_scan_status({ job_id: 'j1', status: 'done', analyzed_count: 112, signal_count: 1 })
    expect(mocks.$message.success).toHaveBeenCalledWith('扫描完成：分析 112 只，新增信号 1 个')
    expect(api.getSignals.mock.calls.length).toBe(loads + 1)
    expect(vm.scanJobId).toBe('j2')
    lastFeed().handlers.scanner_scan_status({ job_id: 'j1', status: 'done' })
    expect(mocks.$message.success).toHaveBeenCalledTimes(1)
    await vi.advanceTimersByTimeAsync(3000)
    expect(api.getScanJob).toHaveBeenLastCalledWith('j2')
  })

  it.each([
    ['toggle', (vm) => vm.handleToggle(), 'toggleScanner', '无权操作', '操作失败'],
    ['save', (vm) => vm.handleSaveConfig(), 'updateConfig', '配置无效', '保存失败']
  ])('shows the service\'s reason for a refused %s and changes nothing', async (name, act, call, reason, fallback) => {
    const vm = await mountPage()
    vm.activeConfigPanel = ['config']
    const before = JSON.stringify(vm.status)
    api[call].mockResolvedValueOnce({ code: 1, message: reason, data: { running: false } })
    await act(vm)
    expect(mocks.$message.error).toHaveBeenLastCalledWith(reason)
    api[call].mockResolvedValueOnce({ code: 2 })
    await act(vm)
    expect(mocks.$message.error).toHaveBeenLastCalledWith(fallback)
    expect(JSON.stringify(vm.status)).toBe(before)
    expect(vm.activeConfigPanel).toEqual(['config'])
    expect(mocks.$message.success).not.toHaveBeenCalled()
  })

  it('raises a live signal once: into the list with the three alerts, and a repeat of its id raises nothing', async () => {
    const rows = Array.from({ length: 20 }, (_, i) => ({ id: i + 1, symbol: '0000' + i }))
    api.getSignals.mockResolvedValue(signals(rows, 45))
    const vm = await mountPage()
    const signal = { id: 77, symbol: '600519', name: '贵州茅台', tech_score: 82, ai_score: 91, created_at: '2026-12-15 02:00:00' }
    lastFeed().handlers.stock_signal(signal)
    lastFeed().handlers.stock_signal({ ...signal })
    lastFeed().handlers.stock_signal({ ...rows[3] })
    expect(vm.signals[0].id).toBe(77)
    expect(vm.signals).toHaveLength(20)
    expect(vm.pagination.total).toBe(46)
    expect(vm.status.last_scan_signals).toBe(4)
    expect(mocks.$notification.open).toHaveBeenCalledTimes(1)
    expect(mocks.$notification.open.mock.calls[0][0]).toMatchObject({ message: '新买入信号', description: '600519 贵州茅台 — 技术评分 82, AI信心 91', duration: 8 })
    mocks.$notification.open.mock.calls[0][0].onClick()
    expect(vm.detailVisible).toBe(true)
    expect(vm.detailData).toEqual(signal)
  })

  it('never writes the token to the console or the scanner log', async () => {
    const lines = []
    vi.restoreAllMocks()
    for (const level of ['log', 'info', 'warn', 'error', 'debug']) vi.spyOn(console, level).mockImplementation((...args) => lines.push(JSON.stringify(args)))
    const vm = await mountPage()
    const feed = lastFeed()
    feed.handlers.connect()
    feed.handlers.scanner_subscribed({ rooms: ['scanner', 'token:' + TOKEN] })
    feed.handlers.stock_signal({ id: 1, symbol: '600519', name: 'x', reasons: ['by ' + TOKEN] })
    feed.handlers.scanner_log({ message: 'subscribe_scanner token=' + TOKEN, logger: 'ws' })
    feed.handlers.disconnect()
    expect(feed.emitted[0]).toEqual(['subscribe_scanner', { token: TOKEN }])
    expect(lines.length).toBeGreaterThan(2)
    expect(lines.join('\n')).not.toContain(TOKEN)
    expect(vm.logEntries[0].message).toBe('subscribe_scanner token=***')
  })

  it('keeps the log to the newest 200 once it grows past 300', async () => {
    const vm = await mountPage()
    for (let i = 1; i <= 301; i++) lastFeed().handlers.scanner_log({ message: 'line ' + i })
    expect(vm.logEntries).toHaveLength(200)
    expect(vm.logEntries[0].message).toBe('line 102')
    lastFeed().handlers.scanner_log(null)
    expect(vm.logEntries).toHaveLength(200)
  })

  it('shows the exhausted-quota notice with the plan price and its results', async () => {
    api.startScan.mockResolvedValue(ok({ status: 'quota_exhausted', hint: '今日次数已用完', upsell: { price_cny: 29.9 }, signals: [{ id: 5 }], quota: { remaining: 0, daily_limit: 5, can_scan: false } }))
    const vm = await mountPage()
    await vm.handleScan()
    expect(vm.notices.find((n) => n.key === 'exhausted')).toMatchObject({ message: '今日次数已用完', upsell: true })
    expect(vm.upsellPrice).toBe(29.9)
    expect(vm.signals).toEqual([{ id: 5 }])
    expect(vm.canScan).toBe(false)
    vm.goToBilling()
    expect(mocks.$router.push).toHaveBeenCalledWith('/billing')
  })

  it('sends a guest who presses scan to the sign-in page with the way back', async () => {
    api.getStatus.mockResolvedValue(status({ authenticated: false }))
    const vm = await mountPage('')
    await vm.handleScan()
    expect(api.startScan).not.toHaveBeenCalled()
    expect(mocks.$router.push).toHaveBeenCalledWith({ path: '/user/login', query: { redirect: '/stock-scanner?tab=1' } })
  })

  it('goes to page 1 and reloads when the trading session begins, unless a date filter is set', async () => {
    api.getStatus.mockResolvedValue(status({ is_trading_time: false }))
    const vm = await mountPage()
    vm.pagination = { ...vm.pagination, current: 3 }
    const loads = api.getSignals.mock.calls.length
    api.getStatus.mockResolvedValue(status({ is_trading_time: true }))
    await vm.fetchStatus()
    expect(api.getSignals.mock.calls.length).toBe(loads + 1)
    expect(api.getSignals.mock.calls[loads][0]).toMatchObject({ page: 1 })
    vm.signalDateRange = ['2026-12-01', '2026-12-02']
    api.getStatus.mockResolvedValue(status({ is_trading_time: false }))
    await vm.fetchStatus()
    expect(api.getSignals.mock.calls.length).toBe(loads + 1)
  })

  it('uses only the reply of the latest list load', async () => {
    let first
    api.getSignals.mockReturnValueOnce(new Promise((resolve) => { first = resolve }))
    const vm = await mountPage()
    api.getSignals.mockResolvedValueOnce(signals([{ id: 2 }], 1))
    await vm.fetchSignals()
    first(signals([{ id: 1 }], 1))
    await flush()
    expect(vm.signals).toEqual([{ id: 2 }])
    expect(vm.loading).toBe(false)
  })
})
