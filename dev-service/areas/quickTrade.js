// Quick trade on a stored crypto account: balances, the positions of a pair, the recent quick
// trades, placing an order and closing a position, plus the last price and the pair search of
// the Crypto market. Fills are immediate at the pair's sample price. A test scripts refusals
// with `error_hint`, a balance error and how many reads a new position stays hidden under
// /__dev__/quickTrade/.
import { json, ok, fail } from '../lib/reply.js'
import { withUser } from '../lib/sessions.js'
import { findAccount } from './_trading.js'

const PAIRS = [
  ['BTC/USDT', 'Bitcoin', 65432.1], ['ETH/USDT', 'Ethereum', 3456.78], ['SOL/USDT', 'Solana', 145.32],
  ['BNB/USDT', 'BNB', 578.4], ['XRP/USDT', 'XRP', 0.5234], ['DOGE/USDT', 'Dogecoin', 0.12345],
  ['ADA/USDT', 'Cardano', 0.4521], ['TON/USDT', 'Toncoin', 6.782], ['LINK/USDT', 'Chainlink', 14.56],
  ['AVAX/USDT', 'Avalanche', 28.91]
]
const START_BALANCE = { swap: 1234.56, spot: 523.4 }
const ACTIONS = ['place-order', 'close-position']
const HINT_PREFIX = 'quickTrade.errorHints.'

let users = new Map() // user id -> { balances: Map(credential id -> { swap, spot }), positions: Map, trades, nextTrade }
let refusals = [] // { action, status, body, times }
let balanceError = null // { error, error_hint_key, request_ip, swap_error, spot_error }
let hiddenReads = 0 // position reads that still miss a position just opened
let pendingHidden = new Map() // position key -> reads left

const round = (n, d = 2) => Math.round(n * 10 ** d) / 10 ** d
const num = (v) => (Number.isFinite(Number(v)) ? Number(v) : NaN)

function hashText (text) {
  let h = 2166136261
  for (const ch of String(text)) { h ^= ch.codePointAt(0); h = Math.imul(h, 16777619) >>> 0 }
  return h
}

export function pairPrice (symbol) {
  const row = PAIRS.find((p) => p[0] === symbol)
  if (row) return row[2]
  return round(1 + (hashText(symbol) % 100000) / 100, 2)
}

function utcText (ms) {
  return new Date(ms).toISOString().slice(0, 19).replace('T', ' ')
}

function stateOf (user) {
  let state = users.get(user.id)
  if (!state) {
    state = { balances: new Map(), positions: new Map(), trades: [], nextTrade: 1 }
    users.set(user.id, state)
  }
  return state
}

function balanceOf (state, credentialId) {
  const key = String(credentialId)
  if (!state.balances.has(key)) state.balances.set(key, { ...START_BALANCE })
  return state.balances.get(key)
}

const positionKey = (credentialId, symbol, marketType) => [credentialId, symbol, marketType].join('|')

// An account the panel trades on: stored, and not a broker reached through a local program.
function tradingAccount (user, id) {
  const account = findAccount(user, id)
  return account && !['ibkr', 'mt5'].includes(account.exchange_id) ? account : null
}

const refusal = (msg, hint) => json(200, { code: 0, msg, data: null, error_hint: HINT_PREFIX + hint })

function scriptedRefusal (action) {
  const i = refusals.findIndex((r) => r.action === action)
  if (i < 0) return null
  const r = refusals[i]
  if (r.times > 0 && --r.times === 0) refusals.splice(i, 1)
  return json(r.status, r.body)
}

function addTrade (ctx, state, fields) {
  const trade = { id: state.nextTrade++, status: 'filled', created_at: utcText(ctx.now()), ...fields }
  state.trades.unshift(trade)
  return trade
}

function placeOrder (req, ctx, user) {
  const scripted = scriptedRefusal('place-order')
  if (scripted) return scripted
  const b = req.fields
  const account = tradingAccount(user, b.credential_id)
  if (!account) return fail('交易所账户不存在')
  const symbol = String(b.symbol || '')
  const marketType = b.market_type === 'spot' ? 'spot' : 'swap'
  const side = b.side === 'sell' ? 'sell' : b.side === 'buy' ? 'buy' : ''
  const amount = num(b.amount)
  if (!symbol || !side) return fail('交易对或方向无效')
  if (marketType === 'spot' && side === 'sell') return refusal('现货不支持做空', 'positionConflict')
  if (!(amount > 0)) return refusal('下单金额无效', 'invalidSize')
  const market = pairPrice(symbol)
  let price = market
  if (b.order_type === 'limit') {
    price = num(b.price)
    if (!(price > 0) || Math.abs(price - market) / market > 0.5) return refusal('限价价格无效', 'invalidPrice')
  }
  const leverage = marketType === 'spot' ? 1 : Math.round(num(b.leverage))
  if (!(leverage >= 1 && leverage <= 125)) return fail('杠杆倍数无效')
  const state = stateOf(user)
  const balance = balanceOf(state, account.id)
  const margin = round(amount / leverage)
  if (margin > balance[marketType]) return refusal('可用保证金不足', 'insufficientBalance')
  balance[marketType] = round(balance[marketType] - margin)

  const key = positionKey(account.id, symbol, marketType)
  const list = state.positions.get(key) || []
  const posSide = side === 'buy' ? 'long' : 'short'
  const size = amount * leverage / price
  const held = list.find((p) => p.side === posSide)
  if (held) {
    const total = held.size + size
    held.entry_price = (held.entry_price * held.size + price * size) / total
    held.size = total
    held.margin += margin
  } else {
    list.push({ side: posSide, size, entry_price: price, leverage, margin })
  }
  state.positions.set(key, list)
  if (hiddenReads > 0 && !held) pendingHidden.set(key, hiddenReads)
  const trade = addTrade(ctx, state, { side, symbol, amount: round(amount), market_type: marketType })
  return ok({ order_id: 'qt-' + trade.id, trade_id: trade.id, symbol, side, filled_price: price }, '下单成功')
}

function publicPosition (p, mark) {
  const sign = p.side === 'long' ? 1 : -1
  return {
    side: p.side,
    size: String(round(p.size, 6)),
    entry_price: round(p.entry_price, 6),
    mark_price: mark,
    leverage: p.leverage,
    unrealized_pnl: round((mark - p.entry_price) * p.size * sign, 2)
  }
}

function closePosition (req, ctx, user) {
  const scripted = scriptedRefusal('close-position')
  if (scripted) return scripted
  const b = req.fields
  const account = tradingAccount(user, b.credential_id)
  if (!account) return fail('交易所账户不存在')
  const symbol = String(b.symbol || '')
  const marketType = b.market_type === 'spot' ? 'spot' : 'swap'
  const side = String(b.position_side || '').toLowerCase()
  const state = stateOf(user)
  const key = positionKey(account.id, symbol, marketType)
  const list = state.positions.get(key) || []
  const held = list.find((p) => p.side === side)
  if (!held) return refusal('当前无可平仓位', 'positionConflict')
  const mark = pairPrice(symbol)
  const pnl = publicPosition(held, mark).unrealized_pnl
  balanceOf(state, account.id)[marketType] = round(balanceOf(state, account.id)[marketType] + held.margin + pnl)
  state.positions.set(key, list.filter((p) => p !== held))
  addTrade(ctx, state, { side: side === 'long' ? 'sell' : 'buy', symbol, amount: round(held.size * mark), market_type: marketType })
  return ok(null, '平仓成功')
}

export default {
  name: 'quickTrade',

  reset () {
    users = new Map()
    refusals = []
    balanceError = null
    hiddenReads = 0
    pendingHidden = new Map()
  },

  routes: [
    {
      method: 'GET',
      path: '/api/quick-trade/balance',
      handler: withUser((req, ctx, user) => {
        const account = tradingAccount(user, req.query.credential_id)
        if (!account) return fail('交易所账户不存在')
        const balance = balanceOf(stateOf(user), account.id)
        const e = balanceError || {}
        return ok({
          swap: { available: e.error ? 0 : String(balance.swap), error: e.swap_error || '' },
          spot: { available: e.error ? 0 : balance.spot, error: e.spot_error || '' },
          error: e.error || '',
          error_hint_key: e.error_hint_key || '',
          request_ip: e.request_ip !== undefined ? e.request_ip : '203.0.113.10'
        })
      })
    },
    {
      method: 'GET',
      path: '/api/quick-trade/position',
      handler: withUser((req, ctx, user) => {
        const account = tradingAccount(user, req.query.credential_id)
        if (!account) return fail('交易所账户不存在')
        const symbol = String(req.query.symbol || '')
        const key = positionKey(account.id, symbol, req.query.market_type === 'spot' ? 'spot' : 'swap')
        const left = pendingHidden.get(key)
        if (left > 0) {
          pendingHidden.set(key, left - 1)
          return ok({ positions: [] })
        }
        const mark = pairPrice(symbol)
        return ok({ positions: (stateOf(user).positions.get(key) || []).map((p) => publicPosition(p, mark)) })
      })
    },
    {
      method: 'GET',
      path: '/api/quick-trade/history',
      handler: withUser((req, ctx, user) => {
        const limit = Math.max(1, Math.min(50, Math.floor(num(req.query.limit)) || 20))
        return ok({ trades: stateOf(user).trades.slice(0, limit).map(({ market_type: _m, ...t }) => t) })
      })
    },
    { method: 'POST', path: '/api/quick-trade/place-order', handler: withUser(placeOrder) },
    { method: 'POST', path: '/api/quick-trade/close-position', handler: withUser(closePosition) },
    {
      method: 'GET',
      path: '/api/market/price',
      handler: (req) => {
        if (req.query.market !== 'Crypto') return fail('不支持的市场')
        const symbol = String(req.query.symbol || '').trim()
        return symbol ? ok({ symbol, price: pairPrice(symbol) }) : fail('缺少交易对')
      }
    },
    {
      // Crypto pairs only; every other market is the workspace area's
      method: 'GET',
      path: '/api/market/symbols/search',
      handler: (req) => {
        if (req.query.market !== 'Crypto') return null
        const keyword = String(req.query.keyword || '').trim().toLowerCase()
        const limit = Math.max(1, Math.min(50, Math.floor(num(req.query.limit)) || 20))
        if (!keyword) return ok([])
        return ok(PAIRS.filter((p) => p[0].toLowerCase().includes(keyword) || p[1].toLowerCase().includes(keyword))
          .slice(0, limit)
          .map((p) => ({ market: 'Crypto', symbol: p[0], name: p[1], exchange: '' })))
      }
    }
  ],

  // Test control: /__dev__/quickTrade/...
  control: [
    {
      // { action: "place-order" | "close-position", msg?, error_hint? (key), status? (HTTP), times? (0: until reset) }
      method: 'POST',
      path: '/refuse',
      handler: (req) => {
        const b = req.fields
        if (!ACTIONS.includes(b.action)) return json(400, { ok: false, error: 'action: ' + ACTIONS.join(', ') })
        const status = Number(b.status) || 200
        const body = { code: status === 200 ? 0 : status, msg: b.msg !== undefined ? String(b.msg) : '交易所拒绝', data: null }
        if (b.error_hint) body.error_hint = String(b.error_hint)
        refusals.push({ action: b.action, status, body, times: b.times === undefined ? 1 : Number(b.times) })
        return json(200, { ok: true })
      }
    },
    {
      // { error?, error_hint_key?, request_ip?, swap_error?, spot_error? }; an empty body clears it
      method: 'POST',
      path: '/balance-error',
      handler: (req) => {
        balanceError = Object.keys(req.fields).length ? { ...req.fields } : null
        return json(200, { ok: true })
      }
    },
    {
      // { hidden_reads }: a position opened by the next orders is missed by that many reads
      method: 'POST',
      path: '/pace',
      handler: (req) => {
        hiddenReads = Math.max(0, Math.floor(num(req.fields.hidden_reads)) || 0)
        return json(200, { ok: true, hidden_reads: hiddenReads })
      }
    },
    {
      method: 'GET',
      path: '/state',
      handler: () => json(200, {
        users: [...users.entries()].map(([id, s]) => ({
          id,
          balances: Object.fromEntries(s.balances),
          positions: Object.fromEntries([...s.positions].map(([k, list]) => [k, list.map((p) => publicPosition(p, pairPrice(k.split('|')[1])))])),
          trades: s.trades
        }))
      })
    }
  ]
}
