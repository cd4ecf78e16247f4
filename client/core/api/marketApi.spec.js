import { describe, it, expect } from 'vitest'
import { recordRequests } from '@test/recordRequests'
import * as api from './marketApi'
import * as workspace from '@/views/ai-asset-analysis/workspaceApi'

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

  it('is the one definition the workspace uses too: the same calls and the same table of paths', () => {
    for (const name of ['getWatchlist', 'searchSymbols', 'marketApi']) expect(workspace[name]).toBe(api[name])
    expect(Object.isFrozen(api.marketApi)).toBe(true)
    expect(Object.keys(api.marketApi)).toEqual([
      'GetWatchlist', 'AddWatchlist', 'RemoveWatchlist', 'GetWatchlistPrices', 'GetMarketTypes', 'SearchSymbols', 'GetHotSymbols'
    ])
  })
})
