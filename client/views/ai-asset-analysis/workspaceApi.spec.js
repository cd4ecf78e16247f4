import { describe, it, expect } from 'vitest'
import { recordRequests } from '@test/recordRequests'
import * as api from './workspaceApi'
import * as market from '@/core/api/marketApi'

describe('buildPositionContext', () => {
  it.each([
    ['not holding', false, '12', { has_position: false }],
    ['blank cost', true, '   ', { has_position: false }],
    ['no cost', true, null, { has_position: false }],
    ['numeric text', true, '12.5', { has_position: true, holding_cost: 12.5 }],
    ['zero', true, 0, { has_position: true, holding_cost: 0 }]
  ])('%s', (_, has, cost, expected) => {
    expect(api.buildPositionContext(has, cost)).toEqual(expected)
  })

  it.each([
    [null, 5, 'fastAnalysis.selectPosition'],
    [undefined, null, 'fastAnalysis.selectPosition'],
    [true, -1, 'fastAnalysis.invalidHoldingCost'],
    [true, 'abc', 'fastAnalysis.invalidHoldingCost'],
    [true, {}, 'fastAnalysis.invalidHoldingCost'],
    [true, Infinity, 'fastAnalysis.invalidHoldingCost']
  ])('throws for %s / %s', (has, cost, key) => {
    expect(() => api.buildPositionContext(has, cost)).toThrow(key)
  })
})

describe('request functions', () => {
  const seen = recordRequests()

  it('sends the analysis with async_submit and its long time-out', async () => {
    const body = { market: 'CNStock', symbol: '600519', timeframe: '1D', language: 'zh-CN', has_position: true, holding_cost: 12.5 }
    await api.submitAnalysis(body)
    const config = seen[0]
    expect(config.method).toBe('post')
    expect(config.url).toBe('/api/fast-analysis/analyze')
    expect(config.timeout).toBe(300000)
    expect(JSON.parse(config.data)).toEqual({ ...body, async_submit: true })
  })

  it('sends the watchlist pairs as JSON text with the price time-out; none gives "[]"', async () => {
    await api.getWatchlistPrices({ watchlist: [{ market: 'CNStock', symbol: '600519' }] })
    await api.getWatchlistPrices()
    expect(seen[0].url).toBe('/api/market/watchlist/prices')
    expect(seen[0].timeout).toBe(45000)
    expect(seen[0].params.watchlist).toBe('[{"market":"CNStock","symbol":"600519"}]')
    expect(seen[1].params.watchlist).toBe('[]')
  })

  it.each([
    ['getWatchlist', [{ userid: 1 }], 'get', '/api/market/watchlist/get'],
    ['addWatchlist', [{ userid: 1, market: 'CNFutures', symbol: 'AG0', name: '' }], 'post', '/api/market/watchlist/add'],
    ['removeWatchlist', [{ userid: 1, market: 'CNFutures', symbol: 'AG0' }], 'post', '/api/market/watchlist/remove'],
    ['getMarketTypes', [], 'get', '/api/market/types'],
    ['searchSymbols', [{ market: 'CNStock', keyword: '600', limit: 20 }], 'get', '/api/market/symbols/search'],
    ['getHotSymbols', [{ market: 'CNStock', limit: 3 }], 'get', '/api/market/symbols/hot'],
    ['getAnalysisHistory', [{ page: 1, pagesize: 50 }], 'get', '/api/fast-analysis/history/all'],
    ['deleteAnalysisHistory', [7], 'delete', '/api/fast-analysis/history/7'],
    ['getEntitlements', [], 'get', '/api/entitlements/summary']
  ])('%s uses its method and path', async (name, args, method, url) => {
    await api[name](...args)
    expect(seen[0].method).toBe(method)
    expect(seen[0].url).toBe(url)
    expect(seen[0].timeout).toBe(30000)
  })
})

describe('market calls', () => {
  it('are the core\'s one definition: the same calls and the same table of paths', () => {
    for (const name of ['getWatchlist', 'searchSymbols', 'marketApi']) expect(api[name]).toBe(market[name])
  })
})
