// The workspace's routes: market types and symbol search, the watchlist with its prices, the
// entitlements, and the fast analysis with its history; and the test control under
// /__dev__/workspace/ (the pace of new analyses, the entitlements, the state).
import { json, ok, fail, httpError } from '../../lib/reply.js'
import { withUser } from '../../lib/sessions.js'
import { hashText } from '../../lib/seeded.js'
import { ACCEPTED_MARKETS, hotSymbols, lookup, marketTypes, quoteOf, round, searchSymbols } from './catalogue.js'
import { buildResult, changesSince } from './resultGenerator.js'
import {
  advance, chargeRun, currentPace, entitlementsOf, numberOr, publicRow, rowFor, setEntitlements, setHistory, setPace,
  snapshot, stateFor, takeTaskId
} from './state.js'

// A handler of the signed-in user's workspace.
function withState (handler) {
  return withUser((req, ctx, user) => handler(req, stateFor(ctx, user), ctx))
}

export const routes = [
  {
    method: 'GET',
    path: '/api/market/types',
    handler: () => ok(marketTypes())
  },
  {
    method: 'GET',
    path: '/api/market/symbols/search',
    handler: (req) => {
      const limit = Math.max(1, Math.min(50, numberOr(req.query.limit, 20)))
      return ok(searchSymbols(req.query.market, req.query.keyword, limit))
    }
  },
  {
    method: 'GET',
    path: '/api/market/symbols/hot',
    handler: (req) => {
      const limit = Math.max(1, Math.min(10, numberOr(req.query.limit, 3)))
      return ok(hotSymbols(req.query.market, limit))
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
      const { charged, shortage } = chargeRun(l)
      if (shortage) return httpError(400, 'Insufficient credits', shortage)
      const pace = currentPace()
      const now = ctx.now()
      const id = takeTaskId()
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
]

// Test control: /__dev__/workspace/...
export const control = [
  {
    method: 'POST',
    path: '/pace',
    handler: (req) => json(200, { ok: true, pace: setPace(req.fields) })
  },
  {
    method: 'POST',
    path: '/entitlements',
    handler: (req) => json(200, { ok: true, limits: setEntitlements(req.fields) })
  },
  {
    method: 'POST',
    path: '/history',
    handler: (req, ctx) => json(200, { ok: true, history: setHistory(ctx, req.fields) })
  },
  {
    method: 'GET',
    path: '/state',
    handler: () => json(200, snapshot())
  }
]
