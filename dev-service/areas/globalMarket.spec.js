// @vitest-environment node
import { describe, it, expect, beforeAll, afterAll, beforeEach } from 'vitest'
import { startTestService } from '../lib/testService.js'

let svc
const call = (p, options) => svc.call(p, options)
const control = (p, body) => call('/__dev__/globalMarket' + p, { method: 'POST', body })
const detail = (event_key) => call('/api/global-market/calendar/event-detail', { method: 'POST', body: { event_key, name: 'CPI' } })

describe('global-market area', () => {
  beforeAll(async () => { svc = await startTestService() })
  afterAll(() => svc.service.close())
  beforeEach(async () => { await call('/__dev__/reset', { method: 'POST' }) })

  it('answers every overview call for guests, the same way each time', async () => {
    for (const p of ['sentiment', 'overview', 'heatmap', 'calendar', 'opportunities']) {
      const a = await call('/api/global-market/' + p)
      const b = await call('/api/global-market/' + p)
      expect(a.status).toBe(200)
      expect(a.body.code).toBe(1)
      // only the heatmap's time stamps follow the clock
      const strip = (d) => (d && d.sections ? { ...d, sections: Object.keys(d.sections) } : d)
      expect(strip(a.body.data)).toEqual(strip(b.body.data))
    }
    const heatmap = (await call('/api/global-market/heatmap')).body.data
    expect(heatmap.sections.cn_sectors.status).toBe('fresh')
    expect(heatmap.cn_stocks.length).toBeGreaterThan(12)
    expect((await call('/api/global-market/calendar')).body.data.length).toBeGreaterThan(10)
  })

  it('an event answers "generating" the set number of times, per event, then its insight', async () => {
    await control('/event-detail', { generating_times: 2 })
    const statuses = []
    for (let i = 0; i < 3; i++) statuses.push((await detail('a')).body.data.status)
    expect(statuses).toEqual(['generating', 'generating', 'ready'])
    expect((await detail('b')).body.data.status).toBe('generating')
    await control('/event-detail', { generating_times: -1 })
    for (let i = 0; i < 20; i++) expect((await detail('a')).body.data.status).toBe('generating')
    const ready = await call('/__dev__/reset', { method: 'POST' }).then(() => detail('a'))
    expect(ready.body.data.sources.every((s) => /^https:\/\//.test(s.url))).toBe(true)
  })

  it('shapes heatmap sections and the number of opportunities', async () => {
    await control('/heatmap', { sections: { cn_sectors: 'empty', hk_stocks: 'stale' } })
    const h = (await call('/api/global-market/heatmap')).body.data
    expect(h.cn_sectors).toEqual([])
    expect(h.sections.cn_sectors.status).toBe('unavailable')
    expect(h.sections.hk_stocks.status).toBe('stale')
    expect(h.hk_stocks.length).toBeGreaterThan(0)
    await control('/opportunities', { count: 35 })
    const list = (await call('/api/global-market/opportunities')).body.data
    expect(list).toHaveLength(35)
    expect(new Set(list.map((o) => o.market + ':' + o.symbol)).size).toBe(35)
  })
})
