// @vitest-environment node
import { describe, it, expect, beforeAll, beforeEach, afterAll } from 'vitest'
import { startTestService } from '../lib/testService.js'

describe('domesticFutures and eventDriven areas', () => {
  let svc
  const call = (p, options) => svc.call(p, options)
  const control = (p, body) => call(p, { method: 'POST', body })
  beforeAll(async () => { svc = await startTestService() })
  beforeEach(async () => { await control('/__dev__/reset', {}) })
  afterAll(() => svc.service.close())

  it('serves fresh quotes, bars that meet the quote, and news; the controls age quotes, mark caches stale and fail reads', async () => {
    const overview = (await call('/api/domestic-futures/overview')).body
    expect(overview.code).toBe(1)
    const cu = overview.data.items.find((i) => i.symbol === 'CU0')
    expect(Date.now() - Date.parse(cu.quote.quote_at)).toBeLessThan(20 * 60000)
    expect(overview.data.items.find((i) => i.symbol === 'SI0').quote).toBe(null)

    const detail = (await call('/api/domestic-futures/detail?symbol=CU0')).body.data
    expect(detail.bars).toHaveLength(90)
    expect(detail.bars.at(-1).close).toBe(cu.quote.last)
    expect(detail.technical.as_of).toBe(detail.bars.at(-1).date)
    expect((await call('/api/domestic-futures/detail?symbol=LH0')).body.data.technical.status).toBe('partial')
    expect((await call('/api/domestic-futures/detail?symbol=XX0')).status).toBe(404)
    expect((await call('/api/domestic-futures/news?symbol=CU0')).body.data.items.length).toBeGreaterThan(0)

    await control('/__dev__/domesticFutures/state', { quote_shift_s: 1800, overview_stale: true, detail_stale: true, fail: { news: true } })
    const aged = (await call('/api/domestic-futures/overview')).body.data
    expect(Date.now() - Date.parse(aged.items[0].quote.quote_at)).toBeGreaterThan(20 * 60000)
    expect(aged.meta.stale).toBe(true)
    expect((await call('/api/domestic-futures/detail?symbol=CU0')).body.data.meta.stale).toBe(true)
    expect((await call('/api/domestic-futures/news?symbol=CU0')).status).toBe(503)
  })

  it('gives the same events for the same window, in time order per day, and its controls set status, gaps and failure', async () => {
    const week = '/api/event-driven/calendar?start=2025-01-06&end=2025-01-12'
    const first = (await call(week)).body.data
    expect((await call(week)).body.data.events).toEqual(first.events)
    expect(first.events.every((e) => e.date >= '2025-01-06' && e.date <= '2025-01-12' && e.id.startsWith('wscn-'))).toBe(true)
    for (let i = 1; i < first.events.length; i++) {
      const [a, b] = [first.events[i - 1], first.events[i]]
      expect(a.date < b.date || (a.date === b.date && a.time <= b.time)).toBe(true)
    }
    expect(first.events.every((e) => e.status === 'released' && e.actual !== null)).toBe(true)
    expect((await call('/api/event-driven/calendar?start=2025-01-06&end=2025-03-06')).status).toBe(400)
    expect((await call('/api/event-driven/calendar?start=x&end=y')).status).toBe(400)

    await control('/__dev__/eventDriven/state', { status: 'partial', failed_dates: ['2025-01-07'], rejected_rows: 2 })
    const partial = (await call(week)).body.data
    expect(partial.meta).toMatchObject({ status: 'partial', failed_dates: ['2025-01-07'], rejected_rows: 2 })
    expect(partial.events.some((e) => e.date === '2025-01-07')).toBe(false)
    await control('/__dev__/eventDriven/state', { fail: true })
    expect((await call(week)).status).toBe(503)
  })
})
