// Request functions of the sector money-flow page. Each builds one request for the shared HTTP
// client and returns its promise unchanged.
import request from '@/core/request'

export const dailyFundsApi = {
  Overview: '/api/daily-funds/overview',
  SectorStocks: (code) => '/api/daily-funds/sectors/' + encodeURIComponent(String(code)) + '/stocks'
}

const SECTOR_FUNDS_TIMEOUT_MS = 10000

export function getSectorFundsOverview (kind) {
  return request({ url: dailyFundsApi.Overview, method: 'get', params: { kind }, timeout: SECTOR_FUNDS_TIMEOUT_MS })
}

export function getSectorStocks (code, kind) {
  return request({ url: dailyFundsApi.SectorStocks(code), method: 'get', params: { kind }, timeout: SECTOR_FUNDS_TIMEOUT_MS })
}
