// The A-share stock scanner: its status with the caller's daily quota, the buy-signal history
// (the public closing-scan results for everyone, a signed-in user's own scan results besides),
// manual scans as jobs that end after a while, the background scanner switch and its site-wide
// settings for managers, and the event socket (socket.io on the service's own port) that pushes
// new signals, job ends, closing-scan changes and log lines. The scanner's envelope is its own:
// `code` 0 is success and the text is in `message`. Tests steer it under /__dev__/scanner/.
import { Server } from 'socket.io'
import { json, unauthorized } from '../lib/reply.js'
import { isAllowedOrigin } from '../lib/app.js'
import { seeded } from '../lib/seeded.js'

const STOCKS = [
  ['600519', '贵州茅台', 1688.0], ['300750', '宁德时代', 212.5], ['601318', '中国平安', 48.76],
  ['000858', '五粮液', 142.3], ['600036', '招商银行', 35.18], ['002594', '比亚迪', 265.4],
  ['601899', '紫金矿业', 17.62], ['000333', '美的集团', 72.4], ['600900', '长江电力', 28.95],
  ['601012', '隆基绿能', 19.36], ['002415', '海康威视', 31.2], ['600276', '恒瑞医药', 46.8],
  ['000651', '格力电器', 41.35], ['601166', '兴业银行', 19.84], ['600030', '中信证券', 26.12],
  ['300059', '东方财富', 22.46], ['002475', '立讯精密', 38.7], ['601888', '中国中免', 68.9],
  ['600309', '万华化学', 82.55], ['000725', '京东方A', 4.31], ['688981', '中芯国际', 86.4],
  ['601633', '长城汽车', 27.35], ['600887', '伊利股份', 28.6], ['002714', '牧原股份', 39.85],
  ['300124', '汇川技术', 61.2], ['600438', '通威股份', 21.7], ['000568', '泸州老窖', 132.6],
  ['601398', '工商银行', 6.12], ['600585', '海螺水泥', 24.18], ['002230', '科大讯飞', 48.3]
]
const ENTRIES = ['回踩均线分批建仓', '突破确认后跟进', '缩量回调低吸', '开盘观察量能再介入']
const HOLDINGS = ['3-5个交易日', '1-2周', '2-4周', '5-10个交易日']
const TRIGGERS = ['MACD金叉', '放量突破', '均线多头排列', 'KDJ低位金叉', 'RSI超卖反弹', '布林带中轨支撑']
const REASONS = [
  '放量突破前期平台，量价配合良好', '主力资金连续三日净流入', '日线MACD零轴上方金叉',
  '回踩20日均线获得支撑', '行业景气度回升，估值处于历史低位', '北向资金持续增持'
]

const PUBLIC_SIGNALS = 24 // the latest closing scan
const OLDER_SIGNALS = 21 // earlier closing scans, a few a day
const DEFAULT_CONFIG = {
  scan_interval_sec: 300,
  non_trading_scan_interval_sec: 60,
  tech_threshold: 60,
  ai_threshold: 70,
  hot_pool_size: 200,
  timeframe: '1D',
  max_per_cycle: 50
}
const DEFAULT_PACE = { job_ms: 4000, outcome: 'done', new_signals: 1, push: true, error: '' }
const DEFAULT_QUOTA = { daily_limit: 5, used: 0, is_subscriber: false, free_access: null }
const TIMEFRAMES = ['1D', '1H', '4H', '1W']
const UPSELL_PRICE_CNY = 29.9

let state

function freshState () {
  return {
    base: null, // the service clock when the history was first read, in ms
    signals: null, // the public history, newest first
    own: new Map(), // user id -> the user's own signals, newest first
    quotas: new Map(), // user id -> quota counters
    quotaDefaults: { ...DEFAULT_QUOTA },
    jobs: new Map(),
    nextJob: 1,
    nextSignal: 9001,
    running: true,
    config: { ...DEFAULT_CONFIG },
    statusOverride: {},
    canManage: true, // what `can_manage` reads for a signed-in caller (any value, for tests)
    pace: { ...DEFAULT_PACE },
    subscriptions: [], // { token, user, transport, time }
    connections: [],
    timers: new Set()
  }
}

const ok = (data = null, message = 'success') => json(200, { code: 0, message, data })
const refuse = (message, status = 200, data = null) => json(status, { code: status === 200 ? 1 : status, message, data })

const pad = (n) => String(n).padStart(2, '0')
// zone-less UTC text, as the service writes its date-times
function utcText (ms) {
  const d = new Date(ms)
  return `${d.getUTCFullYear()}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())} ${pad(d.getUTCHours())}:${pad(d.getUTCMinutes())}:${pad(d.getUTCSeconds())}`
}
const BEIJING_MS = 8 * 3600 * 1000
function beijingDate (ms) {
  return new Date(ms + BEIJING_MS).toISOString().slice(0, 10)
}
function parseUtcText (text) {
  return new Date(String(text).replace(' ', 'T') + 'Z').getTime()
}

// A-share sessions: weekdays 9:30-11:30 and 13:00-15:00 Beijing time.
function isTradingTime (ms) {
  const b = new Date(ms + BEIJING_MS)
  const day = b.getUTCDay()
  if (day === 0 || day === 6) return false
  const minutes = b.getUTCHours() * 60 + b.getUTCMinutes()
  return (minutes >= 570 && minutes < 690) || (minutes >= 780 && minutes < 900)
}

// The most recent closing scan: 16:00 Beijing time on the last weekday whose 16:00 has passed.
function latestCloseMs (now) {
  const b = new Date(now + BEIJING_MS)
  let day = Date.UTC(b.getUTCFullYear(), b.getUTCMonth(), b.getUTCDate(), 16) - BEIJING_MS
  if (day > now) day -= 86400000
  for (;;) {
    const wd = new Date(day + BEIJING_MS).getUTCDay()
    if (wd !== 0 && wd !== 6) return day
    day -= 86400000
  }
}

function makeSignal (rand, id, createdMs, { closeScan = null } = {}) {
  const [symbol, name, base] = STOCKS[Math.floor(rand() * STOCKS.length)]
  const pick = (list) => list[Math.floor(rand() * list.length)]
  const change = Math.round((rand() * 9 - 2) * 100) / 100
  const price = Math.round(base * (1 + change / 100) * 100) / 100
  const reasons = [pick(REASONS), pick(REASONS)].filter((r, i, all) => all.indexOf(r) === i)
  const triggers = [pick(TRIGGERS), pick(TRIGGERS)].filter((r, i, all) => all.indexOf(r) === i)
  const indicators = id % 7 === 3
    ? null
    : {
        ...(closeScan ? { scan_source: 'scheduled_close', scan_date: closeScan } : {}),
        entry_suggestion: pick(ENTRIES),
        holding_period: pick(HOLDINGS),
        target_price: id % 5 === 0 ? 0 : Math.round(price * 1.12 * 100) / 100,
        stop_loss: Math.round(price * 0.94 * 100) / 100,
        signals: triggers
      }
  return {
    id,
    symbol,
    name,
    created_at: utcText(createdMs),
    tech_score: 60 + Math.round(rand() * 36),
    ai_score: 70 + Math.round(rand() * 26),
    price_at_signal: price,
    change_pct: id % 11 === 4 ? 0 : change,
    reasons,
    indicators
  }
}

function publicSignals (ctx) {
  if (!state.signals) {
    state.base = ctx.now()
    const rand = seeded(19)
    const close = latestCloseMs(state.base)
    const list = []
    let id = 5000
    for (let i = 0; i < PUBLIC_SIGNALS; i++) {
      list.push(makeSignal(rand, id--, close + 20 * 60000 - i * 45000, { closeScan: beijingDate(close) }))
    }
    let day = close
    for (let i = 0; i < OLDER_SIGNALS; i++) {
      if (i % 3 === 0) day = latestCloseMs(day - 3600000)
      list.push(makeSignal(rand, id--, day + 15 * 60000 - (i % 3) * 60000, { closeScan: beijingDate(day) }))
    }
    state.signals = list
  }
  return state.signals
}

function ownSignals (user) {
  if (!state.own.has(user.id)) state.own.set(user.id, [])
  return state.own.get(user.id)
}

// The token of the caller, when it sent one; the user, when the token is known.
function caller (req, ctx) {
  const user = ctx.sessions.userFor(req)
  const auth = req.headers.authorization || req.headers['access-token'] || req.headers.token || ''
  return { user, sentToken: Boolean(String(auth).replace(/^Bearer\s*/i, '')) }
}

function quotaOf (user) {
  if (!state.quotas.has(user.id)) state.quotas.set(user.id, { used: 0 })
  const q = { ...state.quotaDefaults, ...state.quotas.get(user.id) }
  const remaining = q.remaining !== undefined ? q.remaining : q.daily_limit - q.used
  const out = {
    remaining,
    daily_limit: q.daily_limit,
    is_subscriber: Boolean(q.is_subscriber),
    can_scan: Boolean(q.is_subscriber) || remaining > 0
  }
  if (q.free_access) out.free_access = q.free_access
  return out
}

function latestRun (ctx) {
  const close = latestCloseMs(ctx.now())
  return {
    status: 'done',
    scan_date: beijingDate(close),
    processed_count: 5128,
    total_count: 5128,
    signal_count: PUBLIC_SIGNALS,
    error_count: 0
  }
}

function statusFor (req, ctx) {
  const { user } = caller(req, ctx)
  const now = ctx.now()
  const trading = isTradingTime(now)
  const status = {
    running: state.running,
    scanning: [...state.jobs.values()].some((j) => j.status === 'running'),
    is_trading_time: trading,
    last_scan_time: utcText(latestCloseMs(now) + 20 * 60000),
    last_scan_signals: PUBLIC_SIGNALS,
    daemon_enabled: true,
    authenticated: Boolean(user),
    can_manage: user ? state.canManage : false,
    scheduled_scan: { enabled: true, latest: latestRun(ctx) },
    scan_options: { tech_threshold: 60, ai_threshold: 70, hot_pool_size: 100, timeframe: '1D' }
  }
  if (user) status.quota = quotaOf(user)
  return { ...status, ...state.statusOverride }
}

function isManager (req, ctx) {
  const { user } = caller(req, ctx)
  return Boolean(user) && state.canManage === true
}

// --- the event socket ---

let io = null

function emitTo (room, event, payload) {
  if (io) io.to(room).emit(event, payload)
}

function later (ms, fn) {
  const timer = setTimeout(() => { state.timers.delete(timer); fn() }, ms)
  timer.unref()
  state.timers.add(timer)
}

function logLine (room, message, level = 'INFO', logger = 'scanner.manual') {
  emitTo(room, 'scanner_log', { time: Date.now() / 1000, level, logger, message })
}

function finishJob (job, ctx) {
  if (job.status !== 'running') return
  const room = 'user:' + job.user
  if (state.pace.outcome === 'failed') {
    job.status = 'failed'
    job.error = state.pace.error || '行情服务暂不可用'
    logLine(room, `手动扫描失败: ${job.error}`, 'ERROR')
  } else {
    const rand = seeded(job.seq * 7919)
    const fresh = []
    for (let i = 0; i < state.pace.new_signals; i++) {
      fresh.push(makeSignal(rand, state.nextSignal++, ctx.now() - i * 1000))
    }
    ownSignals({ id: job.user }).unshift(...fresh)
    job.status = 'done'
    job.analyzed_count = job.pool
    job.signal_count = fresh.length
    for (const s of fresh) {
      logLine(room, `✅ [选股推送] ${s.symbol} ${s.name} 技术${s.tech_score} AI${s.ai_score}`)
      if (state.pace.push) emitTo(room, 'stock_signal', s)
    }
    logLine(room, `本轮扫描完成: 分析 ${job.analyzed_count} 只, 新增信号 ${fresh.length} 个`)
  }
  if (state.pace.push) {
    emitTo(room, 'scanner_scan_status', { job_id: job.id, status: job.status, error: job.error, analyzed_count: job.analyzed_count, signal_count: job.signal_count })
  }
}

function attachSocket (httpServer, ctx) {
  io = new Server(httpServer, {
    serveClient: false,
    cors: { origin: (origin, cb) => cb(null, !origin || isAllowedOrigin(origin, ctx.options.allowOrigins)), credentials: true }
  })
  io.on('connection', (socket) => {
    const transport = socket.conn.transport.name
    state.connections.push({ id: socket.id, transport, origin: socket.handshake.headers.origin || '', time: Date.now() })
    socket.join('scanner')
    socket.on('subscribe_scanner', (payload) => {
      const token = payload && typeof payload === 'object' && typeof payload.token === 'string' && payload.token ? payload.token : null
      const user = token ? ctx.sessions.userFor({ headers: { authorization: 'Bearer ' + token }, cookies: {} }) : null
      for (const room of socket.rooms) if (room.startsWith('user:')) socket.leave(room)
      const rooms = ['scanner']
      if (user) { socket.join('user:' + user.id); rooms.push('user:' + user.id) }
      state.subscriptions.push({ socket: socket.id, token, user: user ? user.id : null, transport: socket.conn.transport.name, time: Date.now() })
      socket.emit('scanner_subscribed', { rooms })
    })
  })
  // closing the service also ends the sockets, which would otherwise hold it open
  const close = httpServer.close
  httpServer.close = function (callback) {
    if (io) { io.disconnectSockets(true); io.engine.close() }
    return close.call(this, callback)
  }
}

// --- HTTP ---

function signalsFor (req, ctx) {
  const { user } = caller(req, ctx)
  const q = req.query
  let list = publicSignals(ctx)
  if (user) list = [...ownSignals(user), ...list]
  const from = /^\d{4}-\d{2}-\d{2}$/.test(q.date_from || '') ? q.date_from : null
  const to = /^\d{4}-\d{2}-\d{2}$/.test(q.date_to || '') ? q.date_to : null
  if (from || to) {
    list = list.filter((s) => {
      const d = beijingDate(parseUtcText(s.created_at))
      return (!from || d >= from) && (!to || d <= to)
    })
  }
  if (q.symbol) list = list.filter((s) => s.symbol === q.symbol)
  const page = Math.max(1, parseInt(q.page, 10) || 1)
  const size = Math.min(100, Math.max(1, parseInt(q.page_size, 10) || 20))
  return ok({ signals: list.slice((page - 1) * size, page * size), total: list.length, page, page_size: size })
}

function validOptions (b) {
  const num = (v) => typeof v === 'number' && Number.isFinite(v)
  return num(b.tech_threshold) && b.tech_threshold >= 0 && b.tech_threshold <= 100 &&
    Number.isInteger(b.ai_threshold) && b.ai_threshold >= 0 && b.ai_threshold <= 100 &&
    Number.isInteger(b.hot_pool_size) && b.hot_pool_size >= 0 && b.hot_pool_size <= 1000 &&
    TIMEFRAMES.includes(b.timeframe)
}

function startScan (req, ctx) {
  const { user } = caller(req, ctx)
  if (!user) return unauthorized()
  const b = req.fields
  if (!validOptions(b)) return refuse('扫描参数无效', 400, { status: 'invalid' })
  const quota = quotaOf(user)
  if (!quota.is_subscriber && quota.remaining <= 0 && !(quota.free_access && quota.free_access.active)) {
    return ok({
      status: 'quota_exhausted',
      quota,
      hint: `今日免费扫描次数已用完（${quota.daily_limit} 次），订阅选股包月可全天不限次扫描。`,
      upsell: { price_cny: UPSELL_PRICE_CNY },
      signals: publicSignals(ctx).slice(0, 20)
    })
  }
  const counters = state.quotas.get(user.id)
  if (counters.remaining !== undefined) counters.remaining -= 1
  else counters.used += 1
  const seq = state.nextJob++
  const job = { id: 'job-' + seq, seq, user: user.id, status: 'running', analyzed_count: 0, signal_count: 0, pool: 12 + b.hot_pool_size, started: ctx.now() }
  state.jobs.set(job.id, job)
  const room = 'user:' + user.id
  logLine(room, `开始手动扫描: 自选股 12 只 + 热门池 ${b.hot_pool_size} 只, 周期 ${b.timeframe}`)
  logLine(room, `[技术通过] ${STOCKS[seq % STOCKS.length][0]} 技术评分 ${b.tech_threshold + 8}`)
  logLine(room, `[AI过滤] ${STOCKS[(seq + 3) % STOCKS.length][0]} AI信心低于 ${b.ai_threshold}`, 'WARNING')
  if (state.pace.outcome !== 'never') later(state.pace.job_ms, () => finishJob(job, ctx))
  return ok({ status: 'running', job_id: job.id, quota: quotaOf(user) })
}

function readJob (req, ctx) {
  const job = state.jobs.get(req.params.id)
  const { user } = caller(req, ctx)
  if (!job || !user || job.user !== user.id) return refuse('任务不存在', 404)
  const { id, status, error, analyzed_count: analyzed, signal_count: signals } = job
  return ok({ job_id: id, status, ...(error ? { error } : {}), analyzed_count: analyzed, signal_count: signals })
}

function managed (handler) {
  return (req, ctx) => {
    const { user } = caller(req, ctx)
    if (!user) return unauthorized()
    if (!isManager(req, ctx)) return refuse('无权管理后台扫描器', 403)
    return handler(req, ctx, user)
  }
}

function toggle (req, ctx) {
  const action = req.fields.action
  if (action !== 'start' && action !== 'stop') return refuse('未知操作')
  state.running = action === 'start'
  emitTo('scanner', 'scanner_log', { time: Date.now() / 1000, level: 'INFO', logger: 'scanner.daemon', message: state.running ? '后台扫描已启动' : '后台扫描已停止' })
  return ok(statusFor(req, ctx), state.running ? '后台扫描已启动' : '后台扫描已停止')
}

function updateConfig (req) {
  const b = req.fields
  const bad = ['scan_interval_sec', 'non_trading_scan_interval_sec', 'tech_threshold', 'ai_threshold', 'hot_pool_size']
    .some((k) => typeof b[k] !== 'number' || !Number.isFinite(b[k]) || b[k] < 0)
  if (bad || !TIMEFRAMES.includes(b.timeframe)) return refuse('配置无效')
  state.config = { ...b }
  return ok(state.config, '配置已保存')
}

function controlJson (handler) {
  return (req, ctx) => json(200, { ok: true, ...(handler(req.fields, ctx) || {}) })
}

export default {
  name: 'scanner',
  routes: [
    { method: 'GET', path: '/api/stock-scanner/status', handler: (req, ctx) => ok(statusFor(req, ctx)) },
    { method: 'POST', path: '/api/stock-scanner/toggle', handler: managed(toggle) },
    { method: 'GET', path: '/api/stock-scanner/signals', handler: signalsFor },
    { method: 'POST', path: '/api/stock-scanner/scan', handler: startScan },
    { method: 'GET', path: '/api/stock-scanner/scan/:id', handler: readJob },
    { method: 'GET', path: '/api/stock-scanner/config', handler: managed(() => ok(state.config)) },
    { method: 'PUT', path: '/api/stock-scanner/config', handler: managed(updateConfig) }
  ],
  reset () {
    if (state) for (const t of state.timers) clearTimeout(t)
    state = freshState()
  },
  control: [
    // { event, payload, room? } -> emitted to the room ("scanner", everyone subscribed, by default)
    { method: 'POST', path: '/emit', handler: controlJson((b) => { emitTo(typeof b.room === 'string' ? b.room : 'scanner', String(b.event || ''), b.payload) }) },
    // a new public signal: into the history (unless `store` is false) and out over the socket
    {
      method: 'POST',
      path: '/signal',
      handler: controlJson((b, ctx) => {
        const list = publicSignals(ctx)
        const signal = { ...makeSignal(seeded(state.nextSignal), state.nextSignal++, ctx.now()), ...(b.signal || {}) }
        if (b.store !== false) list.unshift(signal)
        emitTo('scanner', 'stock_signal', signal)
        return { signal }
      })
    },
    // fields laid over every status reply ({} clears them); `can_manage` sets what managers read
    {
      method: 'POST',
      path: '/status',
      handler: controlJson((b) => {
        const { can_manage: canManage, ...rest } = b
        if ('can_manage' in b) state.canManage = canManage
        state.statusOverride = Object.keys(rest).length ? { ...state.statusOverride, ...rest } : {}
      })
    },
    { method: 'POST', path: '/quota', handler: controlJson((b) => { state.quotaDefaults = { ...state.quotaDefaults, ...b }; state.quotas = new Map() }) },
    // how jobs end: after `job_ms`, as `outcome` ("done", "failed", "never"), with `new_signals`; `push` false keeps the socket quiet
    { method: 'POST', path: '/pace', handler: controlJson((b) => { state.pace = { ...state.pace, ...b } }) },
    {
      method: 'GET',
      path: '/state',
      handler: (req, ctx) => json(200, {
        running: state.running,
        config: state.config,
        jobs: [...state.jobs.values()],
        subscriptions: state.subscriptions,
        connections: state.connections,
        sockets: io ? io.engine.clientsCount : 0
      })
    }
  ],
  attach: attachSocket
}
