// Reads of the domestic-futures page. Each builds one request for the shared HTTP client and
// returns its promise unchanged; the page decides which replies it accepts.
import request from '@/core/request'

const BASE = '/api/domestic-futures'
// The service fetches its sources on demand, which can take a while.
const FUTURES_TIMEOUT_MS = 45000

export function getFuturesOverview () {
  return request({ url: BASE + '/overview', method: 'get', timeout: FUTURES_TIMEOUT_MS })
}

export function getFuturesDetail (symbol) {
  return request({ url: BASE + '/detail', method: 'get', params: { symbol }, timeout: FUTURES_TIMEOUT_MS })
}

export function getFuturesNews (symbol) {
  return request({ url: BASE + '/news', method: 'get', params: { symbol }, timeout: FUTURES_TIMEOUT_MS })
}
