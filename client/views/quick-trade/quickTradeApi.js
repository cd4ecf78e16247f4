// Quick-trade orders, balances, positions and recent trades, and the last price of a crypto
// pair. Each function sends one request and returns its promise unchanged.
import request from '@/core/request'

export const quickTradeApi = Object.freeze({
  placeOrder: '/api/quick-trade/place-order',
  balance: '/api/quick-trade/balance',
  position: '/api/quick-trade/position',
  history: '/api/quick-trade/history',
  closePosition: '/api/quick-trade/close-position',
  price: '/api/market/price'
})

export function placeQuickTradeOrder (order) {
  return request({ url: quickTradeApi.placeOrder, method: 'post', data: order })
}

export function fetchQuickTradeBalance ({ credential_id: credentialId, market_type: marketType }) {
  return request({ url: quickTradeApi.balance, method: 'get', params: { credential_id: credentialId, market_type: marketType } })
}

export function fetchQuickTradePosition ({ credential_id: credentialId, symbol, market_type: marketType }) {
  return request({ url: quickTradeApi.position, method: 'get', params: { credential_id: credentialId, symbol, market_type: marketType } })
}

export function fetchQuickTradeHistory ({ limit }) {
  return request({ url: quickTradeApi.history, method: 'get', params: { limit } })
}

export function closeQuickTradePosition (closeRequest) {
  return request({ url: quickTradeApi.closePosition, method: 'post', data: closeRequest })
}

export function fetchCryptoPrice (symbol) {
  return request({ url: quickTradeApi.price, method: 'get', params: { market: 'Crypto', symbol } })
}
