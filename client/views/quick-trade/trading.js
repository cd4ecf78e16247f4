// The records of the trading API as the client builds and reads them: venue names and account
// labels, the order and close bodies, the offered accounts and the refusal text of a failed
// order or close. Pure functions.
import { isSuccess, replyMessage } from '@/core/envelope'
import { isPlainRecord } from '@/core/utils/valueShape'
import { hasKey } from '@/core/utils/listReads'
import { plainText, textField } from '@/core/utils/textReads'
import { finiteNumber, fixedDigits } from '@/core/utils/numberReads'

export const exchangeDisplayNames = Object.freeze({
  binance: 'Binance',
  okx: 'OKX',
  bitget: 'Bitget',
  bybit: 'Bybit',
  coinbaseexchange: 'Coinbase',
  kraken: 'Kraken',
  kucoin: 'KuCoin',
  gate: 'Gate.io',
  bitfinex: 'Bitfinex',
  deepcoin: 'Deepcoin',
  htx: 'HTX',
  alpaca: 'Alpaca',
  ibkr: 'IBKR',
  mt5: 'MetaTrader 5'
})

// Brokers reached through a program on the user's side; the quick-trade panel never offers them.
const LOCAL_BROKERS = ['ibkr', 'mt5']

// a name or code of a reply as trimmed text; a number in plain digits, anything else none
const trimmed = (value) => plainText(value).trim()

export function formatExchangeName (id) {
  const text = trimmed(id)
  if (!text) return '--'
  const key = text.toLowerCase()
  return Object.prototype.hasOwnProperty.call(exchangeDisplayNames, key) ? exchangeDisplayNames[key] : text.toUpperCase()
}

export function formatCredentialLabel (credential, unnamed = '') {
  if (!credential) return ''
  const venue = formatExchangeName(credential.exchange_id)
  const name = trimmed(credential.name)
  const hint = trimmed(credential.api_key_hint)
  if (name && hint) return `${venue} · ${name} (${hint})`
  if (name) return `${venue} · ${name}`
  if (hint) return `${venue} (${hint})`
  return unnamed ? `${venue} · ${unnamed}` : venue
}

// A record of a reply is an object that is no list; an id the service gave is a finite number or a
// text that is not blank.
export { isPlainRecord as isRecord, hasKey as isId }

// The accounts of a list reply that the panel offers: every venue but the local brokers. An
// entry that is no record, or has no id to send back, is left out.
export function offeredCredentials (reply) {
  if (!isSuccess(reply) || !reply.data) return null
  const list = Array.isArray(reply.data.items) ? reply.data.items : Array.isArray(reply.data) ? reply.data : []
  return list.filter((c) => {
    if (!isPlainRecord(c) || !hasKey(c.id)) return false
    const venue = trimmed(c.exchange_id || c.name).toLowerCase()
    return !LOCAL_BROKERS.includes(venue)
  })
}

const priceOr0 = (value) => finiteNumber(value) || 0

// The body of a place-order request from the panel's choices.
export function buildQuickTradeOrder (choice) {
  const swap = choice.tradeMode === 'swap'
  const order = {
    credential_id: choice.credentialId,
    symbol: choice.symbol,
    side: choice.side,
    order_type: choice.orderType,
    amount: Number(fixedDigits(choice.amount, 2)),
    price: choice.orderType === 'limit' ? priceOr0(choice.limitPrice) : 0,
    leverage: swap ? choice.leverage : 1,
    market_type: swap ? 'swap' : 'spot'
  }
  if (swap) order.margin_mode = choice.marginMode
  order.tp_price = priceOr0(choice.tpPrice)
  order.sl_price = priceOr0(choice.slPrice)
  order.source = choice.source
  return order
}

// The range of each number of an order, with the label of its field in the panel; the panel's
// number fields keep to the same ranges.
export const ORDER_NUMBER_RANGES = Object.freeze({
  amount: Object.freeze({ min: 0.01, label: 'quickTrade.amount' }),
  leverage: Object.freeze({ min: 1, max: 125, whole: true, label: 'quickTrade.leverage' }),
  price: Object.freeze({ min: 0, label: 'quickTrade.limitPrice' }),
  tp_price: Object.freeze({ min: 0, label: 'quickTrade.tp' }),
  sl_price: Object.freeze({ min: 0, label: 'quickTrade.sl' })
})

export function inRange (value, { min = -Infinity, max = Infinity, whole = false }) {
  return typeof value === 'number' && Number.isFinite(value) && value >= min && value <= max && (!whole || Number.isInteger(value))
}

// The range as the form states it: "1 – 125", "≥ 0".
export function rangeText ({ min, max }) {
  return max === undefined ? '≥ ' + min : min + ' – ' + max
}

// What keeps an order from being sent: a number outside its range, or a limit order without a
// price above 0. Null when the order may go, else the field's label key and either the message
// key of what is missing or the field's range.
export function orderProblem (order) {
  for (const [field, range] of Object.entries(ORDER_NUMBER_RANGES)) {
    if (!inRange(order[field], range)) return { label: range.label, range: rangeText(range) }
  }
  if (order.order_type === 'limit' && !(order.price > 0)) return { label: ORDER_NUMBER_RANGES.price.label, message: 'quickTrade.enterPrice' }
  return null
}

export function buildCloseRequest ({ credentialId, symbol, tradeMode, closeScope, side }) {
  const swap = tradeMode === 'swap'
  return {
    credential_id: credentialId,
    symbol,
    market_type: swap ? 'swap' : 'spot',
    size: 0,
    close_scope: swap ? closeScope : 'full',
    position_side: String(side || '').toLowerCase(),
    source: 'manual'
  }
}

// The description of a failed order or close: the text of the service's hint key, else its
// message, else the failure's own message. `translate` looks a key up (with fallback language).
export function refusalText (replyOrError, translate) {
  const isError = replyOrError instanceof Error
  const envelope = isError ? replyOrError.response && replyOrError.response.data : replyOrError
  if (envelope && typeof envelope === 'object') {
    const hint = textField(envelope.error_hint)
    if (hint) return translate(hint)
    const msg = replyMessage(envelope)
    if (msg) return msg
  }
  return isError ? replyOrError.message || '' : ''
}
