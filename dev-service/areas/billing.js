// Billing: "/api/billing/...". The catalogue with the balance, payment orders for credits, the
// monthly membership and the scanner plan, their reads, deletion, refunds and the simulated
// payment. A pending order of a real channel is paid after a number of reads of it (the pace),
// a refund is done after a number of reads of the order list; a test sets both, and adds
// orders, under /__dev__/billing/.
import { json, ok, fail } from '../lib/reply.js'
import { withUser } from '../lib/sessions.js'
import { accountOf, billingOf, changeCredits, extendVip, localText, resetAccounts } from './_account.js'

const MINUTE_MS = 60000
const DAY_MS = 86400000
const ORDER_TTL_MS = 15 * MINUTE_MS
const MAX_PAGE_SIZE = 100

const RMB = {
  credits_unit_cny: 10,
  credits_unit_amount: 100,
  credits_rate_label: '100积分 / ¥10',
  monthly_price_cny: 1699,
  monthly_duration_days: 30,
  scanner_monthly_price_cny: 29.9,
  scanner_monthly_days: 30,
  scanner_monthly_enabled: true,
  channels: [
    { code: 'yungouos_wxpay', label: '微信支付' },
    { code: 'yungouos_alipay', label: '支付宝' },
    { code: 'mock', label: '模拟支付' }
  ]
}
const PLANS = { monthly: { credits_once: 500, daily_ai_analysis: 10, watchlist_limit: 20 } }
const CREDIT_UNITS = [1, 2, 5, 10, 20]
const DEFAULT_PACE = { confirm_after_reads: 3, refund_after_reads: 2 }

let pace = { ...DEFAULT_PACE }
let books = new Map() // user id -> { orders: [...] } (newest last)
let nextOrderId = 5001

function payModeOf (channel) {
  if (channel === 'mock') return 'mock'
  return channel === 'yungouos_alipay' ? 'redirect' : 'qrcode'
}

function tradeNo (id, ms) {
  const d = new Date(ms)
  const p = (n) => String(n).padStart(2, '0')
  return `RMB${d.getFullYear()}${p(d.getMonth() + 1)}${p(d.getDate())}${String(id).padStart(8, '0')}`
}

function quote (product, quantity) {
  if (product === 'credits') {
    return { amount: RMB.credits_unit_cny * quantity, credits: RMB.credits_unit_amount * quantity, subject: `积分充值 ${RMB.credits_unit_amount * quantity} 积分` }
  }
  if (product === 'monthly') return { amount: RMB.monthly_price_cny, credits: PLANS.monthly.credits_once, subject: '包月会员 30 天' }
  if (product === 'scanner_monthly') return { amount: RMB.scanner_monthly_price_cny, credits: 0, subject: 'A股智能选股包月 30 天' }
  return null
}

function newOrder ({ product, channel, quantity = 0, status = 'pending', createdAt, credits, outTradeNo }) {
  const id = nextOrderId++
  const q = quote(product, quantity || 1) || { amount: 0, credits: 0, subject: product }
  const mode = payModeOf(channel)
  return {
    id,
    out_trade_no: outTradeNo || tradeNo(id, createdAt),
    product_type: product,
    quantity,
    amount_cny: q.amount,
    credits_amount: credits !== undefined ? credits : q.credits,
    channel,
    status,
    created_at: localText(createdAt),
    expires_at: localText(createdAt + ORDER_TTL_MS),
    pay_mode: mode,
    qr_content: mode === 'qrcode' ? `weixin://wxpay/bizpayurl?pr=ORV${id}` : '',
    pay_url: mode === 'redirect' ? `https://pay.example.com/alipay/checkout?order=${id}` : '',
    subject: q.subject,
    _reads: 0,
    _refundReads: 0
  }
}

function bookOf (ctx, user) {
  let book = books.get(user.id)
  if (!book) {
    const now = ctx.now()
    accountOf(ctx, user)
    const past = [
      { product: 'credits', channel: 'yungouos_wxpay', quantity: 5, status: 'confirmed', createdAt: now - 38 * DAY_MS },
      { product: 'monthly', channel: 'yungouos_alipay', status: 'expired', createdAt: now - 20 * DAY_MS },
      { product: 'credits', channel: 'mock', quantity: 1, status: 'confirmed', createdAt: now - 12 * DAY_MS },
      { product: 'credits', channel: 'yungouos_alipay', quantity: 2, status: 'refunded', createdAt: now - 8 * DAY_MS },
      { product: 'scanner_monthly', channel: 'yungouos_wxpay', status: 'failed', createdAt: now - 2 * DAY_MS }
    ]
    book = { orders: past.map(newOrder) }
    books.set(user.id, book)
  }
  return book
}

function publicOrder (order, extra = {}) {
  const { _reads, _refundReads, quantity, ...rest } = order
  return { ...rest, ...extra }
}

function findOrder (ctx, user, id) {
  return bookOf(ctx, user).orders.find((o) => String(o.id) === String(id)) || null
}

// Books a paid order: credits, or a membership with its bonus, or the scanner plan.
function confirm (ctx, user, order) {
  order.status = 'confirmed'
  if (order.product_type === 'credits') changeCredits(ctx, user, 'recharge', order.credits_amount, `积分充值 ¥${order.amount_cny}`)
  if (order.product_type === 'monthly') {
    extendVip(ctx, user, RMB.monthly_duration_days)
    changeCredits(ctx, user, 'membership_bonus', PLANS.monthly.credits_once, '包月会员赠送积分')
  }
}

// A read moves a pending order of a real channel on, at the pace the tests set.
function advance (ctx, user, order) {
  if (order.status !== 'pending') return
  if (ctx.now() > new Date(order.expires_at).getTime()) { order.status = 'expired'; return }
  order._reads++
  const after = pace.confirm_after_reads
  if (order.channel !== 'mock' && after !== null && order._reads >= after) confirm(ctx, user, order)
}

function advanceRefunds (book) {
  for (const order of book.orders) {
    if (order.status !== 'refunding') continue
    order._refundReads++
    if (pace.refund_after_reads !== null && order._refundReads >= pace.refund_after_reads) order.status = 'refunded'
  }
}

export default {
  name: 'billing',

  reset () {
    pace = { ...DEFAULT_PACE }
    books = new Map()
    nextOrderId = 5001
    resetAccounts()
  },

  routes: [
    {
      method: 'GET',
      path: '/api/billing/plans',
      handler: withUser((req, ctx, user) => ok({ billing: billingOf(ctx, user), rmb: RMB, plans: PLANS }))
    },
    {
      method: 'POST',
      path: '/api/billing/rmb/create',
      handler: withUser((req, ctx, user) => {
        const { product_type: product, channel, quantity } = req.fields
        if (!['credits', 'monthly', 'scanner_monthly'].includes(product)) return fail('商品无效')
        if (!RMB.channels.some((c) => c.code === channel)) return fail('支付方式无效')
        if (product === 'credits' && !CREDIT_UNITS.includes(quantity)) return fail('充值数量无效')
        if (product !== 'credits' && quantity !== undefined) return fail('该商品不接受数量')
        const book = bookOf(ctx, user)
        const units = product === 'credits' ? quantity : 0
        const open = book.orders.find((o) => o.status === 'pending' && o.product_type === product && o.channel === channel &&
          o.quantity === units && ctx.now() <= new Date(o.expires_at).getTime())
        if (open) return ok(publicOrder(open, { reused: true }))
        const order = newOrder({ product, channel, quantity: units, createdAt: ctx.now() })
        book.orders.push(order)
        return ok(publicOrder(order, { reused: false }))
      })
    },
    {
      method: 'GET',
      path: '/api/billing/rmb/orders',
      handler: withUser((req, ctx, user) => {
        const page = Math.max(1, parseInt(req.query.page, 10) || 1)
        const size = Math.min(MAX_PAGE_SIZE, Math.max(1, parseInt(req.query.page_size, 10) || 20))
        const book = bookOf(ctx, user)
        advanceRefunds(book)
        const rows = [...book.orders].reverse()
        return ok({ items: rows.slice((page - 1) * size, page * size).map((o) => publicOrder(o)), total: rows.length, page })
      })
    },
    {
      method: 'GET',
      path: '/api/billing/rmb/order/:id',
      handler: withUser((req, ctx, user) => {
        const order = findOrder(ctx, user, req.params.id)
        if (!order) return fail('订单不存在')
        advance(ctx, user, order)
        return ok(publicOrder(order))
      })
    },
    {
      method: 'DELETE',
      path: '/api/billing/rmb/order/:id',
      handler: withUser((req, ctx, user) => {
        const book = bookOf(ctx, user)
        const order = findOrder(ctx, user, req.params.id)
        if (!order) return fail('订单不存在')
        if (order.status === 'confirmed' || order.status === 'refunding') return fail('已支付订单不可删除')
        book.orders = book.orders.filter((o) => o !== order)
        return ok(null, '订单已删除')
      })
    },
    {
      method: 'POST',
      path: '/api/billing/rmb/refund/:id',
      handler: withUser((req, ctx, user) => {
        const order = findOrder(ctx, user, req.params.id)
        if (!order) return fail('订单不存在')
        if (order.status !== 'confirmed') return fail('order_not_confirmed')
        if (order.product_type !== 'credits') return fail('membership_refund_not_allowed')
        if (!String(order.channel).startsWith('yungouos')) return fail('refund_not_supported_for_channel')
        if (accountOf(ctx, user).credits < order.credits_amount) return fail('credits_insufficient_for_refund')
        changeCredits(ctx, user, 'refund', -order.credits_amount, `订单退款 ${order.out_trade_no}`)
        order.status = 'refunding'
        order._refundReads = 0
        return ok(null, 'refund_accepted')
      })
    },
    {
      method: 'POST',
      path: '/api/billing/rmb/mock-confirm/:id',
      handler: withUser((req, ctx, user) => {
        const order = findOrder(ctx, user, req.params.id)
        if (!order) return fail('订单不存在')
        if (order.pay_mode !== 'mock') return fail('仅模拟支付订单可确认')
        if (order.status !== 'pending') return fail('订单状态不可确认')
        confirm(ctx, user, order)
        return ok(publicOrder(order))
      })
    }
  ],

  // test-only: /__dev__/billing/...
  control: [
    // { confirm_after_reads?: n or null (never), refund_after_reads?: n or null }
    {
      method: 'POST',
      path: '/pace',
      handler: (req) => {
        for (const key of Object.keys(DEFAULT_PACE)) if (req.fields[key] !== undefined) pace[key] = req.fields[key]
        return json(200, { pace })
      }
    },
    // { user?, product_type, channel, status?, quantity?, credits_amount?, out_trade_no? }: adds an order
    {
      method: 'POST',
      path: '/orders',
      handler: (req, ctx) => {
        const b = req.fields
        const user = ctx.sessions.findByLogin(b.user || 'demo')
        if (!user) return json(404, { error: 'no such user' })
        const order = newOrder({
          product: b.product_type || 'credits',
          channel: b.channel || 'yungouos_wxpay',
          quantity: b.quantity || (b.product_type && b.product_type !== 'credits' ? 0 : 1),
          status: b.status || 'pending',
          createdAt: ctx.now(),
          credits: b.credits_amount,
          outTradeNo: b.out_trade_no
        })
        bookOf(ctx, user).orders.push(order)
        return json(200, { order: publicOrder(order) })
      }
    },
    // { id, user? }: the payment gateway reports a pending order paid
    {
      method: 'POST',
      path: '/confirm',
      handler: (req, ctx) => {
        const user = ctx.sessions.findByLogin(req.fields.user || 'demo')
        const order = user ? findOrder(ctx, user, req.fields.id) : null
        if (!order || order.status !== 'pending') return json(404, { error: 'no pending order ' + req.fields.id })
        confirm(ctx, user, order)
        return json(200, { order: publicOrder(order) })
      }
    },
    {
      method: 'GET',
      path: '/state',
      handler: (req, ctx) => {
        const users = []
        for (const [id, book] of books) users.push({ id, orders: book.orders.map((o) => publicOrder(o, { reads: o._reads })) })
        return json(200, { pace, users })
      }
    }
  ]
}
