// @vitest-environment node
import { describe, it, expect, beforeAll, afterAll, beforeEach } from 'vitest'
import { startTestService } from '../lib/testService.js'
import { marketClock } from './dailyFunds.js'

const bj = (text) => Date.parse(text + '+08:00')

describe('dailyFunds area', () => {
  let svc
  const call = (p, options) => svc.call(p, options)
  const control = (p, body) => call('/__dev__/dailyFunds' + p, { method: 'POST', body })
  beforeAll(async () => { svc = await startTestService() })
  afterAll(() => svc.service.close())
  beforeEach(() => call('/__dev__/reset', { method: 'POST', body: {} }))

  it.each([
    ['2026-12-15T08:59:00', 'closed', '2026-12-14', '2026-12-15T09:00:00'],
    ['2026-12-15T09:10:00', 'preparing', '2026-12-15', '2026-12-15T09:25:00'],
    ['2026-12-15T10:00:00', 'live', '2026-12-15', '2026-12-15T11:30:00'],
    ['2026-12-15T12:00:00', 'lunch', '2026-12-15', '2026-12-15T13:00:00'],
    ['2026-12-15T16:00:00', 'closed', '2026-12-15', '2026-12-16T09:00:00'],
    ['2026-12-19T10:00:00', 'closed', '2026-12-18', '2026-12-21T09:00:00']
  ])('at %s Beijing time the phase is %s for %s, changing at %s', (at, phase, day, next) => {
    const state = marketClock(bj(at))
    expect([state.phase, new Date(state.tradeDay + 8 * 3600000).toISOString().slice(0, 10), state.next]).toEqual([phase, day, bj(next)])
  })

  it('answers the overview of both kinds by the set clock, the same twice, with label boards among the concepts', async () => {
    await control('/clock', { now: '2026-12-15T10:31:20+08:00', frozen: true })
    const first = (await call('/api/daily-funds/overview?kind=concept')).body
    const again = (await call('/api/daily-funds/overview?kind=concept')).body
    expect(first).toEqual(again)
    expect(first.data).toMatchObject({
      phase: 'live', status: 'fresh', trade_date: '2026-12-15', server_now: '2026-12-15T10:31:20+08:00',
      next_transition_at: '2026-12-15T11:30:00+08:00', updated_at: '2026-12-15T10:31:00+08:00', poll_after: 15
    })
    expect(first.data.rows.map((r) => r.name)).toContain('沪深300')
    const industry = (await call('/api/daily-funds/overview?kind=industry')).body.data
    for (const row of industry.rows) expect(row.super_net + row.large_net).toBe(row.main_net)
    expect((await call('/api/daily-funds/overview?kind=other')).body.code).toBe(0)
  })

  it('takes the phase, the reply fields and the sector count from the control path', async () => {
    // a trading minute: before 09:25 the clock's own phase would be "preparing", without rows
    await control('/clock', { now: '2026-12-15T10:31:20+08:00', frozen: true })
    await control('/market', { phase: 'preparing', next_transition_in_ms: 3000, poll_after: 2, server_now: 'garbage' })
    const data = (await call('/api/daily-funds/overview?kind=industry')).body.data
    expect(data).toMatchObject({ phase: 'preparing', rows: [], poll_after: 2, server_now: 'garbage' })
    await control('/market', { sectors: 200, rows: undefined })
    expect((await call('/api/daily-funds/overview?kind=industry')).body.data.rows).toHaveLength(200)
    await control('/market', { rows: 'labels' })
    const labels = (await call('/api/daily-funds/overview?kind=concept')).body.data.rows
    expect(labels.length).toBeGreaterThan(0)
    expect(labels.map((r) => r.name)).not.toContain('人工智能')
  })

  it('lists the constituent stocks of a sector, rising first, and refuses an unknown one', async () => {
    await control('/clock', { now: '2026-12-15T10:31:20+08:00', frozen: true })
    const code = (await call('/api/daily-funds/overview?kind=industry')).body.data.rows[0].code
    const data = (await call(`/api/daily-funds/sectors/${code}/stocks?kind=industry`)).body.data
    expect(data).toMatchObject({ board_code: code, kind: 'industry', trade_date: '2026-12-15', status: 'fresh' })
    const changes = data.rows.map((r) => r.change_pct)
    expect([...changes].sort((a, b) => b - a)).toEqual(changes)
    expect((await call('/api/daily-funds/sectors/BK9999/stocks?kind=industry')).body.code).toBe(0)
    await control('/stocks', { trade_date: '2026-12-12', poll_after: 2 })
    expect((await call(`/api/daily-funds/sectors/${code}/stocks?kind=industry`)).body.data).toMatchObject({ trade_date: '2026-12-12', poll_after: 2 })
  })
})
