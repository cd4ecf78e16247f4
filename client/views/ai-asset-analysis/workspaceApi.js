// Request functions of the AI analysis workspace. Each builds one request for the shared HTTP
// client and returns its promise unchanged: no catching, no reshaping, no state. The market
// paths and the calls other pages make too (the watchlist, the symbol search) are the core's.
import request from '@/core/request'
import { marketApi } from '@/core/api/marketApi'
import { finiteNumber } from '@/core/utils/numberReads'

export { marketApi, getWatchlist, searchSymbols } from '@/core/api/marketApi'

const FAST_ANALYSIS = '/api/fast-analysis'

// An analysis may take minutes at the service before it answers.
const ANALYSIS_TIMEOUT_MS = 300000
const WATCHLIST_PRICES_TIMEOUT_MS = 45000

export function addWatchlist (data) {
  return request({ url: marketApi.AddWatchlist, method: 'post', data })
}

export function removeWatchlist (data) {
  return request({ url: marketApi.RemoveWatchlist, method: 'post', data })
}

export function getWatchlistPrices ({ watchlist } = {}) {
  return request({
    url: marketApi.GetWatchlistPrices,
    method: 'get',
    params: { watchlist: JSON.stringify(Array.isArray(watchlist) ? watchlist : []) },
    timeout: WATCHLIST_PRICES_TIMEOUT_MS
  })
}

export function getMarketTypes () {
  return request({ url: marketApi.GetMarketTypes, method: 'get' })
}

export function getHotSymbols (params) {
  return request({ url: marketApi.GetHotSymbols, method: 'get', params })
}

export function submitAnalysis (data) {
  return request({
    url: FAST_ANALYSIS + '/analyze',
    method: 'post',
    data: { ...data, async_submit: true },
    timeout: ANALYSIS_TIMEOUT_MS
  })
}

export function getAnalysisHistory (params) {
  return request({ url: FAST_ANALYSIS + '/history/all', method: 'get', params })
}

export function deleteAnalysisHistory (id) {
  return request({ url: FAST_ANALYSIS + '/history/' + id, method: 'delete' })
}

export function submitAnalysisFeedback (data) {
  return request({ url: FAST_ANALYSIS + '/feedback', method: 'post', data })
}

export function getAnalysisPerformance (params) {
  return request({ url: FAST_ANALYSIS + '/performance', method: 'get', params })
}

export function getEntitlements () {
  return request({ url: '/api/entitlements/summary', method: 'get' })
}

// Turns the answers of the position question into the position fields of an analysis request.
// Throws an error whose message is the message key the caller shows.
export function buildPositionContext (hasPosition, holdingCost) {
  if (typeof hasPosition !== 'boolean') throw new Error('fastAnalysis.selectPosition')
  if (!hasPosition) return { has_position: false }
  // a holder who leaves the cost blank is analysed as not holding
  if (holdingCost === null || holdingCost === undefined) return { has_position: false }
  if (typeof holdingCost === 'string' && holdingCost.trim() === '') return { has_position: false }
  if (typeof holdingCost !== 'number' && typeof holdingCost !== 'string') {
    throw new Error('fastAnalysis.invalidHoldingCost')
  }
  const cost = finiteNumber(holdingCost)
  if (cost === null || cost < 0) throw new Error('fastAnalysis.invalidHoldingCost')
  return { has_position: true, holding_cost: cost }
}
