// The service's market area: its table of paths, and the calls more than one page makes (the
// user's watchlist and the symbol search). Each call sends one request and returns its promise
// unchanged; the workspace's own market calls (workspaceApi) use the same table.
import request from '@/core/request'

export const marketApi = Object.freeze({
  GetWatchlist: '/api/market/watchlist/get',
  AddWatchlist: '/api/market/watchlist/add',
  RemoveWatchlist: '/api/market/watchlist/remove',
  GetWatchlistPrices: '/api/market/watchlist/prices',
  GetMarketTypes: '/api/market/types',
  SearchSymbols: '/api/market/symbols/search',
  GetHotSymbols: '/api/market/symbols/hot'
})

// { userid }
export function getWatchlist (params) {
  return request({ url: marketApi.GetWatchlist, method: 'get', params })
}

// { market, keyword, limit }
export function searchSymbols (params) {
  return request({ url: marketApi.SearchSymbols, method: 'get', params })
}
