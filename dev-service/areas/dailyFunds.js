// Sector money flow of the China-market pages: the overview of one sector kind with the market
// phase of the service's clock (Beijing time: 09:00 pre-market, 09:25 live, 11:30 lunch, 13:00
// live, 15:00 closed; weekdays only), and the constituent stocks of one sector. A test sets the
// clock, the phase and the reply fields under /__dev__/dailyFunds/.
import { ok, fail } from '../lib/reply.js'
import { seeded } from '../lib/seeded.js'

const BEIJING_MS = 8 * 3600 * 1000
const DAY_MS = 24 * 3600 * 1000
const MINUTE_MS = 60000

const INDUSTRY = [
  '半导体', '银行', '证券', '保险', '白酒', '食品饮料', '医疗器械', '化学制药', '中药', '生物制品',
  '光伏设备', '风电设备', '电池', '电网设备', '汽车整车', '汽车零部件', '通信设备', '消费电子', '软件开发', '计算机设备',
  '互联网服务', '游戏', '文化传媒', '房地产开发', '建筑装饰', '水泥建材', '钢铁', '有色金属', '煤炭', '石油石化',
  '化学原料', '化纤', '航运港口', '物流', '航空机场', '电力', '燃气', '家电', '纺织服装', '农牧饲料',
  '工程机械', '专用设备', '航天航空', '船舶制造', '贵金属', '小金属', '旅游酒店', '商业百货'
]
const CONCEPT = [
  '人工智能', '算力租赁', 'CPO概念', '机器人概念', '低空经济', '固态电池', '储能', '氢能源', '数据要素', '信创',
  '国产芯片', '光刻机', '存储芯片', '创新药', '减肥药', '脑机接口', '卫星互联网', '华为概念', '新能源车', '充电桩',
  '虚拟电厂', '智能电网', '数字货币', '跨境支付', '预制菜', '养老概念', '一带一路', '国企改革', '军工', '稀土永磁',
  '沪深300', '中证500', 'MSCI中国', '上证50', '融资融券', '深股通', 'ST股', '机构重仓', '基金重仓', '昨日涨停',
  '2025年报预增', '大盘价值', '创业板50', 'HS300_', '富时罗素'
]
const STOCK_WORDS = ['华', '中', '科', '新', '远', '达', '盛', '信', '安', '通', '海', '天', '瑞', '明', '润', '宏', '光', '金', '恒', '泰']

const DEFAULT_STOCKS = { status: null, reason: null, trade_date: null, poll_after: 15, count: null }

let clock = { fixedAt: null, setAt: 0, frozen: false }
let market = {}
let stocks = { ...DEFAULT_STOCKS }

function hashText (value) {
  let h = 2166136261
  for (const ch of String(value)) { h ^= ch.codePointAt(0); h = Math.imul(h, 16777619) >>> 0 }
  return h
}

const pad = (n) => String(n).padStart(2, '0')

// An instant as ISO 8601 in Beijing time with its offset, e.g. 2026-03-05T09:31:00+08:00.
function beijingIso (ms) {
  const d = new Date(ms + BEIJING_MS)
  return `${d.getUTCFullYear()}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())}T${pad(d.getUTCHours())}:${pad(d.getUTCMinutes())}:${pad(d.getUTCSeconds())}+08:00`
}

function beijingDate (ms) {
  return beijingIso(ms).slice(0, 10)
}

function serverNow (ctx) {
  if (clock.fixedAt === null) return ctx.now()
  return clock.frozen ? clock.fixedAt : clock.fixedAt + (ctx.now() - clock.setAt)
}

// Beijing midnight (as an instant) of the day of `ms`, and whether that day is a weekday.
function dayStart (ms) {
  return Math.floor((ms + BEIJING_MS) / DAY_MS) * DAY_MS - BEIJING_MS
}
const isWeekday = (start) => { const wd = new Date(start + BEIJING_MS).getUTCDay(); return wd >= 1 && wd <= 5 }
const BOUNDARIES = [[9, 0, 'preparing'], [9, 25, 'live'], [11, 30, 'lunch'], [13, 0, 'live'], [15, 0, 'closed']]

function lastTradingDay (ms) {
  let start = dayStart(ms)
  while (!isWeekday(start)) start -= DAY_MS
  return start
}

// The phase of the service's clock, its trading day and the next phase change.
export function marketClock (ms) {
  const start = dayStart(ms)
  if (isWeekday(start)) {
    const times = BOUNDARIES.map(([h, m, phase]) => ({ at: start + (h * 60 + m) * MINUTE_MS, phase }))
    let i = times.length - 1
    while (i >= 0 && ms < times[i].at) i--
    if (i >= 0 && i < times.length - 1) return { phase: times[i].phase, tradeDay: start, next: times[i + 1].at }
    if (i === times.length - 1) return { phase: 'closed', tradeDay: start, next: nextOpening(start + DAY_MS) }
  }
  return { phase: 'closed', tradeDay: lastTradingDay(start - DAY_MS), next: nextOpening(isWeekday(start) ? start : start + DAY_MS) }
}

function nextOpening (start) {
  let day = start
  while (!isWeekday(day)) day += DAY_MS
  return day + 9 * 60 * MINUTE_MS
}

const POLL_AFTER = { live: 15, lunch: 60, closed: 300, preparing: 10 }

function sectorNames (kind, count) {
  const base = kind === 'concept' ? CONCEPT : INDUSTRY
  if (!count) return base.map((name, i) => ({ code: 'BK' + String((kind === 'concept' ? 1000 : 400) + i * 7).padStart(4, '0'), name }))
  return Array.from({ length: count }, (_, i) => ({ code: 'BK' + (2000 + i), name: (base[i % base.length]) + (i >= base.length ? String(Math.floor(i / base.length) + 1) : '') }))
}

function round (n, d = 2) {
  return Math.round(n * 10 ** d) / 10 ** d
}

// The sector rows of one kind for a trading day, moving with the quote minute while trading.
function sectorRows (kind, tradeDay, tick, quotedAt, count) {
  return sectorNames(kind, count).map(({ code, name }) => {
    const r = seeded(hashText(`${kind}:${code}:${beijingDate(tradeDay)}:${tick}`))
    const size = Math.pow(10, 6 + r() * 3.6)
    const main = Math.round((r() - 0.45) * 2 * size)
    const superNet = Math.round(main * (0.35 + r() * 0.5))
    const medium = Math.round(-main * (0.3 + r() * 0.4))
    return {
      code,
      name,
      change_pct: round((r() - 0.45) * 8),
      main_net: main,
      super_net: superNet,
      large_net: main - superNet,
      medium_net: medium,
      small_net: -main - medium + Math.round((r() - 0.5) * size * 0.1),
      main_ratio: round((main / (size * 12)) * 100),
      quoted_at: beijingIso(quotedAt)
    }
  })
}

// The moment the rows were collected: the current minute while trading, 11:30 over lunch,
// 15:00 after the close.
function collectedAt (phase, now, tradeDay) {
  if (phase === 'live') return Math.floor(now / MINUTE_MS) * MINUTE_MS
  if (phase === 'lunch') return tradeDay + (11 * 60 + 30) * MINUTE_MS
  return tradeDay + 15 * 60 * MINUTE_MS
}

function overview (ctx, kind) {
  const now = serverNow(ctx)
  const state = marketClock(now)
  const phase = market.phase !== undefined ? market.phase : state.phase
  const at = collectedAt(phase, now, state.tradeDay)
  let rows = phase === 'preparing' ? [] : sectorRows(kind, state.tradeDay, at, at, market.sectors)
  if (market.rows === 'none') rows = []
  if (market.rows === 'labels') rows = rows.filter((row) => LABEL_NAMES.has(row.name))
  const next = market.next_transition_in_ms !== undefined ? now + Number(market.next_transition_in_ms) : state.next
  const data = {
    rows,
    phase,
    status: market.status !== undefined ? market.status : (rows.length ? 'fresh' : 'loading'),
    reason: market.reason !== undefined ? market.reason : null,
    trade_date: market.trade_date !== undefined ? market.trade_date : beijingDate(state.tradeDay),
    updated_at: rows.length ? beijingIso(at) : null,
    source: '东方财富板块资金流',
    source_total: rows.length + (kind === 'concept' ? 12 : 0),
    server_now: market.server_now !== undefined ? market.server_now : beijingIso(now),
    next_transition_at: market.next_transition_at !== undefined ? market.next_transition_at : beijingIso(next),
    poll_after: market.poll_after !== undefined ? market.poll_after : POLL_AFTER[phase] || 30
  }
  return data
}

const LABEL_NAMES = new Set(['沪深300', '中证500', 'MSCI中国', '上证50', '融资融券', '深股通', 'ST股', '机构重仓', '基金重仓', '昨日涨停', '2025年报预增', '大盘价值', '创业板50', 'HS300_', '富时罗素'])

function stockRows (code, tradeDay, tick, quotedAt) {
  const r = seeded(hashText(`stocks:${code}:${beijingDate(tradeDay)}:${tick}`))
  const count = stocks.count !== null ? stocks.count : 6 + Math.floor(r() * 15)
  const rows = Array.from({ length: count }, (_, i) => {
    const h = hashText(code + ':' + i)
    const symbol = String([600000, 0, 300000][h % 3] + (h % 9000) + 100 + i).padStart(6, '0')
    const name = STOCK_WORDS[h % 20] + STOCK_WORDS[(h >>> 5) % 20] + ['科技', '股份', '电子', '能源', '材料', '医药'][(h >>> 10) % 6]
    return { symbol, name, price: round(3 + r() * 180), change_pct: round((r() - 0.45) * 12), quoted_at: beijingIso(quotedAt - (i % 3) * 1000) }
  })
  return rows.sort((a, b) => b.change_pct - a.change_pct)
}

function sectorStocks (ctx, code, kind) {
  const now = serverNow(ctx)
  const state = marketClock(now)
  const phase = market.phase !== undefined ? market.phase : state.phase
  const known = sectorNames(kind, market.sectors).some((s) => s.code === code)
  if (!known) return fail('板块不存在')
  const at = collectedAt(phase, now, state.tradeDay)
  const status = stocks.status || (phase === 'preparing' ? 'preparing' : 'fresh')
  const rows = status === 'fresh' || status === 'stale' ? stockRows(code, state.tradeDay, at, at) : []
  return ok({
    board_code: code,
    kind,
    trade_date: stocks.trade_date || (market.trade_date !== undefined ? market.trade_date : beijingDate(state.tradeDay)),
    rows,
    status,
    reason: stocks.reason,
    poll_after: stocks.poll_after
  })
}

function readTime (value) {
  if (typeof value === 'number' && Number.isFinite(value)) return value
  const ms = Date.parse(String(value))
  return Number.isFinite(ms) ? ms : null
}

const MARKET_FIELDS = ['phase', 'status', 'reason', 'trade_date', 'server_now', 'next_transition_at', 'next_transition_in_ms', 'poll_after', 'rows', 'sectors']

export default {
  name: 'dailyFunds',

  reset () {
    clock = { fixedAt: null, setAt: 0, frozen: false }
    market = {}
    stocks = { ...DEFAULT_STOCKS }
  },

  routes: [
    {
      method: 'GET',
      path: '/api/daily-funds/overview',
      handler: (req, ctx) => {
        const kind = req.query.kind === 'concept' ? 'concept' : req.query.kind === 'industry' || req.query.kind === undefined ? 'industry' : null
        if (!kind) return fail('板块分类无效')
        return ok(overview(ctx, kind))
      }
    },
    {
      method: 'GET',
      path: '/api/daily-funds/sectors/:code/stocks',
      handler: (req, ctx) => sectorStocks(ctx, req.params.code, req.query.kind === 'concept' ? 'concept' : 'industry')
    }
  ],

  control: [
    {
      // { now: ISO text or ms, frozen? } sets the service's clock; { now: null } returns to the real one
      method: 'POST',
      path: '/clock',
      handler: (req, ctx) => {
        const b = req.fields
        if (b.now === null || b.now === undefined) clock = { fixedAt: null, setAt: 0, frozen: false }
        else {
          const at = readTime(b.now)
          if (at === null) return { status: 400, body: { ok: false, error: 'now unreadable' } }
          clock = { fixedAt: at, setAt: ctx.now(), frozen: !!b.frozen }
        }
        return { status: 200, body: { ok: true, server_now: beijingIso(serverNow(ctx)) } }
      }
    },
    {
      // replaces the overview's fixed fields (phase, status, reason, trade_date, server_now,
      // next_transition_at, next_transition_in_ms, poll_after, rows: "none" | "labels", sectors: N)
      method: 'POST',
      path: '/market',
      handler: (req) => {
        market = {}
        for (const key of MARKET_FIELDS) if (req.fields[key] !== undefined) market[key] = req.fields[key]
        if (market.sectors !== undefined) market.sectors = Math.max(1, Math.min(2000, Number(market.sectors) || 1))
        return { status: 200, body: { ok: true, market } }
      }
    },
    {
      // { status?, reason?, trade_date?, poll_after?, count? } of the constituent-stocks replies
      method: 'POST',
      path: '/stocks',
      handler: (req) => {
        stocks = { ...DEFAULT_STOCKS }
        for (const key of Object.keys(DEFAULT_STOCKS)) if (req.fields[key] !== undefined) stocks[key] = req.fields[key]
        return { status: 200, body: { ok: true, stocks } }
      }
    },
    {
      method: 'GET',
      path: '/state',
      handler: (req, ctx) => {
        const now = serverNow(ctx)
        const state = marketClock(now)
        return { status: 200, body: { server_now: beijingIso(now), phase: state.phase, trade_date: beijingDate(state.tradeDay), next_transition_at: beijingIso(state.next), market, stocks } }
      }
    }
  ]
}
