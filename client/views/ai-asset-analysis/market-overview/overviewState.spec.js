import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { flush, deferred } from '@test/workspaceMocks'

const api = vi.hoisted(() => ({
  getMarketSentiment: vi.fn(),
  getMarketOverview: vi.fn(),
  getMarketHeatmap: vi.fn(),
  getEconomicCalendar: vi.fn(),
  getCalendarEventDetail: vi.fn()
}))
vi.mock('../globalMarketApi', () => api)

const { createMarketOverview } = await import('./overviewState')
const { sessionCache, marketCacheKeys } = await import('../sessionCache')

const T0 = Date.UTC(2026, 11, 15, 8, 0, 0)
const cells = (n, tag = 'c') => Array.from({ length: n }, (_, i) => ({ name: tag + i, value: i }))
const FULL_HEATMAP = {
  profile: 'domestic',
  sections: { cn_stocks: { status: 'fresh' }, cn_sectors: { status: 'fresh' }, hk_stocks: { status: 'fresh' } },
  cn_stocks: cells(3), cn_sectors: cells(2, 's'), hk_stocks: cells(2, 'h')
}

function answerAll () {
  api.getMarketSentiment.mockResolvedValue({ code: 1, data: { profile: 'domestic', fear_greed: { value: 62 }, vix: { value: 0.9 }, dxy: { value: 7.24 } } })
  api.getMarketOverview.mockResolvedValue({ code: 1, data: { profile: 'domestic', indices: [{ symbol: 'A', price: 1, change: 1 }] } })
  api.getMarketHeatmap.mockResolvedValue({ code: 1, data: FULL_HEATMAP })
  api.getEconomicCalendar.mockResolvedValue({ code: 1, data: [{ id: 1, name: 'CPI' }] })
}

// Each overview made here is disposed of after its test, as the page disposes of its own.
let overview
const made = []
function makeOverview () {
  overview = createMarketOverview()
  made.push(overview)
  return overview
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'Date'] })
  vi.setSystemTime(T0)
  sessionStorage.clear()
  Object.values(api).forEach((f) => f.mockReset())
  vi.spyOn(console, 'warn').mockImplementation(() => {})
})
afterEach(() => {
  for (const o of made.splice(0)) o.dispose()
  overview = null
  vi.useRealTimers()
  vi.restoreAllMocks()
  sessionStorage.clear()
})

describe('market overview loads', () => {
  it('writes every cache entry with its lifetime and, within it, sends nothing again after a reload', async () => {
    answerAll()
    const ov = makeOverview()
    await ov.loadMarketData()
    await flush()
    expect(ov.state.loadingMarket).toBe(false)
    expect(sessionCache.expiresAt(marketCacheKeys.sentiment)).toBe(T0 + 300000)
    expect(sessionCache.expiresAt(marketCacheKeys.indices)).toBe(T0 + 120000)
    expect(sessionCache.expiresAt(marketCacheKeys.heatmap)).toBe(T0 + 120000)
    expect(sessionCache.expiresAt(marketCacheKeys.calendar)).toBe(T0 + 600000)
    overview.dispose()

    Object.values(api).forEach((f) => f.mockClear())
    vi.setSystemTime(T0 + 119000)
    const again = makeOverview()
    again.hydrateMarketCache()
    expect(again.state.marketData.fearGreed).toBe(62)
    expect(again.state.marketData.indices).toHaveLength(1)
    expect(again.state.marketData.heatmap.cn_stocks).toHaveLength(3)
    expect(again.state.marketData.calendar).toHaveLength(1)
    await again.loadMarketData()
    await flush()
    for (const f of Object.values(api)) expect(f).not.toHaveBeenCalled()
    expect(again.state.loadingMarket).toBe(false)

    // past the index strip's two minutes only the strip is asked for
    vi.setSystemTime(T0 + 121000)
    await again.loadMarketData()
    expect(api.getMarketOverview).toHaveBeenCalledTimes(1)
    expect(api.getMarketSentiment).not.toHaveBeenCalled()
  })

  it('domestic: all four go out together; other profiles send the heatmap after the index strip', async () => {
    answerAll()
    const indices = deferred()
    api.getMarketOverview.mockReturnValue(indices.promise)
    const ov = makeOverview()
    const run = ov.loadMarketData()
    expect(api.getMarketHeatmap).toHaveBeenCalledTimes(1)
    indices.resolve({ code: 1, data: { profile: 'domestic', indices: [] } })
    await run

    const ov2 = makeOverview()
    ov2.state.marketProfile = 'global'
    const late = deferred()
    api.getMarketOverview.mockReturnValue(late.promise)
    api.getMarketHeatmap.mockClear()
    const run2 = ov2.loadMarketData(true)
    expect(api.getMarketHeatmap).not.toHaveBeenCalled()
    late.resolve({ code: 1, data: { profile: 'global', indices: [] } })
    await run2
    expect(api.getMarketHeatmap).toHaveBeenCalledWith({ force: 'true' })
  })

  it('a failed or unusable heatmap keeps the cells as previous data, cached with lifetime 0', async () => {
    const ov = makeOverview()
    api.getMarketHeatmap.mockResolvedValueOnce({ code: 1, data: FULL_HEATMAP })
    await ov.loadHeatmapData()
    api.getMarketHeatmap.mockResolvedValueOnce({ code: 1, data: { ...FULL_HEATMAP, cn_sectors: [] } })
    await ov.loadHeatmapData(true)
    expect(ov.state.marketData.heatmap.cn_sectors).toHaveLength(2)
    expect(ov.state.marketData.heatmap.sections.cn_sectors.status).toBe('stale')
    expect(sessionCache.isFresh(marketCacheKeys.heatmap)).toBe(false)

    api.getMarketHeatmap.mockRejectedValueOnce(new Error('timeout'))
    await ov.loadHeatmapData(true)
    expect(ov.state.marketData.heatmap.sections.cn_stocks.status).toBe('stale')
    expect(ov.state.marketData.heatmap.cn_stocks).toHaveLength(3)
    expect(sessionCache.read(marketCacheKeys.heatmap, 86400000).cn_stocks).toHaveLength(3)
    expect(console.warn).toHaveBeenCalledWith('Load heatmap failed:', expect.any(Error))
  })

  it('a heatmap load while one is in flight does nothing, forced or not', async () => {
    const pending = deferred()
    api.getMarketHeatmap.mockReturnValue(pending.promise)
    const ov = makeOverview()
    ov.loadHeatmapData()
    await ov.loadHeatmapData(true)
    expect(api.getMarketHeatmap).toHaveBeenCalledTimes(1)
    pending.resolve({ code: 0 })
    await flush()
    expect(ov.state.loadingHeatmap).toBe(false)
  })

  it('hydration: a heatmap 23 hours past its expiry shows stale; 25 hours past it is gone; broken items are ignored', () => {
    sessionCache.write(marketCacheKeys.heatmap, FULL_HEATMAP, 120000)
    sessionStorage.setItem('tv:cache:' + marketCacheKeys.sentiment, '{not json')
    sessionStorage.setItem('tv:cache:' + marketCacheKeys.indices, JSON.stringify({ v: { not: 'a list' }, e: T0 + 1e6 }))
    sessionCache.write(marketCacheKeys.calendar, 'not a list', 1e6)
    vi.setSystemTime(T0 + 120000 + 23 * 3600000)
    const ov = makeOverview()
    expect(() => ov.hydrateMarketCache()).not.toThrow()
    expect(ov.state.marketData.heatmap.cn_stocks).toHaveLength(3)
    expect(ov.state.marketData.heatmap.sections.cn_stocks.status).toBe('stale')
    expect(ov.state.marketData.fearGreed).toBeNull()
    expect(ov.state.marketData.indices).toEqual([])
    expect(ov.state.marketData.calendar).toEqual([])
    expect(ov.state.marketProfile).toBe('domestic')

    vi.setSystemTime(T0 + 120000 + 25 * 3600000)
    const later = makeOverview()
    later.hydrateMarketCache()
    expect(later.state.marketData.heatmap.cn_stocks).toEqual([])
    expect(sessionStorage.getItem('tv:cache:' + marketCacheKeys.heatmap)).toBeNull()
  })
})

describe('event insight', () => {
  const cpi = { id: 1, event_key: 'cpi', name: 'CPI' }
  const ppi = { id: 2, event_key: 'ppi', name: 'PPI' }
  const generating = { code: 1, data: { status: 'generating' } }

  it('re-polls every 2 s while generating, 16 requests at most, then shows the record and stops', async () => {
    api.getCalendarEventDetail.mockResolvedValue(generating)
    const ov = makeOverview()
    ov.openCalendarDetail(cpi)
    await flush()
    for (let i = 0; i < 20; i++) {
      await vi.advanceTimersByTimeAsync(2000)
    }
    expect(api.getCalendarEventDetail).toHaveBeenCalledTimes(16)
    expect(ov.state.calendarDetailLoading).toBe(false)
    expect(ov.state.calendarDetailExtra).toEqual({ status: 'generating' })
    expect(ov.state.calendarDetailPollTimer).toBeNull()
  })

  it('retries a failed request at 1.5 s, twice, then gives up', async () => {
    api.getCalendarEventDetail.mockRejectedValue(new Error('offline'))
    const ov = makeOverview()
    ov.openCalendarDetail(cpi)
    await flush()
    expect(api.getCalendarEventDetail).toHaveBeenCalledTimes(1)
    await vi.advanceTimersByTimeAsync(1500)
    expect(api.getCalendarEventDetail).toHaveBeenCalledTimes(2)
    await vi.advanceTimersByTimeAsync(1500)
    expect(api.getCalendarEventDetail).toHaveBeenCalledTimes(3)
    await vi.advanceTimersByTimeAsync(5000)
    expect(api.getCalendarEventDetail).toHaveBeenCalledTimes(3)
    expect(ov.state.calendarDetailLoading).toBe(false)
    expect(ov.state.calendarDetailExtra).toBeNull()
  })

  it('drops a late reply for an event that is no longer open', async () => {
    const slow = deferred()
    api.getCalendarEventDetail.mockReturnValueOnce(slow.promise).mockResolvedValueOnce({ code: 1, data: { status: 'ready', summary: 'PPI insight' } })
    const ov = makeOverview()
    ov.openCalendarDetail(cpi)
    ov.openCalendarDetail(ppi)
    await flush()
    expect(ov.state.calendarDetailExtra.summary).toBe('PPI insight')
    slow.resolve({ code: 1, data: { status: 'ready', summary: 'CPI insight' } })
    await flush()
    expect(ov.state.calendarDetailExtra.summary).toBe('PPI insight')
    expect(ov.state.calendarDetailLoading).toBe(false)

    // closed: a late reply shows nothing and schedules nothing
    const late = deferred()
    api.getCalendarEventDetail.mockReturnValueOnce(late.promise)
    ov.openCalendarDetail(cpi)
    ov.closeCalendarDetail()
    late.resolve(generating)
    await flush()
    expect(ov.state.calendarDetailExtra).toBeNull()
    expect(ov.state.calendarDetailPollTimer).toBeNull()
  })

  it('closing or leaving the view cancels the scheduled re-poll', async () => {
    api.getCalendarEventDetail.mockResolvedValue(generating)
    const ov = makeOverview()
    ov.openCalendarDetail(cpi)
    await flush()
    expect(ov.state.calendarDetailPollTimer).not.toBeNull()
    overview.dispose()
    await vi.advanceTimersByTimeAsync(10000)
    expect(api.getCalendarEventDetail).toHaveBeenCalledTimes(1)
  })
})
