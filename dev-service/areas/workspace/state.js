// The workspace's state: how new analyses move on (the pace a test sets), the entitlements every
// user starts from, and each user's watchlist, entitlements and analysis history, created on the
// user's first call and dropped by `resetState`. A history read moves each open task on by one step.
import { buildResult, utcText } from './resultGenerator.js'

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
// the history a test gave every user ({ rows, history_bars, full_result }), or null for the sample
let historySeed = null
let users = new Map() // user id -> { watchlist, limits, history }
let nextTaskId = 1001

export function resetState () {
  pace = { ...DEFAULT_PACE }
  limitDefaults = { ...DEFAULT_LIMITS }
  historySeed = null
  users = new Map()
  nextTaskId = 1001
}

export const currentPace = () => pace
export const takeTaskId = () => nextTaskId++

export function numberOr (value, fallback) {
  const n = Number(value)
  return Number.isFinite(n) ? n : fallback
}

export function stateFor (ctx, user) {
  let state = users.get(user.id)
  if (!state) {
    const now = ctx.now()
    state = {
      watchlist: [
        { market: 'CNStock', symbol: '600519', name: '贵州茅台' },
        { market: 'HKStock', symbol: '00700', name: '腾讯控股' }
      ],
      limits: { ...limitDefaults },
      history: historySeed ? seededHistory(now, historySeed) : sampleHistory(now)
    }
    users.set(user.id, state)
  }
  return state
}

// Two older analyses, newest first: one kept in full, one whose full report the service did not keep.
function sampleHistory (now) {
  const kept = buildResult({ market: 'CNStock', symbol: '600519', timeframe: '1D', has_position: false }, now - 86400000, nextTaskId)
  const keptRow = rowFor(nextTaskId++, kept, 'completed', now - 86400000, true)
  const bare = buildResult({ market: 'HKStock', symbol: '00700', timeframe: '4H', has_position: false }, now - 2 * 86400000, nextTaskId)
  const bareRow = rowFor(nextTaskId++, bare, 'completed', now - 2 * 86400000, false)
  return [keptRow, bareRow]
}

// `rows` completed analyses, newest first, one hour apart, of the two sample instruments in turn,
// each result with `history_bars` candles and kept in full unless `full_result` is false.
function seededHistory (now, { rows, history_bars: bars, full_result: full }) {
  const instruments = [{ market: 'CNStock', symbol: '600519' }, { market: 'HKStock', symbol: '00700' }]
  const history = []
  for (let i = 0; i < rows; i++) {
    const at = now - (i + 1) * 3600000
    const result = buildResult({ ...instruments[i % 2], timeframe: '1D', has_position: false, history_bars: bars }, at, nextTaskId)
    history.push(rowFor(nextTaskId++, result, 'completed', at, full))
  }
  return history
}

// A history for every user, present and future (a test of long lists and long results).
export function setHistory (ctx, b) {
  historySeed = {
    rows: Math.max(0, Math.min(100, Math.floor(numberOr(b.rows, 2)))),
    history_bars: Math.max(20, Math.min(60000, Math.floor(numberOr(b.history_bars, 60)))),
    full_result: b.full_result === undefined ? true : !!b.full_result
  }
  for (const state of users.values()) state.history = seededHistory(ctx.now(), historySeed)
  return historySeed
}

export function rowFor (id, result, status, createdAt, keepFull) {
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

export function entitlementsOf (state) {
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
    is_vip: !!l.is_vip,
    ...(l.free_access !== undefined && l.free_access !== null ? { free_access: l.free_access } : {})
  }
}

// What a new run costs: a free run while the day's free runs last, then the overflow credits.
// Answers { charged } (and books the run), or { shortage } when the credits do not cover it.
export function chargeRun (l) {
  if (l.unlimited_ai) return { charged: 0 }
  if (l.used_today < l.daily_limit) {
    l.used_today++
    return { charged: 0 }
  }
  if (l.credits < l.overflow_credits) {
    return { shortage: { required: l.overflow_credits, current: l.credits, shortage: l.overflow_credits - l.credits } }
  }
  l.credits -= l.overflow_credits
  return { charged: l.overflow_credits }
}

// The status a task row shows now; each history read moves an open task on by one step.
export function advance (row) {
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

export function publicRow (row) {
  const out = {}
  for (const [k, v] of Object.entries(row)) if (!k.startsWith('_') && v !== undefined) out[k] = v
  return out
}

export function setPace (b) {
  if (b.pending_reads !== undefined) pace.pending_reads = Math.max(0, Math.floor(numberOr(b.pending_reads, 1)))
  if (b.processing_reads !== undefined) pace.processing_reads = Math.max(0, Math.floor(numberOr(b.processing_reads, 1)))
  if (b.outcome !== undefined) pace.outcome = ['completed', 'failed', 'never'].includes(b.outcome) ? b.outcome : 'completed'
  if (b.error_message !== undefined) pace.error_message = String(b.error_message)
  if (b.full_result !== undefined) pace.full_result = !!b.full_result
  if (b.sync !== undefined) pace.sync = !!b.sync
  if (b.history_bars !== undefined) pace.history_bars = Math.max(20, Math.min(60000, Math.floor(numberOr(b.history_bars, 60))))
  return pace
}

function applyLimits (target, b) {
  for (const key of Object.keys(DEFAULT_LIMITS)) {
    if (b[key] === undefined) continue
    target[key] = typeof DEFAULT_LIMITS[key] === 'boolean' ? !!b[key] : numberOr(b[key], target[key])
  }
  if (b.remaining_free !== undefined) target.used_today = Math.max(0, target.daily_limit - numberOr(b.remaining_free, 0))
  // the offer goes out as given, whatever its shape; null takes it away
  if (b.free_access !== undefined) target.free_access = b.free_access
}

// New entitlements for every user, present and future.
export function setEntitlements (b) {
  applyLimits(limitDefaults, b)
  for (const state of users.values()) applyLimits(state.limits, b)
  return limitDefaults
}

export function snapshot () {
  return {
    pace,
    users: [...users.entries()].map(([id, s]) => ({ id, watchlist: s.watchlist, limits: s.limits, history: s.history.map(publicRow) }))
  }
}
