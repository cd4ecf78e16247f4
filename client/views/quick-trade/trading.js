// The records of the trading API as the client builds and reads them: venue names and account
// labels, the order and close bodies, the offered accounts and the refusal text of a failed
// order or close. Pure functions.
import { isSuccess, replyMessage } from '@/core/envelope'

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

const trimmed = (value) => (value === undefined || value === null ? '' : String(value).trim())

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

// The accounts of a list reply that the panel offers: every venue but the local brokers.
export function offeredCredentials (reply) {
  if (!isSuccess(reply) || !reply.data) return null
  const list = Array.isArray(reply.data.items) ? reply.data.items : Array.isArray(reply.data) ? reply.data : []
  return list.filter((c) => {
    const venue = trimmed(c && (c.exchange_id || c.name)).toLowerCase()
    return c && !LOCAL_BROKERS.includes(venue)
  })
}

const priceOr0 = (value) => {
  const n = Number(value)
  return value !== null && value !== '' && Number.isFinite(n) ? n : 0
}

// The body of a place-order request from the panel's choices.
export function buildQuickTradeOrder (choice) {
  const swap = choice.tradeMode === 'swap'
  const order = {
    credential_id: choice.credentialId,
    symbol: choice.symbol,
    side: choice.side,
    order_type: choice.orderType,
    amount: Math.round(Number(choice.amount) * 100) / 100,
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

// A limit order needs a price above 0; the message key of what is wrong, else empty.
export function orderProblem (order) {
  if (order.order_type === 'limit' && !(order.price > 0)) return 'quickTrade.enterPrice'
  return ''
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
    if (typeof envelope.error_hint === 'string' && envelope.error_hint) return translate(envelope.error_hint)
    const msg = replyMessage(envelope)
    if (msg) return msg
  }
  return isError ? replyOrError.message || '' : ''
}
