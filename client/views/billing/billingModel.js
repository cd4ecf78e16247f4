// View models of the billing page: the price list and its overlay by the catalogue, the credit
// presets, the number and date texts, the payment dialog's status texts and the order list's
// cells and actions. Plain functions of their arguments.
import { isSuccess } from '@/core/envelope'
import { isPlainRecord, ownValue } from '@/core/utils/valueShape'
import { recordsOf, withKeys } from '@/core/utils/listReads'
import { countOf, finiteNumber, fixedDigits, groupedDigits, plainNumber, upToDigits } from '@/core/utils/numberReads'
import { dateFromMsOrText } from '@/core/utils/userTime'
import { plainText, textField } from '@/core/utils/textReads'
import { optionValue } from '@/core/utils/controlValues'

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

// The price list's fields of a kind: a field the catalogue carries with a value of another kind
// (a price that is no number, a label that is no text) leaves the current value.
const CATALOG_KINDS = {
  credits_rate_label: (v) => textField(v) || undefined,
  scanner_monthly_enabled: (v) => (typeof v === 'boolean' ? v : undefined)
}
// the plans' days, daily analyses and watchlist size are counts: a whole number a double holds exactly
const CATALOG_COUNTS = ['monthly_duration_days', 'monthly_daily_ai_analysis', 'monthly_watchlist_limit', 'scanner_monthly_days']
const countOrNull = (v) => countOf(v, null)
for (const key of Object.keys(DEFAULT_CATALOG)) {
  const read = CATALOG_COUNTS.includes(key) ? countOrNull : finiteNumber
  if (typeof DEFAULT_CATALOG[key] === 'number') CATALOG_KINDS[key] = (v) => (read(v) === null ? undefined : read(v))
}

// A payment channel: keyed and sent by its code, shown by its label (else its code).
function readChannel (channel) {
  return { ...channel, label: plainText(channel.label) || plainText(channel.code) }
}

// The catalogue's `rmb` fields over the current price list, then the monthly plan's three figures.
export function mergeCatalog (catalog, data) {
  const next = { ...catalog }
  const rmb = data && isPlainRecord(data.rmb) ? data.rmb : {}
  for (const key of Object.keys(rmb)) {
    const value = CATALOG_KINDS[key] ? CATALOG_KINDS[key](rmb[key]) : rmb[key]
    if (value !== undefined) next[key] = value
  }
  const monthly = data && isPlainRecord(data.plans) ? data.plans.monthly : null
  if (isPlainRecord(monthly)) {
    next.monthly_credits_bonus = orDefault(finiteNumber(monthly.credits_once), DEFAULT_CATALOG.monthly_credits_bonus)
    next.monthly_daily_ai_analysis = orDefault(countOrNull(monthly.daily_ai_analysis), DEFAULT_CATALOG.monthly_daily_ai_analysis)
    next.monthly_watchlist_limit = orDefault(countOrNull(monthly.watchlist_limit), DEFAULT_CATALOG.monthly_watchlist_limit)
  }
  next.channels = recordsOf(next.channels, withKeys('code')).map(readChannel)
  return next
}

// The account's billing record of a reply, or null when it sends none.
export function readBilling (data) {
  return isPlainRecord(data) && isPlainRecord(data.billing) ? data.billing : null
}

const ORDER_TEXTS = ['out_trade_no', 'product_type', 'channel', 'status', 'pay_mode', 'qr_content', 'pay_url', 'subject']
const ORDER_NUMBERS = ['amount_cny', 'credits_amount']

// An order as the dialog and the list draw it: its texts as texts, its amounts as numbers or null;
// its id, times and flags as sent.
export function readOrder (order) {
  const out = { ...order }
  for (const field of ORDER_TEXTS) if (field in order) out[field] = plainText(order[field])
  for (const field of ORDER_NUMBERS) if (field in order) out[field] = finiteNumber(order[field])
  return out
}

// One page of the order list: the order records with an id (the table's row key); a total or page
// number no pager can hold reads as none.
export function readOrderPage (data) {
  const d = isPlainRecord(data) ? data : {}
  return { items: recordsOf(d.items, withKeys('id')).map(readOrder), total: countOf(d.total), page: Math.max(1, countOf(d.page, 1)) }
}

function unitPrice (catalog) {
  return finiteNumber(catalog.credits_unit_cny) || 10
}

// Cents of an amount, rounded in decimal (9.9 × 10 is 99, not 99.00000000000001).
const roundCents = (value) => (Number.isFinite(value) ? Number(fixedDigits(value, 2)) : value)

export function creditOptions (catalog) {
  const p = unitPrice(catalog)
  const q = finiteNumber(catalog.credits_unit_amount) || 100
  return CREDIT_PRESET_UNITS.map((n) => ({ units: n, price: roundCents(p * n), credits: q * n }))
}

// A preset's price or credits in plain digits; "--" for one too large for a double.
export function presetNumber (value) {
  return Number.isFinite(value) ? plainNumber(value) : '--'
}

export function selectedCreditCny (catalog, units) {
  const p = unitPrice(catalog)
  const total = p * units
  if (!Number.isFinite(total)) return '--'
  return Number.isInteger(p) ? plainNumber(Math.round(total)) : fixedDigits(total, 2)
}

// The channel a form's buttons show as chosen after a catalogue read: the user's choice while the
// catalogue still offers it, else the first channel ('' when there is none), so no order goes out
// with a channel the buttons do not show.
export function channelChoice (choice, channels) {
  const codes = channels.map((channel) => channel.code)
  return optionValue(choice, codes, codes.length ? codes[0] : '')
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

// A missing or unreadable balance reads as 0.
export function formatCredits (value) {
  const n = finiteNumber(value)
  return n === null ? '0' : groupedDigits(upToDigits(n, 3))
}

// A missing or unreadable amount counts as 0.
export function formatCny (value) {
  const n = finiteNumber(value) || 0
  return Number.isInteger(n) ? plainNumber(n) : fixedDigits(n, 2)
}

export function formatDate (value) {
  if (!value) return ''
  const d = dateFromMsOrText(value)
  return d ? d.toLocaleDateString('zh-CN') : ''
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
  const key = ownValue(DIALOG_STATUS_KEYS, status)
  return key ? { key } : { text: plainText(status) }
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
  const text = plainText(value)
  return text.length > ORDER_NO_SHOWN ? text.slice(0, ORDER_NO_SHOWN) + '…' : text
}

const CHANNEL_TEXTS = { yungouos_wxpay: '微信支付', yungouos_alipay: '支付宝', mock: '模拟支付' }

export function channelText (channel) {
  return ownValue(CHANNEL_TEXTS, channel) || plainText(channel)
}

const PRODUCT_TAGS = {
  credits: { color: 'blue', key: 'billing.orders.productCredits' },
  monthly: { color: 'green', key: 'billing.orders.productMonthly' },
  yearly: { color: 'purple', key: 'billing.orders.productYearly' },
  lifetime: { color: 'gold', key: 'billing.orders.productLifetime' },
  scanner_monthly: { color: 'cyan', key: 'billing.orders.productScanner' }
}

export function productTag (product) {
  return ownValue(PRODUCT_TAGS, product) || null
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
  const tag = ownValue(STATUS_TAGS, status) || null
  return tag && dark && tag.color.startsWith('#') ? { ...tag, color: '' } : tag
}

export function canDelete (order) {
  return order.status !== 'confirmed' && order.status !== 'refunding'
}

export function canRefund (order) {
  return order.status === 'confirmed' && String(order.channel || '').startsWith('yungouos') && order.product_type === 'credits'
}

export function formatAmount (value) {
  return ' ¥' + fixedDigits(finiteNumber(value) || 0, 2)
}

// The credits an order gives, as sent, in plain digits.
export function formatOrderCredits (value) {
  return finiteNumber(value) === null ? plainText(value) : plainNumber(finiteNumber(value))
}

// A time that gives no date shows as sent (a text, or a number in plain digits), else "-".
export function formatOrderTime (value) {
  if (!value) return '-'
  const d = dateFromMsOrText(value)
  return d ? d.toLocaleString('zh-CN', { hour12: false }) : plainText(value) || '-'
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
  return plainText(reply && reply.msg) || plainText(nested(reply, 'msg'))
}

export function deleteRefusalText (reply) {
  return refusalCode(reply) || '删除失败'
}

export function refundRefusalText (reply) {
  const code = refusalCode(reply)
  return ownValue(REFUND_TEXTS, code) || code || '退款失败'
}
