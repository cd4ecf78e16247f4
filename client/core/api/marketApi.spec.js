import { describe, it, expect } from 'vitest'
import { recordRequests } from '@test/recordRequests'
import * as api from './marketApi'

describe('market calls', () => {
  const seen = recordRequests()

  it.each([
    ['getWatchlist', { userid: 7 }, '/api/market/watchlist/get'],
    ['searchSymbols', { market: 'Crypto', keyword: 'btc', limit: 20 }, '/api/market/symbols/search']
  ])('%s sends its query with a GET to its path', async (name, params, url) => {
    await api[name](params)
    expect(seen).toHaveLength(1)
    expect(seen[0]).toMatchObject({ method: 'get', url, params, timeout: 30000 })
  })

  it('holds the table of paths, frozen', () => {
    expect(Object.isFrozen(api.marketApi)).toBe(true)
    expect(Object.keys(api.marketApi)).toEqual([
      'GetWatchlist', 'AddWatchlist', 'RemoveWatchlist', 'GetWatchlistPrices', 'GetMarketTypes', 'SearchSymbols', 'GetHotSymbols'
    ])
  })
})
