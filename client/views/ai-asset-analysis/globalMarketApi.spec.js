import { describe, it, expect } from 'vitest'
import { recordRequests } from '@test/recordRequests'
import * as api from './globalMarketApi'

describe('global-market requests', () => {
  const seen = recordRequests()

  it.each([
    ['getMarketSentiment', [], '/api/global-market/sentiment', 30000],
    ['getMarketOverview', [], '/api/global-market/overview', 30000],
    ['getEconomicCalendar', [], '/api/global-market/calendar', 30000],
    ['getMarketHeatmap', [], '/api/global-market/heatmap', 90000],
    ['getTradingOpportunities', [], '/api/global-market/opportunities', 30000]
  ])('%s: GET %s', async (name, args, url, timeout) => {
    await api[name](...args)
    expect(seen[0].method).toBe('get')
    expect(seen[0].url).toBe(url)
    expect(seen[0].timeout).toBe(timeout)
  })

  it('a forced heatmap sends the text "true", forced opportunities the boolean; none without force', async () => {
    await api.getMarketHeatmap()
    await api.getMarketHeatmap({ force: 'true' })
    await api.getTradingOpportunities()
    await api.getTradingOpportunities({ force: true })
    expect(seen[0].params.force).toBeUndefined()
    expect(seen[1].params.force).toBe('true')
    expect(seen[2].params.force).toBeUndefined()
    expect(seen[3].params.force).toBe(true)
  })

  it('posts only the event fields the detail needs, leaving out those the event lacks', async () => {
    await api.getCalendarEventDetail({ id: 3, event_key: 'cn_cpi', name: 'CPI', date: '2026-12-15', country: 'CN', importance: 'high', is_released: true, time: null })
    expect(seen[0].method).toBe('post')
    expect(seen[0].url).toBe('/api/global-market/calendar/event-detail')
    expect(seen[0].timeout).toBe(90000)
    expect(JSON.parse(seen[0].data)).toEqual({ event_key: 'cn_cpi', name: 'CPI', date: '2026-12-15', country: 'CN', importance: 'high' })
  })
})
