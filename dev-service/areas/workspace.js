// The AI analysis workspace: market types and symbol search, the watchlist with its prices,
// the user's entitlements and the fast analysis with its history. An analysis is a task that
// moves pending -> processing -> completed (or failed) as the history is read, one step per
// read by default; a test sets the pace and the entitlements under /__dev__/workspace/.
import { json, ok, fail, httpError } from '../lib/reply.js'
import { withUser } from '../lib/sessions.js'
import { seeded } from '../lib/seeded.js'

const CATALOGUE = {
  CNStock: [
    ['600519', '贵州茅台', 'SH', 1688.0], ['000001', '平安银行', 'SZ', 11.32], ['300750', '宁德时代', 'SZ', 212.5],
    ['601318', '中国平安', 'SH', 48.76], ['000858', '五粮液', 'SZ', 142.3], ['600036', '招商银行', 'SH', 35.18],
    ['002594', '比亚迪', 'SZ', 265.4], ['601899', '紫金矿业', 'SH', 17.62]
  ],
  HKStock: [
    ['00700', '腾讯控股', 'HKEX', 386.4], ['09988', '阿里巴巴-W', 'HKEX', 82.15], ['03690', '美团-W', 'HKEX', 128.7],
    ['01810', '小米集团-W', 'HKEX', 18.94], ['00941', '中国移动', 'HKEX', 72.35]
  ],
  CNFutures: [
    ['AG0', '沪银主连', 'SHFE', 7456.0], ['AU0', '沪金主连', 'SHFE', 562.8], ['RB0', '螺纹钢主连', 'SHFE', 3286.0],
    ['IF0', '沪深300主连', 'CFFEX', 3642.2], ['CU0', '沪铜主连', 'SHFE', 76420.0], ['SC0', '原油主连', 'INE', 548.3]
  ]
}
const HOT = { CNStock: ['600519', '300750', '601318'], HKStock: ['00700', '09988', '03690'], CNFutures: ['AG0', 'AU0', 'RB0'] }
const MARKETS = ['CNStock', 'HKStock', 'CNFutures']
const ACCEPTED_MARKETS = [...MARKETS, 'USStock', 'Crypto', 'Forex', 'Futures']

const DEFAULT_PACE = { pending_reads: 1, processing_reads: 1, outcome: 'completed', error_message: '', full_result: true, sync: false, history_bars: 60 }
const DEFAULT_LIMITS = {
  is_vip: false,
  credits: 120,
  daily_limit: 3,
  used_today: 0,
  overflow_credits: 10,
  watchlist_limit: 5,
  unlimited_ai: false,
  unlimited_watchlist: false
}

let pace = { ...DEFAULT_PACE }
let limitDefaults = { ...DEFAULT_LIMITS }
let users = new Map() // user id -> { watchlist, limits, history }
let nextTaskId = 1001

function hashText (text) {
  let h = 2166136261
  for (const ch of String(text)) { h ^= ch.codePointAt(0); h = Math.imul(h, 16777619) >>> 0 }
  return h
}

const round = (n, d = 2) => Math.round(n * 10 ** d) / 10 ** d

function lookup (market, symbol) {
  const row = (CATALOGUE[market] || []).find((r) => r[0] === symbol)
  if (row) return { market, symbol: row[0], name: row[1], exchange: row[2], base: row[3] }
  const h = hashText(market + ':' + symbol)
  return { market, symbol, name: '', exchange: '', base: 5 + (h % 20000) / 100 }
}

function quoteOf (market, symbol) {
  const info = lookup(market, symbol)
  const h = hashText('quote:' + market + ':' + symbol)
  const changePercent = round(((h % 1001) - 500) / 100) // -5.00 .. +5.00
  const price = round(info.base * (1 + changePercent / 100), info.base >= 1000 ? 1 : 2)
  return { market, symbol, price, change: round(price - info.base, 3), changePercent }
}

function utcText (ms) {
  return new Date(ms).toISOString().slice(0, 19).replace('T', ' ')
}

function stateFor (ctx, user) {
  let state = users.get(user.id)
  if (!state) {
    const now = ctx.now()
    state = {
      watchlist: [
        { market: 'CNStock', symbol: '600519', name: '贵州茅台' },
        { market: 'HKStock', symbol: '00700', name: '腾讯控股' }
      ],
      limits: { ...limitDefaults },
      history: []
    }
    // two older analyses: one kept in full, one whose full report the service did not keep
    const kept = buildResult({ market: 'CNStock', symbol: '600519', timeframe: '1D', has_position: false }, now - 86400000, nextTaskId)
    state.history.push(rowFor(nextTaskId++, kept, 'completed', now - 86400000, true))
    const bare = buildResult({ market: 'HKStock', symbol: '00700', timeframe: '4H', has_position: false }, now - 2 * 86400000, nextTaskId)
    state.history.push(rowFor(nextTaskId++, bare, 'completed', now - 2 * 86400000, false))
    state.history.reverse()
    users.set(user.id, state)
  }
  return state
}

function rowFor (id, result, status, createdAt, keepFull) {
  return {
    id,
    market: result.market,
    symbol: result.symbol,
    timeframe: result.timeframe,
    status,
    decision: result.decision,
    confidence: result.confidence,
    price: result.market_data.current_price,
    summary: result.summary,
    full_result: keepFull ? result : undefined,
    error_message: '',
    created_at: utcText(createdAt),
    scores: result.scores,
    reasons: result.reasons,
    indicators: result.indicators,
    _result: result,
    _createdAt: createdAt,
    _reads: 0
  }
}

function entitlementsOf (state) {
  const l = state.limits
  const remainingFree = Math.max(0, l.daily_limit - l.used_today)
  return {
    watchlist: {
      unlimited: !!l.unlimited_watchlist,
      count: state.watchlist.length,
      limit: l.watchlist_limit,
      remaining: l.watchlist_limit - state.watchlist.length
    },
    ai_analysis: {
      unlimited: !!l.unlimited_ai,
      used_today: l.used_today,
      daily_limit: l.daily_limit,
      remaining_free: remainingFree,
      overflow_credits: l.overflow_credits
    },
    credits: l.credits,
    is_vip: !!l.is_vip
  }
}

const DECISIONS = ['BUY', 'SELL', 'HOLD', 'WAIT']
const SIGNALS = ['bullish', 'bearish', 'neutral', 'overbought', 'oversold']
const TRENDS = ['uptrend', 'downtrend', 'sideways', 'golden_cross', 'death_cross']
const TF_SECONDS = { '1H': 3600, '4H': 14400, '1D': 86400, '1W': 604800 }

// A complete, plausible analysis result; the same request at the same time gives the same record.
function buildResult (request, at, memoryId) {
  const market = request.market
  const symbol = String(request.symbol || '')
  const timeframe = TF_SECONDS[request.timeframe] ? request.timeframe : '1D'
  const info = lookup(market, symbol)
  const quote = quoteOf(market, symbol)
  const rnd = seeded(hashText(market + symbol + timeframe) ^ Math.floor(at / 60000))
  const price = quote.price
  const decision = DECISIONS[Math.floor(rnd() * DECISIONS.length)]
  const confidence = 55 + Math.floor(rnd() * 36)
  const atr = round(price * (0.012 + rnd() * 0.02), 4)
  const pick = (list) => list[Math.floor(rnd() * list.length)]
  const scores = {
    technical: 40 + Math.floor(rnd() * 50),
    fundamental: 40 + Math.floor(rnd() * 50),
    sentiment: 35 + Math.floor(rnd() * 55)
  }
  scores.overall = Math.round((scores.technical + scores.fundamental + scores.sentiment) / 3)
  const long = decision !== 'SELL'
  const holding = request.has_position === true
  const cost = holding ? Number(request.holding_cost) : null
  const tradingPlan = holding
    ? {
        mode: 'position_management',
        action: decision === 'SELL' ? 'reduce_or_exit' : decision === 'BUY' ? 'consider_add' : 'hold_and_monitor',
        cost_basis: cost,
        entry_price: price,
        stop_loss: round(Math.min(price, cost || price) - 2 * atr),
        take_profit: round(price + 3 * atr),
        add_on_zone: { low: round(price - 1.5 * atr), high: round(price - 0.5 * atr), basis: 'atr' },
        basis: { entry: 'last_close', stop: 'atr_2x', target: 'resistance' }
      }
    : {
        mode: 'entry',
        action: decision === 'WAIT' ? 'wait_for_setup' : undefined,
        entry_zone: { low: round(price - 0.5 * atr), high: round(price + 0.2 * atr) },
        entry_price: price,
        stop_loss: round(long ? price - 2 * atr : price + 2 * atr),
        take_profit: round(long ? price + 3 * atr : price - 3 * atr),
        basis: { entry: 'last_close', stop: 'atr_2x', target: long ? 'resistance' : 'support' },
        risk_reward_ratio: 1.5
      }
  const bars = request.history_bars || 60
  const step = TF_SECONDS[timeframe]
  const asOfSec = Math.floor(at / 1000)
  const history = []
  let close = price * (1 - quote.changePercent / 100) * (0.94 + rnd() * 0.06)
  for (let i = bars - 1; i >= 0; i--) {
    const open = close
    close = i === 0 ? price : round(open * (1 + (rnd() - 0.48) * 0.03), 4)
    const high = round(Math.max(open, close) * (1 + rnd() * 0.01), 4)
    const low = round(Math.min(open, close) * (1 - rnd() * 0.01), 4)
    history.push({ time: asOfSec - i * step, open: round(open, 4), high, low, close: round(close, 4) })
  }
  const horizon = 10
  const drift = decision === 'BUY' ? 0.004 : decision === 'SELL' ? -0.004 : 0
  const forecast = []
  let last = price
  for (let s = 1; s <= horizon; s++) {
    const open = last
    last = round(open * (1 + drift + (rnd() - 0.5) * 0.006), 4)
    forecast.push({ step: s, open, high: round(Math.max(open, last) + atr * 0.3, 4), low: round(Math.min(open, last) - atr * 0.3, 4), close: last })
  }
  const ma = (n) => round(history.slice(-n).reduce((a, c) => a + c.close, 0) / n)
  const outlook = () => ({ trend: pick(['BUY', 'SELL', 'HOLD']), score: round(rnd() * 2 - 1, 2), strength: pick(['weak', 'moderate', 'strong']) })
  const name = info.name || symbol
  const result = {
    symbol,
    symbol_name: info.name,
    market,
    timeframe,
    analyzed_at: utcText(at),
    decision,
    confidence,
    summary: `${name}（${symbol}）${timeframe} 周期：技术面${scores.technical >= 60 ? '偏强' : '中性'}，资金面${scores.sentiment >= 60 ? '积极' : '谨慎'}，综合评分 ${scores.overall}，建议 ${decision}。`,
    market_data: { current_price: price, change_24h: quote.changePercent },
    trading_plan: tradingPlan,
    position_context: holding ? { has_position: true, holding_cost: cost } : { has_position: false },
    scores,
    consensus: { consensus_decision: decision, consensus_score: round(rnd() * 2 - 1, 1), agreement_ratio: round(0.5 + rnd() * 0.5, 2) },
    trend_outlook: { next_24h: outlook(), next_3d: outlook(), next_1w: outlook(), next_1m: outlook() },
    trend_outlook_summary: '短期维持区间震荡，中期方向取决于量能能否放大。',
    changes_from_last: {
      price_change_pct: 'first analysis',
      time_since_last_text: '',
      technical_shift: '',
      news_impact: '',
      reason_if_unchanged: '',
      decision_changed: false
    },
    detailed_analysis: {
      technical: `均线 MA5/MA10/MA20 为 ${ma(5)}/${ma(10)}/${ma(20)}，价格位于布林中轨${price >= ma(20) ? '上方' : '下方'}。`,
      fundamental: '业绩预期稳定，估值处于近五年中位附近。',
      sentiment: '市场情绪中性偏暖，成交量与 20 日均量基本持平。'
    },
    reasons: ['均线结构' + (price >= ma(20) ? '多头排列' : '空头排列'), 'MACD 柱体' + (drift >= 0 ? '翻红' : '走弱'), '成交量温和变化'],
    risks: ['大盘系统性回调', '政策与宏观数据不及预期'],
    indicators: {
      rsi: { value: round(30 + rnd() * 40, 1), signal: pick(SIGNALS) },
      macd: { value: round((rnd() - 0.5) * atr, 4), signal_line: round((rnd() - 0.5) * atr, 4), histogram: round((rnd() - 0.5) * atr * 0.5, 4), signal: pick(SIGNALS), trend: pick(TRENDS) },
      moving_averages: { ma5: ma(5), ma10: ma(10), ma20: ma(20), trend: pick(TRENDS) },
      bollinger: { BB_upper: round(ma(20) + 2 * atr), BB_middle: ma(20), BB_lower: round(ma(20) - 2 * atr), BB_width: round((4 * atr / ma(20)) * 100, 2) },
      levels: {
        support: round(price - 2 * atr), resistance: round(price + 2 * atr), pivot: price,
        s1: round(price - atr), r1: round(price + atr), s2: round(price - 2.5 * atr), r2: round(price + 2.5 * atr),
        swing_high: round(Math.max(...history.map((c) => c.high))), swing_low: round(Math.min(...history.map((c) => c.low)))
      },
      volatility: { atr, pct: round((atr / price) * 100, 2), level: atr / price > 0.025 ? 'high' : atr / price > 0.015 ? 'medium' : 'low' },
      price_position: round(rnd() * 100, 1),
      volume_ratio: round(0.6 + rnd() * 1.2, 2),
      trading_levels: { risk_reward_ratio: 1.5 },
      current_price: price
    },
    quant_forecast: {
      status: 'ready',
      timeframe,
      horizon_bars: horizon,
      as_of: at,
      anchor_price: price,
      history,
      forecast,
      summary: {
        direction: drift > 0 ? 'up' : drift < 0 ? 'down' : 'sideways',
        target_close: last,
        change_pct: round(((last - price) / price) * 100, 2),
        swing_pct: round(((Math.max(...forecast.map((c) => c.high)) - Math.min(...forecast.map((c) => c.low))) / price) * 100, 2)
      },
      scenario: { source: 'report_decision', kind: drift > 0 ? 'bullish' : drift < 0 ? 'bearish' : 'neutral', report_decision: decision },
      drivers: [
        { key: 'ma', contribution: round(rnd() - 0.5, 3) },
        { key: 'macd', contribution: round(rnd() - 0.5, 3) },
        { key: 'bollinger', contribution: round(rnd() - 0.5, 3) },
        { key: 'levels', contribution: round(rnd() - 0.5, 3) }
      ],
      parameters: { atr }
    },
    memory_id: memoryId,
    analysis_time_ms: 4000 + Math.floor(rnd() * 8000)
  }
  if (result.trading_plan.action === undefined) delete result.trading_plan.action
  if (String(market).toLowerCase() === 'crypto') {
    result.crypto_factors = {
      volume_24h: round(1e9 + rnd() * 1e10, 0),
      volume_change_24h: round((rnd() - 0.5) * 40, 2),
      funding_rate: round((rnd() - 0.5) * 0.05, 4),
      open_interest: round(1e9 + rnd() * 5e9, 0),
      open_interest_change_24h: round((rnd() - 0.5) * 20, 2),
      long_short_ratio: round(0.7 + rnd() * 0.8, 2),
      exchange_netflow: round((rnd() - 0.5) * 1e8, 0),
      stablecoin_netflow: round((rnd() - 0.5) * 1e8, 0),
      signals: { derivatives_bias: pick(['bullish', 'bearish', 'neutral']), flow_bias: pick(['bullish', 'bearish', 'neutral']), squeeze_risk: pick(['high', 'medium', 'low']) }
    }
    result.crypto_factor_score = round((rnd() - 0.5) * 2, 2)
    result.crypto_factor_summary = '衍生品与链上资金流向中性。'
  }
  return result
}

// What changed since the user's previous analysis of the same instrument, as the service words it.
function changesSince (prev, cur, prevAt, at) {
  const pct = (a, b) => (a ? round(((b - a) / a) * 100, 2) : 0)
  const signed = (n) => (n > 0 ? '+' : '') + n
  const hours = Math.max(0, Math.round((at - prevAt) / 3600000))
  const scoresDelta = {}
  for (const k of ['technical', 'fundamental', 'sentiment', 'overall']) {
    scoresDelta[k] = { previous: prev.scores[k], current: cur.scores[k], delta: cur.scores[k] - prev.scores[k] }
  }
  const planDelta = {}
  for (const k of ['entry_price', 'stop_loss', 'take_profit']) {
    const a = prev.trading_plan[k]
    const b = cur.trading_plan[k]
    if (typeof a === 'number' && typeof b === 'number') planDelta[k] = { previous: a, current: b, delta_pct: pct(a, b) }
  }
  const size = (r) => (r.decision === 'BUY' ? 20 : r.decision === 'SELL' ? 0 : 10)
  planDelta.position_size_pct = { previous: size(prev), current: size(cur), delta: size(cur) - size(prev) }
  const kept = cur.reasons.filter((x) => prev.reasons.includes(x)).length
  const regime = (r) => (r.indicators.moving_averages.trend === 'sideways' ? 'ranging' : 'trending')
  const changed = prev.decision !== cur.decision
  const priceDelta = pct(prev.market_data.current_price, cur.market_data.current_price)
  return {
    price_change_pct: signed(priceDelta) + '%',
    time_since_last_text: hours < 24 ? hours + 'h' : Math.floor(hours / 24) + 'd ' + (hours % 24) + 'h',
    technical_shift: `技术评分 ${prev.scores.technical} → ${cur.scores.technical}，RSI ${prev.indicators.rsi.value} → ${cur.indicators.rsi.value}。`,
    news_impact: '期间无重大公告，消息面影响有限。',
    reason_if_unchanged: changed ? '' : `结论维持 ${cur.decision}：核心技术结构未发生变化。`,
    decision_changed: changed,
    scores_delta: scoresDelta,
    confidence_delta: { previous: prev.confidence, current: cur.confidence, delta: cur.confidence - prev.confidence },
    trading_plan_delta: planDelta,
    reasons_overlap: {
      overlap_ratio: round(kept / Math.max(1, cur.reasons.length), 2),
      new_count: cur.reasons.length - kept,
      resolved_count: prev.reasons.length - kept,
      unchanged_count: kept,
      total_current: cur.reasons.length
    },
    risks_evolution: { new_count: 0, resolved_count: 0, persistent_count: cur.risks.length },
    macro_shift: [
      { key: 'usd_cny', label: 'USD/CNY', has_previous: true, direction_flipped: false, delta_pct: round(priceDelta / 10, 2), prev_direction: 'up', cur_direction: 'up' },
      { key: 'csi300', label: 'CSI 300', has_previous: true, direction_flipped: priceDelta < 0, delta_pct: round(priceDelta / 2, 2), prev_direction: 'up', cur_direction: priceDelta < 0 ? 'down' : 'up' }
    ],
    regime_change: { previous: regime(prev), current: regime(cur), changed: regime(prev) !== regime(cur) }
  }
}

// The status a task row shows now; each history read moves an open task on by one step.
function advance (row) {
  if (row.status === 'completed' || row.status === 'failed' || !row._pace) return
  row._reads++
  const p = row._pace
  if (row._reads <= p.pending_reads) row.status = 'pending'
  else if (row._reads <= p.pending_reads + p.processing_reads) row.status = 'processing'
  else if (p.outcome === 'failed') { row.status = 'failed'; row.error_message = p.error_message || '行情数据获取失败，请稍后重试' } else if (p.outcome === 'completed') {
    row.status = 'completed'
    if (p.full_result) row.full_result = row._result
  } else row.status = 'processing'
}

function publicRow (row) {
  const out = {}
  for (const [k, v] of Object.entries(row)) if (!k.startsWith('_') && v !== undefined) out[k] = v
  return out
}

// A handler of the signed-in user's workspace.
function withState (handler) {
  return withUser((req, ctx, user) => handler(req, stateFor(ctx, user), ctx))
}

function numberOr (value, fallback) {
  const n = Number(value)
  return Number.isFinite(n) ? n : fallback
}

function applyLimits (target, b) {
  for (const key of Object.keys(DEFAULT_LIMITS)) {
    if (b[key] === undefined) continue
    target[key] = typeof DEFAULT_LIMITS[key] === 'boolean' ? !!b[key] : numberOr(b[key], target[key])
  }
  if (b.remaining_free !== undefined) target.used_today = Math.max(0, target.daily_limit - numberOr(b.remaining_free, 0))
}

export default {
  name: 'workspace',

  reset () {
    pace = { ...DEFAULT_PACE }
    limitDefaults = { ...DEFAULT_LIMITS }
    users = new Map()
    nextTaskId = 1001
  },

  routes: [
    {
      method: 'GET',
      path: '/api/market/types',
      handler: () => ok(MARKETS.map((value) => ({ value, i18nKey: 'dashboard.analysis.market.' + value })))
    },
    {
      method: 'GET',
      path: '/api/market/symbols/search',
      handler: (req) => {
        const market = req.query.market
        const keyword = String(req.query.keyword || '').trim().toLowerCase()
        const limit = Math.max(1, Math.min(50, numberOr(req.query.limit, 20)))
        if (!keyword) return ok([])
        const found = (CATALOGUE[market] || [])
          .filter((r) => r[0].toLowerCase().includes(keyword) || r[1].toLowerCase().includes(keyword))
          .slice(0, limit)
          .map((r) => ({ market, symbol: r[0], name: r[1], exchange: r[2] }))
        return ok(found)
      }
    },
    {
      method: 'GET',
      path: '/api/market/symbols/hot',
      handler: (req) => {
        const market = req.query.market
        const limit = Math.max(1, Math.min(10, numberOr(req.query.limit, 3)))
        return ok((HOT[market] || []).slice(0, limit).map((s) => {
          const info = lookup(market, s)
          return { market, symbol: s, name: info.name, exchange: info.exchange }
        }))
      }
    },
    {
      method: 'GET',
      path: '/api/market/watchlist/get',
      handler: withState((req, state) => ok(state.watchlist.map((w) => ({ ...w }))))
    },
    {
      method: 'POST',
      path: '/api/market/watchlist/add',
      handler: withState((req, state) => {
        const b = req.fields
        const market = String(b.market || '')
        const symbol = String(b.symbol || '').trim().toUpperCase()
        if (!ACCEPTED_MARKETS.includes(market) || !symbol || symbol.length > 20 || !/^[A-Z0-9.\-/]+$/.test(symbol)) {
          return fail('标的代码或市场无效')
        }
        const list = state.watchlist
        if (list.some((w) => w.market === market && w.symbol === symbol)) return fail('该标的已在自选中')
        const limits = state.limits
        if (!limits.unlimited_watchlist && list.length >= limits.watchlist_limit) {
          return fail('自选股已达上限', 0, { error_code: 'watchlist_limit_reached', limit: limits.watchlist_limit })
        }
        const name = String(b.name || '').trim() || lookup(market, symbol).name
        list.push({ market, symbol, name })
        return ok({ market, symbol, name }, '添加成功')
      })
    },
    {
      method: 'POST',
      path: '/api/market/watchlist/remove',
      handler: withState((req, state) => {
        const b = req.fields
        const before = state.watchlist.length
        state.watchlist = state.watchlist.filter((w) => !(w.market === b.market && w.symbol === b.symbol))
        if (state.watchlist.length === before) return fail('自选中没有该标的')
        return ok(null, '移除成功')
      })
    },
    {
      method: 'GET',
      path: '/api/market/watchlist/prices',
      handler: withState((req, state) => {
        let pairs
        try { pairs = JSON.parse(req.query.watchlist || '[]') } catch (e) { return fail('watchlist 参数无效') }
        if (!Array.isArray(pairs)) return fail('watchlist 参数无效')
        return ok(pairs.slice(0, 100).filter((p) => p && p.market && p.symbol).map((p) => quoteOf(String(p.market), String(p.symbol))))
      })
    },
    {
      method: 'GET',
      path: '/api/entitlements/summary',
      handler: withState((req, state) => ok(entitlementsOf(state)))
    },
    {
      method: 'POST',
      path: '/api/fast-analysis/analyze',
      handler: withState((req, state, ctx) => {
        const b = req.fields
        const market = String(b.market || '')
        const symbol = String(b.symbol || '')
        if (!ACCEPTED_MARKETS.includes(market) || !symbol) return httpError(400, '缺少市场或标的代码')
        if (state.history.some((r) => r.market === market && r.symbol === symbol && (r.status === 'pending' || r.status === 'processing'))) {
          return httpError(429, '该标的已有分析正在进行', { in_progress: true })
        }
        const l = state.limits
        let charged = 0
        if (!l.unlimited_ai && l.used_today >= l.daily_limit) {
          // the free runs are used up: each further run costs credits
          if (l.credits < l.overflow_credits) {
            return httpError(400, 'Insufficient credits', { required: l.overflow_credits, current: l.credits, shortage: l.overflow_credits - l.credits })
          }
          charged = l.overflow_credits
          l.credits -= charged
        } else if (!l.unlimited_ai) {
          l.used_today++
        }
        const now = ctx.now()
        const id = nextTaskId++
        const result = buildResult({ ...b, market, symbol, history_bars: pace.history_bars }, now, id)
        const previous = state.history.find((r) => r.market === market && r.symbol === symbol && r.status === 'completed')
        if (previous) result.changes_from_last = changesSince(previous._result, result, previous._createdAt, now)
        if (pace.sync) {
          state.history.unshift(rowFor(id, result, 'completed', now, true))
          return ok({ ...result, credits_charged: charged, remaining_credits: l.credits })
        }
        const row = rowFor(id, result, 'pending', now, false)
        row._pace = { ...pace }
        state.history.unshift(row)
        return ok({ status: 'processing', task_id: id, remaining_credits: l.credits })
      })
    },
    {
      method: 'GET',
      path: '/api/fast-analysis/history/all',
      handler: withState((req, state) => {
        const page = Math.max(1, Math.floor(numberOr(req.query.page, 1)))
        const size = Math.max(1, Math.min(100, Math.floor(numberOr(req.query.pagesize, 20))))
        const rows = state.history
        for (const row of rows) advance(row)
        return ok({ list: rows.slice((page - 1) * size, page * size).map(publicRow), total: rows.length })
      })
    },
    {
      method: 'DELETE',
      path: '/api/fast-analysis/history/:id',
      handler: withState((req, state) => {
        const id = Number(req.params.id)
        const before = state.history.length
        state.history = state.history.filter((r) => r.id !== id)
        if (state.history.length === before) return fail('记录不存在')
        return ok(null, '删除成功')
      })
    },
    {
      method: 'POST',
      path: '/api/fast-analysis/feedback',
      handler: withUser(() => ok(null, '感谢反馈'))
    },
    {
      method: 'GET',
      path: '/api/fast-analysis/performance',
      handler: withState((req, state) => {
        const rows = state.history.filter((r) => r.market === req.query.market && r.symbol === req.query.symbol && r.status === 'completed')
        if (!rows.length) return ok({ total_analyses: 0, accuracy_rate: null, avg_confidence: null, avg_return: null })
        const h = hashText(req.query.market + ':' + req.query.symbol)
        return ok({
          total_analyses: rows.length,
          accuracy_rate: 50 + (h % 30),
          avg_confidence: Math.round(rows.reduce((a, r) => a + r.confidence, 0) / rows.length),
          avg_return: round(((h % 900) - 300) / 100)
        })
      })
    }
  ],

  // Test control: /__dev__/workspace/...
  control: [
    {
      method: 'POST',
      path: '/pace',
      handler: (req) => {
        const b = req.fields
        if (b.pending_reads !== undefined) pace.pending_reads = Math.max(0, Math.floor(numberOr(b.pending_reads, 1)))
        if (b.processing_reads !== undefined) pace.processing_reads = Math.max(0, Math.floor(numberOr(b.processing_reads, 1)))
        if (b.outcome !== undefined) pace.outcome = ['completed', 'failed', 'never'].includes(b.outcome) ? b.outcome : 'completed'
        if (b.error_message !== undefined) pace.error_message = String(b.error_message)
        if (b.full_result !== undefined) pace.full_result = !!b.full_result
        if (b.sync !== undefined) pace.sync = !!b.sync
        if (b.history_bars !== undefined) pace.history_bars = Math.max(20, Math.min(60000, Math.floor(numberOr(b.history_bars, 60))))
        return json(200, { ok: true, pace })
      }
    },
    {
      method: 'POST',
      path: '/entitlements',
      handler: (req) => {
        const b = req.fields
        applyLimits(limitDefaults, b)
        for (const state of users.values()) applyLimits(state.limits, b)
        return json(200, { ok: true, limits: limitDefaults })
      }
    },
    {
      method: 'GET',
      path: '/state',
      handler: () => json(200, {
        pace,
        users: [...users.entries()].map(([id, s]) => ({ id, watchlist: s.watchlist, limits: s.limits, history: s.history.map(publicRow) }))
      })
    }
  ]
}
