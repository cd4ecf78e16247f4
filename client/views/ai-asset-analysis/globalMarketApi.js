// Request functions of the global-market area: the market overview of the analysis view and
// the start page's opportunities radar. Each returns the promise of `request` unchanged.
import request from '@/core/request'

const GLOBAL_MARKET = '/api/global-market'
// the heatmap and an event's insight are assembled at the service and may take long
const SLOW_MARKET_TIMEOUT_MS = 90000

export const EVENT_DETAIL_FIELDS = ['event_key', 'name', 'name_en', 'date', 'time', 'country', 'importance',
  'previous', 'forecast', 'actual', 'expected_impact', 'actual_impact']

export function getMarketSentiment () {
  return request({ url: GLOBAL_MARKET + '/sentiment', method: 'get' })
}

export function getMarketOverview () {
  return request({ url: GLOBAL_MARKET + '/overview', method: 'get' })
}

export function getMarketHeatmap (params = {}) {
  return request({ url: GLOBAL_MARKET + '/heatmap', method: 'get', params, timeout: SLOW_MARKET_TIMEOUT_MS })
}

export function getEconomicCalendar () {
  return request({ url: GLOBAL_MARKET + '/calendar', method: 'get' })
}

export function getCalendarEventDetail (event = {}) {
  const data = {}
  for (const field of EVENT_DETAIL_FIELDS) {
    if (event[field] !== undefined && event[field] !== null) data[field] = event[field]
  }
  return request({
    url: GLOBAL_MARKET + '/calendar/event-detail',
    method: 'post',
    data,
    timeout: SLOW_MARKET_TIMEOUT_MS
  })
}

export function getTradingOpportunities (params = {}) {
  return request({ url: GLOBAL_MARKET + '/opportunities', method: 'get', params })
}
