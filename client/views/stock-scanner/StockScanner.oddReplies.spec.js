// The scanner page drawn from replies and socket events whose every number and text field holds an
// odd value: the real page, its parts and the kit, HTTP answered at the request level and the
// socket library replaced by a stand-in that hands the page's own handlers the events. Whatever a
// user opens (the settings panel, the live signal's notice, the detail dialog, the messages of the
// scans, the notices) must show no raw value, nor may the system notification's texts.
import { describe, it, expect, vi, beforeEach } from 'vitest'
import { mount } from '@vue/test-utils'
import message from 'ant-design-vue/es/message'
import notification from 'ant-design-vue/es/notification'
import { kitProvide } from '@test/testKit'
import { oddReplyRounds, rawMarks } from '@test/oddReplies'
import { serveReplies, inTurn, withStatus, onPage, pageSteps, sweepFrame } from '@test/replySweep'

const sockets = vi.hoisted(() => [])
vi.mock('socket.io-client', () => {
  const io = () => {
    const socket = {
      handlers: {},
      emitted: [],
      connected: true,
      on (event, handler) { socket.handlers[event] = handler },
      emit (event, payload) { socket.emitted.push([event, payload]) },
      close () { socket.connected = false },
      connect () {}
    }
    sockets.push(socket)
    return socket
  }
  return { io, default: io }
})

const { default: StockScanner } = await import('./StockScanner.vue')

const SIGNAL = {
  id: 71,
  symbol: '600519',
  name: '贵州茅台',
  created_at: '2026-12-15 02:00:00',
  tech_score: 82,
  ai_score: 91,
  price_at_signal: 1688.5,
  change_pct: 2.35,
  reasons: ['放量突破前期平台', '主力资金连续三日净流入'],
  indicators: {
    scan_source: 'scheduled_close',
    scan_date: '2026-12-14',
    entry_suggestion: '回踩均线分批建仓',
    holding_period: '1-2周',
    target_price: 1890,
    stop_loss: 1580,
    signals: ['MACD金叉', '放量突破']
  }
}
const QUOTA = { remaining: 2, daily_limit: 5, is_subscriber: false, can_scan: true }
const STATUS = {
  running: true,
  scanning: true,
  is_trading_time: false,
  last_scan_time: '2026-12-15 08:20:00',
  last_scan_signals: 24,
  daemon_enabled: true,
  authenticated: true,
  can_manage: true,
  scheduled_scan: {
    enabled: true,
    latest: { status: 'partial', scan_date: '2026-12-14', processed_count: 5100, total_count: 5128, signal_count: 24, error_count: 28, error: '行情接口超时' }
  },
  scan_options: { tech_threshold: 65, ai_threshold: 75, hot_pool_size: 120, timeframe: '1H' },
  quota: QUOTA
}
const CONFIG = { scan_interval_sec: 600, non_trading_scan_interval_sec: 120, tech_threshold: 65, ai_threshold: 80, hot_pool_size: 300, timeframe: '1D', max_per_cycle: 40 }

// Every reply and event the page reads, as the service sends them.
const SAMPLE = {
  statusReply: { code: 0, message: 'success', data: STATUS },
  signalsReply: { code: 0, message: 'success', data: { signals: [SIGNAL], total: 41 } },
  configReply: { code: 0, message: 'success', data: CONFIG },
  started: { code: 0, message: 'success', data: { status: 'running', job_id: 'job-1', quota: QUOTA } },
  job: { code: 0, message: 'success', data: { job_id: 'job-1', status: 'done', analyzed_count: 112, signal_count: 1 } },
  exhausted: {
    code: 0,
    message: 'success',
    data: { status: 'quota_exhausted', quota: { ...QUOTA, remaining: 0, can_scan: false }, hint: '今日免费扫描次数已用完', upsell: { price_cny: 29.9 }, signals: [SIGNAL] }
  },
  busy: { code: 0, message: 'success', data: { status: 'capacity', message: '扫描服务繁忙' } },
  refusedBody: { code: 400, message: '扫描参数无效', data: { status: 'empty_pool', message: '暂无可扫描的标的' } },
  toggled: { code: 0, message: '后台扫描已停止', data: { ...STATUS, running: false } },
  saved: { code: 0, message: '配置已保存', data: CONFIG },
  events: {
    subscribed: { rooms: ['scanner', 'user:1'], room: 'scanner' },
    log: { time: 1765764000.5, level: 'INFO', logger: 'scanner.manual', message: '✅ [选股推送] 600519 贵州茅台' },
    signal: { ...SIGNAL, id: 72 },
    ended: { job_id: 'job-2', status: 'failed', error: '行情服务暂不可用', analyzed_count: 3, signal_count: 0 }
  }
}

// Kept whole: the envelopes' codes and the ids (what makes a reply a success and a row a row),
// then also the statuses (what makes a scan run and end), and at last nothing at all.
const KEEPS = [['code', 'id', 'status', 'job_id'], ['code', 'id'], []]
const TABLE = oddReplyRounds(SAMPLE, KEEPS)

// The page as a signed-in manager opens it, attached to the document.
function mountScanner () {
  return onPage(mount(StockScanner, {
    attachTo: document.body.appendChild(document.createElement('div')),
    provide: kitProvide(),
    mocks: {
      $t: (key) => key,
      $store: { getters: { token: 'tok-1', theme: 'light', isDarkTheme: false }, state: { brand: { config: {} } } },
      $message: message,
      $notification: notification,
      $router: { push: vi.fn() },
      $route: { fullPath: '/stock-scanner' }
    }
  }))
}

describe('the scanner page with odd values in its replies', { timeout: 60000 }, () => {
  const frame = sweepFrame({ date: false, consoleErrors: true })
  let shownNotifications

  beforeEach(() => {
    sockets.length = 0
    shownNotifications = []
    const recorder = function (title, options) { shownNotifications.push([title, options && options.body, options && options.tag].join('\n')) }
    recorder.permission = 'granted'
    vi.stubGlobal('Notification', recorder)
    vi.spyOn(console, 'log').mockImplementation(() => {})
    vi.spyOn(console, 'warn').mockImplementation(() => {})
  })

  // a manager's settings read whose record is no record: the form keeps the client's values
  it.each([['null', null], ['a text', 'abc'], ['a list', [CONFIG]], ['a number', 1e21], ['missing', undefined]])(
    'opens the settings panel of a settings record that is %s without an error or a raw value', async (name, data) => {
      const served = serveReplies([
        ['get', '/api/stock-scanner/status', SAMPLE.statusReply],
        ['get', '/api/stock-scanner/signals', SAMPLE.signalsReply],
        ['get', '/api/stock-scanner/config', { code: 0, message: 'success', data }]
      ])
      const wrapper = mountScanner()
      const { found, shown, look } = pageSteps(wrapper)
      await look('the first reads')
      wrapper.vm.activeConfigPanel = ['config']
      await look('the settings panel')
      expect(found).toEqual([])
      expect(served.unmatched).toEqual([])
      expect(wrapper.vm.config).toEqual({ scan_interval_sec: 300, non_trading_scan_interval_sec: 60, tech_threshold: 60, ai_threshold: 70, hot_pool_size: 200, timeframe: '1D', max_per_cycle: 50 })
      expect(shown[1]).toContain('保存配置')
      expect(frame.consoleErrors()).toEqual([])
    })

  it.each(TABLE)('shows no raw value: %s', async (label, keep, replies) => {
    const served = serveReplies([
      ['get', '/api/stock-scanner/status', replies.statusReply],
      ['get', '/api/stock-scanner/signals', replies.signalsReply],
      ['get', '/api/stock-scanner/config', replies.configReply],
      ['get', /\/api\/stock-scanner\/scan\//, replies.job],
      ['post', '/api/stock-scanner/scan', inTurn(replies.started, replies.exhausted, replies.busy, withStatus(400, replies.refusedBody))],
      ['post', '/api/stock-scanner/toggle', replies.toggled],
      ['put', '/api/stock-scanner/config', replies.saved]
    ])

    const wrapper = mountScanner()
    const { found, shown, look } = pageSteps(wrapper)
    const { vm } = wrapper
    await look('the first reads')
    vm.activeConfigPanel = ['config']
    await look('the settings panel')

    const socket = sockets[sockets.length - 1]
    socket.handlers.connect()
    socket.handlers.scanner_subscribed(replies.events.subscribed)
    socket.handlers.scanner_log(replies.events.log)
    socket.handlers.stock_signal(replies.events.signal)
    await look('a live signal and a log line')
    // the live signal is the first row, whatever the list reply held
    await wrapper.find('.signal-detail-link').trigger('click')
    expect(document.querySelector('.signal-detail-modal .signal-detail')).not.toBe(null)
    await look('the detail dialog')
    vm.detailVisible = false

    await vm.handleScan()
    await look('a scan started')
    await vi.advanceTimersByTimeAsync(3000)
    await look('its job polled')
    vm.scanJobId = '' // the next starts while the odd job may still be followed
    await vm.handleScan()
    await look('an exhausted quota')
    await vm.handleScan()
    await look('a busy service')
    await vm.handleScan()
    await look('a refused start')
    socket.handlers.scanner_scan_status(replies.events.ended)
    await look('a job ended over the socket')

    await vm.handleSaveConfig()
    await look('the settings saved')
    await vm.handleToggle()
    await look('the daemon switched')

    expect(found).toEqual([])
    expect(served.unmatched).toEqual([])
    expect(shownNotifications).toHaveLength(1)
    expect(shownNotifications.flatMap((text) => rawMarks(text))).toEqual([])
    // with the statuses kept the scans ran, started and polled to their end (or were refused for
    // the form's values, where the service's defaults are fractions), and a job ended over the socket
    if (keep.includes('status')) expect(shown.join('\n')).toMatch(/(扫描完成：分析 \S+ 只|请填写有效的扫描配置)[\s\S]*扫描失败：/)
    expect(frame.consoleErrors().filter((text) => !/获取|失败/.test(text))).toEqual([])
  })
})
