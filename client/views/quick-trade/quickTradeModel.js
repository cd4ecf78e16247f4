// The quick-trade panel's view rules: number formats, the price step of the price fields, the
// percentage buttons, what the panel keeps of each reply (balance, price, positions, recent
// trades, pair suggestions), the text of a balance problem, and how positions, trades and a
// saved account are shown or chosen, and what the order form's number fields keep. Pure functions.
import { finiteNumber, fixedDigits, groupedDigits, upToDigits } from '@/core/utils/numberReads'
import { dateFromMsOrText } from '@/core/utils/userTime'
import { textField } from '@/core/utils/textReads'
import { isSuccess } from '@/core/envelope'
import { numberBoxValue, optionValue } from '@/core/utils/controlValues'
import { ORDER_NUMBER_RANGES, inRange, isRecord, isId } from './trading'

export const QUICK_AMOUNT_PCTS = Object.freeze([10, 25, 50, 75, 100])
export const LEVERAGE_MARKS = Object.freeze(Object.fromEntries([1, 25, 50, 100, 125].map((v) => [v, v + 'x'])))
export const RAW_ERROR_MAX = 120
const STATUS_COLORS = Object.freeze({ filled: '#52c41a', failed: '#f5222d' })
const OPEN_STATUS_COLOR = '#faad14'
// Bitget's code for a caller whose address is not on the key's whitelist.
const IP_WHITELIST_ERROR = /40018|invalid ip/i

// Step and decimals of the limit, take-profit and stop-loss fields by the last price.
export function priceStep (price) {
  const p = finiteNumber(price) || 0
  if (p > 10000) return { step: 1, precision: 0 }
  if (p > 100) return { step: 0.1, precision: 1 }
  if (p > 1) return { step: 0.01, precision: 2 }
  return { step: 0.0001, precision: 4 }
}

// Prices and amounts of USDT pairs, in the en-US number format without a currency sign.
export function formatPrice (value) {
  const n = finiteNumber(value) || 0
  const abs = Math.abs(n)
  let digits
  if (abs >= 10000) digits = [0, 0]
  else if (abs >= 100) digits = [2, 2]
  else if (abs >= 1) digits = [2, 4]
  else digits = [4, 6]
  return groupedDigits(upToDigits(n, digits[1], digits[0]))
}

// Amounts in USDT (balances, profit and loss, order values): two decimals and the unit.
export function formatUsdt (value) {
  const n = finiteNumber(value) || 0
  return groupedDigits(fixedDigits(n, 2)) + ' USDT'
}

const two = (n) => String(n).padStart(2, '0')

// MM-DD HH:mm in local time.
export function formatTime (value) {
  if (value === undefined || value === null || value === '') return ''
  const d = dateFromMsOrText(value)
  if (!d) return ''
  return `${two(d.getMonth() + 1)}-${two(d.getDate())} ${two(d.getHours())}:${two(d.getMinutes())}`
}

// The amount field's box. Its minimum is the order's own (0.01), not 1: an amount a percentage
// button sets from a balance below 10 USDT is then shown as the order carries it.
export const AMOUNT_BOX = Object.freeze({ min: ORDER_NUMBER_RANGES.amount.min, step: 10, precision: 2 })

// The amount a percentage button sets, floored to cents; null when there is nothing available,
// or when the amount is none the amount box holds (below a cent, beyond its bounds).
export function amountByPercent (available, pct) {
  const a = finiteNumber(available) || 0
  if (!(a > 0)) return null
  return numberBoxValue(Math.floor(a * pct / 100 * 100 + 1e-9) / 100, AMOUNT_BOX, null)
}

// The limit price a market price gives, as the limit box holds it at the decimals of that price's
// step; 0 (none) for a price no box holds.
export function marketLimitPrice (price) {
  return numberBoxValue(finiteNumber(price), { min: ORDER_NUMBER_RANGES.price.min, precision: priceStep(price).precision }, 0)
}

export function emptyBalance () {
  return { swap: { available: 0 }, spot: { available: 0 }, error: '', error_hint_key: '', request_ip: '' }
}

const numberOr0 = (v) => finiteNumber(v) || 0
const filledText = (v) => textField(v).trim() !== ''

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
    error: textField(d.error) || textField(swap.error) || textField(spot.error),
    error_hint_key: textField(d.error_hint_key),
    request_ip: textField(d.request_ip)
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

// Pair-select entries from watchlist or search rows; rows that are no record or have no symbol
// text are left out.
export function toSuggestions (rows, { cryptoOnly = false } = {}) {
  if (!Array.isArray(rows)) return []
  return rows
    .filter((r) => isRecord(r) && filledText(r.symbol) && (!cryptoOnly || String(r.market || '').toLowerCase() === 'crypto'))
    .map((r) => ({ value: r.symbol, symbol: r.symbol, name: textField(r.name) }))
}

// Suggestions from a search reply (its `items`, else its data); any other outcome offers none.
export function readSearchSuggestions (reply) {
  const rows = isSuccess(reply) && reply.data ? (reply.data.items || reply.data) : []
  return toSuggestions(rows)
}

// The crypto rows of a watchlist reply as suggestions; null when the reply changes nothing.
export function readWatchlistSuggestions (reply) {
  return isSuccess(reply) && reply.data ? toSuggestions(reply.data, { cryptoOnly: true }) : null
}

// The last price of a price reply; 0 when it has none above 0.
export function readPrice (reply) {
  const price = isSuccess(reply) && reply.data ? finiteNumber(reply.data.price) : 0
  return price > 0 ? price : 0
}

// The limit price follows the market until the user types one of their own: it does while it is
// none or the one the preset's price gave.
export function limitFollowsMarket (limitPrice, presetPrice) {
  return !limitPrice || limitPrice === marketLimitPrice(presetPrice)
}

// The positions of a position reply; entries that are no record or name no side (which the card
// shows and a close sends) are left out.
export function readPositions (reply) {
  const list = isSuccess(reply) && reply.data && Array.isArray(reply.data.positions) ? reply.data.positions : []
  return list.filter((p) => isRecord(p) && filledText(p.side))
}

// The trades of a history reply; null when the reply changes nothing. Entries that are no record
// or have no id (the row's key) are left out.
export function readTrades (reply) {
  if (!isSuccess(reply) || !reply.data) return null
  return Array.isArray(reply.data.trades) ? reply.data.trades.filter((t) => isRecord(t) && isId(t.id)) : []
}

export function positionSide (position) {
  return String((position && position.side) || '').toLowerCase()
}

// Any side but "long" counts as short.
export function isLongPosition (position) {
  return positionSide(position) === 'long'
}

export function hasMarkPrice (position) {
  const v = position.mark_price
  return v !== undefined && v !== null && v !== ''
}

export function tradeStatusColor (status) {
  return STATUS_COLORS[status] || OPEN_STATUS_COLOR
}

// The chosen account while the account list offers it, else none (the select would show its bare
// id, and an order would go to an account no longer stored).
export function offeredChoice (chosen, credentials) {
  return optionValue(chosen, credentials.map((c) => c.id), null)
}

// The account to choose after one was saved in the dialog: the saved one when the panel
// offers it, else the only one when none was chosen before; null for none.
export function accountToChoose (saved, credentials, hadChoice) {
  const id = saved && (saved.id !== undefined && saved.id !== null ? saved.id : saved.credential_id)
  // a broker the panel does not offer (IBKR, MT5) is stored but not chosen here
  if (id !== undefined && id !== null && credentials.some((c) => String(c.id) === String(id))) return id
  if (!hadChoice && credentials.length === 1) return credentials[0].id
  return null
}

// The number fields of the order form: the order number each one gives, and whether it may be
// empty (none).
export const FORM_NUMBER_FIELDS = Object.freeze({
  limitPrice: Object.freeze({ range: ORDER_NUMBER_RANGES.price, optional: true }),
  amount: Object.freeze({ range: ORDER_NUMBER_RANGES.amount }),
  leverage: Object.freeze({ range: ORDER_NUMBER_RANGES.leverage }),
  tpPrice: Object.freeze({ range: ORDER_NUMBER_RANGES.tp_price, optional: true }),
  slPrice: Object.freeze({ range: ORDER_NUMBER_RANGES.sl_price, optional: true })
})

// The value a number field of the order form keeps when the kit's number box reports `value`.
// The box reports '' or null once emptied, text while a number is half typed ("1.") and, until
// it loses the focus, numbers beyond its bounds. A number in the field's range is kept; an
// emptied optional field keeps none; anything else keeps `last`, which the box shows again once
// it loses the focus.
export function keptNumber (field, value, last) {
  const { range, optional } = FORM_NUMBER_FIELDS[field]
  if (optional && (value === '' || value === null || value === undefined)) return null
  return inRange(value, range) ? value : last
}
