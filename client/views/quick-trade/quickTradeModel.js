// The quick-trade panel's view rules: number formats, the price step of the price fields, the
// percentage buttons, the balance it keeps and the text of a balance problem. Pure functions.
import { isSuccess } from '@/core/envelope'

export const QUICK_AMOUNT_PCTS = Object.freeze([10, 25, 50, 75, 100])
export const LEVERAGE_MARKS = Object.freeze(Object.fromEntries([1, 25, 50, 100, 125].map((v) => [v, v + 'x'])))
export const RAW_ERROR_MAX = 120
// Bitget's code for a caller whose address is not on the key's whitelist.
const IP_WHITELIST_ERROR = /40018|invalid ip/i

// Step and decimals of the limit, take-profit and stop-loss fields by the last price.
export function priceStep (price) {
  const p = Number(price) || 0
  if (p > 10000) return { step: 1, precision: 0 }
  if (p > 100) return { step: 0.1, precision: 1 }
  if (p > 1) return { step: 0.01, precision: 2 }
  return { step: 0.0001, precision: 4 }
}

// Prices and amounts of USDT pairs, in the en-US number format without a currency sign.
export function formatPrice (value) {
  const n = Number(value) || 0
  const abs = Math.abs(n)
  let digits
  if (abs >= 10000) digits = [0, 0]
  else if (abs >= 100) digits = [2, 2]
  else if (abs >= 1) digits = [2, 4]
  else digits = [4, 6]
  return n.toLocaleString('en-US', { minimumFractionDigits: digits[0], maximumFractionDigits: digits[1] })
}

// Amounts in USDT (balances, profit and loss, order values): two decimals and the unit.
export function formatUsdt (value) {
  const n = Number(value) || 0
  return n.toLocaleString('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 }) + ' USDT'
}

const two = (n) => String(n).padStart(2, '0')

// MM-DD HH:mm in local time.
export function formatTime (value) {
  if (value === undefined || value === null || value === '') return ''
  const d = new Date(value)
  if (Number.isNaN(d.getTime())) return ''
  return `${two(d.getMonth() + 1)}-${two(d.getDate())} ${two(d.getHours())}:${two(d.getMinutes())}`
}

// The amount a percentage button sets, floored to cents; null when there is nothing available.
export function amountByPercent (available, pct) {
  const a = Number(available) || 0
  if (!(a > 0)) return null
  return Math.floor(a * pct / 100 * 100 + 1e-9) / 100
}

export function emptyBalance () {
  return { swap: { available: 0 }, spot: { available: 0 }, error: '', error_hint_key: '', request_ip: '' }
}

const isRecord = (v) => !!v && typeof v === 'object' && !Array.isArray(v)
const numberOr0 = (v) => {
  const n = parseFloat(v)
  return Number.isFinite(n) ? n : 0
}
const text = (v) => (typeof v === 'string' ? v : '')

// What the panel keeps of a balance reply: each part's available funds, the first error of
// the account, of its swap part and of its spot part, and the service's hint and address.
export function readBalance (reply) {
  if (!isSuccess(reply) || !isRecord(reply.data)) return emptyBalance()
  const d = reply.data
  const swap = isRecord(d.swap) ? d.swap : {}
  const spot = isRecord(d.spot) ? d.spot : {}
  return {
    swap: { available: numberOr0(swap.available) },
    spot: { available: numberOr0(spot.available) },
    error: text(d.error) || text(swap.error) || text(spot.error),
    error_hint_key: text(d.error_hint_key),
    request_ip: text(d.request_ip)
  }
}

// `t` translates with values; `te` is true when the current language itself holds a key.
export function balanceErrorMessage (balance, { t, te }) {
  const error = balance && balance.error ? String(balance.error) : ''
  if (!error) return ''
  if (IP_WHITELIST_ERROR.test(error)) return t('quickTrade.errorBitgetIpWhitelist', { ip: balance.request_ip || '—' })
  if (balance.error_hint_key && te(balance.error_hint_key)) return t(balance.error_hint_key)
  return error.length > RAW_ERROR_MAX ? error.slice(0, RAW_ERROR_MAX) + '…' : error
}

// Pair-select entries from watchlist or search rows; rows without a symbol are left out.
export function toSuggestions (rows, { cryptoOnly = false } = {}) {
  if (!Array.isArray(rows)) return []
  return rows
    .filter((r) => r && r.symbol && (!cryptoOnly || String(r.market || '').toLowerCase() === 'crypto'))
    .map((r) => ({ value: r.symbol, symbol: r.symbol, name: r.name || '' }))
}
