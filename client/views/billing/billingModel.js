// View models of the billing page: the price list and its overlay by the catalogue, the credit
// presets, the number and date texts, the payment dialog's status texts and the order list's
// cells and actions. Plain functions of their arguments.
import { isSuccess } from '@/core/envelope'
import { isPlainRecord } from '@/core/utils/valueShape'
import { recordsOf, withKeys } from '@/core/utils/listReads'
import { fixedDigits, plainNumber } from '@/core/utils/numberText'

export const DEFAULT_CATALOG = Object.freeze({
  credits_unit_cny: 10,
  credits_unit_amount: 100,
  credits_rate_label: '100积分 / ¥10',
  monthly_price_cny: 1699,
  monthly_credits_bonus: 500,
  monthly_duration_days: 30,
  monthly_daily_ai_analysis: 10,
  monthly_watchlist_limit: 20,
  scanner_monthly_price_cny: 29.9,
  scanner_monthly_days: 30,
  scanner_monthly_enabled: false,
  channels: []
})

export const CREDIT_PRESET_UNITS = [1, 2, 5, 10, 20]

export function defaultBilling () {
  return { credits: 0, is_vip: false, is_lifetime: false, vip_expires_at: null }
}

const orDefault = (value, fallback) => (value ? value : fallback)

// The catalogue's `rmb` fields over the current price list, then the monthly plan's three figures.
export function mergeCatalog (catalog, data) {
  const next = { ...catalog }
  const rmb = data && data.rmb && typeof data.rmb === 'object' ? data.rmb : {}
  for (const key of Object.keys(rmb)) next[key] = rmb[key]
  const monthly = data && data.plans && data.plans.monthly
  if (monthly) {
    next.monthly_credits_bonus = orDefault(monthly.credits_once, DEFAULT_CATALOG.monthly_credits_bonus)
    next.monthly_daily_ai_analysis = orDefault(monthly.daily_ai_analysis, DEFAULT_CATALOG.monthly_daily_ai_analysis)
    next.monthly_watchlist_limit = orDefault(monthly.watchlist_limit, DEFAULT_CATALOG.monthly_watchlist_limit)
  }
  // the pay buttons are keyed and sent by their code
  next.channels = recordsOf(next.channels, withKeys('code'))
  return next
}

// The account's billing record of a reply, or null when it sends none.
export function readBilling (data) {
  return isPlainRecord(data) && isPlainRecord(data.billing) ? data.billing : null
}

// One page of the order list: the order records with an id (the table's row key).
export function readOrderPage (data) {
  const d = isPlainRecord(data) ? data : {}
  return { items: recordsOf(d.items, withKeys('id')), total: Number(d.total) || 0, page: Number(d.page) || 1 }
}

function unitPrice (catalog) {
  return Number(orDefault(catalog.credits_unit_cny, 10))
}

export function creditOptions (catalog) {
  const p = unitPrice(catalog)
  const q = Number(orDefault(catalog.credits_unit_amount, 100))
  return CREDIT_PRESET_UNITS.map((n) => ({ units: n, price: Math.round(p * n * 100) / 100, credits: q * n }))
}

export function selectedCreditCny (catalog, units) {
  const p = unitPrice(catalog)
  const total = p * units
  return Number.isInteger(p) ? plainNumber(Math.round(total)) : fixedDigits(total, 2)
}

export function payChannelField (product) {
  if (product === 'credits') return 'creditPayChannel'
  if (product === 'scanner_monthly') return 'scannerPayChannel'
  return 'membershipPayChannel'
}

// The order body: memberships and the scanner plan carry no quantity.
export function orderBody (product, channel, units) {
  const body = { product_type: product, channel }
  if (product === 'credits') body.quantity = units
  return body
}

export function formatCredits (value) {
  if (value === undefined || value === null) return '0'
  const n = Number(value)
  return Number.isFinite(n) ? n.toLocaleString('zh-CN', { maximumFractionDigits: 3 }) : String(value)
}

export function formatCny (value) {
  const n = Number(value || 0)
  return Number.isInteger(n) ? plainNumber(n) : fixedDigits(n, 2)
}

export function formatDate (value) {
  if (!value) return ''
  const d = new Date(value)
  return Number.isNaN(d.getTime()) ? '' : d.toLocaleDateString('zh-CN')
}

// Only web addresses are handed to a browser; anything else a reply carries is refused.
export function isWebAddress (value) {
  if (typeof value !== 'string' || value === '') return false
  try {
    const url = new URL(value)
    return url.protocol === 'http:' || url.protocol === 'https:'
  } catch (e) {
    return false
  }
}

// ----- the payment dialog -----

const DIALOG_STATUS_KEYS = {
  pending: 'billing.usdt.status.pending',
  paid: 'billing.usdt.status.paid',
  confirmed: 'billing.usdt.status.confirmed',
  expired: 'billing.usdt.status.expired',
  failed: 'billing.usdt.status.failed'
}

// { key } of a known status, else { text } with the status itself.
export function dialogStatus (status) {
  return DIALOG_STATUS_KEYS[status] ? { key: DIALOG_STATUS_KEYS[status] } : { text: String(status || '') }
}

export function dialogStatusColor (status) {
  if (status === 'confirmed') return 'green'
  if (status === 'expired' || status === 'failed') return 'red'
  return 'orange'
}

export function isReadyQrImage (content) {
  return /^https?:\/\//.test(String(content || ''))
}

export function qrScanHintKey (channel) {
  return String(channel || '').startsWith('yungouos_alipay') ? 'billing.rmb.scanAlipay' : 'billing.rmb.scanWechat'
}

// ----- the order list -----

const ORDER_NO_SHOWN = 12

export function orderNoText (value) {
  const text = String(value || '')
  return text.length > ORDER_NO_SHOWN ? text.slice(0, ORDER_NO_SHOWN) + '…' : text
}

const CHANNEL_TEXTS = { yungouos_wxpay: '微信支付', yungouos_alipay: '支付宝', mock: '模拟支付' }

export function channelText (channel) {
  return CHANNEL_TEXTS[channel] || String(channel || '')
}

const PRODUCT_TAGS = {
  credits: { color: 'blue', key: 'billing.orders.productCredits' },
  monthly: { color: 'green', key: 'billing.orders.productMonthly' },
  yearly: { color: 'purple', key: 'billing.orders.productYearly' },
  lifetime: { color: 'gold', key: 'billing.orders.productLifetime' },
  scanner_monthly: { color: 'cyan', key: 'billing.orders.productScanner' }
}

export function productTag (product) {
  return PRODUCT_TAGS[product] || null
}

const STATUS_TAGS = {
  pending: { color: 'orange', icon: 'clock-circle', key: 'billing.orders.statusPending' },
  confirmed: { color: 'green', icon: 'check-circle', key: 'billing.orders.statusConfirmed' },
  expired: { color: '#bfbfbf', icon: 'stop', key: 'billing.orders.statusExpired' },
  failed: { color: 'red', icon: 'close-circle', key: 'billing.orders.statusFailed' },
  refunding: { color: 'orange', icon: 'loading', key: 'billing.orders.statusRefunding' },
  refunded: { color: '#8c8c8c', icon: 'undo', key: 'billing.orders.statusRefunded' }
}

// In the dark themes the two grey statuses take the plain tag, which the dark skin draws grey:
// white on their light grey fill would read at 1.8 : 1 there.
export function statusTag (status, dark = false) {
  const tag = STATUS_TAGS[status] || null
  return tag && dark && tag.color.startsWith('#') ? { ...tag, color: '' } : tag
}

export function canDelete (order) {
  return order.status !== 'confirmed' && order.status !== 'refunding'
}

export function canRefund (order) {
  return order.status === 'confirmed' && String(order.channel || '').startsWith('yungouos') && order.product_type === 'credits'
}

export function formatAmount (value) {
  return ' ¥' + fixedDigits(Number(value || 0), 2)
}

export function formatOrderTime (value) {
  if (!value) return '-'
  try {
    const d = new Date(value)
    if (Number.isNaN(d.getTime())) return String(value)
    return d.toLocaleString('zh-CN', { hour12: false })
  } catch (e) {
    return String(value)
  }
}

const REFUND_TEXTS = {
  membership_refund_not_allowed: '会员订单不支持退款',
  credits_insufficient_for_refund: '当前积分不足（已使用），无法退款',
  order_not_confirmed: '仅已支付订单可退款',
  refund_not_supported_for_channel: '该支付通道不支持退款'
}

function nested (reply, field) {
  return reply && reply.data && typeof reply.data === 'object' ? reply.data[field] : undefined
}

// Some gateways wrap their own envelope in `data`.
export function deleteAccepted (reply) {
  return isSuccess(reply) || isSuccess(reply && reply.data)
}

export function refundAccepted (reply) {
  return isSuccess(reply) || (!!reply && !reply.code && isSuccess(reply.data))
}

// The text of a refused delete or refund: the reply's `msg`, else its data's, else the fallback.
function refusalCode (reply) {
  return (reply && reply.msg) || nested(reply, 'msg') || ''
}

export function deleteRefusalText (reply) {
  return refusalCode(reply) || '删除失败'
}

export function refundRefusalText (reply) {
  const code = refusalCode(reply)
  return REFUND_TEXTS[code] || code || '退款失败'
}
