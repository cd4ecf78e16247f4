// The calls of the service's market area that more than one page makes: the user's watchlist
// and the symbol search. Each sends one request and returns its promise unchanged.
import request from '@/core/request'

export const marketApi = Object.freeze({
  watchlist: '/api/market/watchlist/get',
  symbolSearch: '/api/market/symbols/search'
})

// { userid }
export function getWatchlist (params) {
  return request({ url: marketApi.watchlist, method: 'get', params })
}

// { market, keyword, limit }
export function searchSymbols (params) {
  return request({ url: marketApi.symbolSearch, method: 'get', params })
}
