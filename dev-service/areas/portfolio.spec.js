// @vitest-environment node
import { describe, it, expect, beforeAll, afterAll, beforeEach } from 'vitest'
import { startTestService } from '../lib/testService.js'

let svc
let token
const call = (p, { auth = true, ...options } = {}) => svc.call(p, { ...options, token: auth ? token : undefined })

describe('portfolio area', () => {
  beforeAll(async () => { svc = await startTestService() })
  afterAll(() => svc.service.close())
  beforeEach(async () => {
    await call('/__dev__/reset', { method: 'POST', auth: false })
    token = await svc.signIn()
  })

  it('keeps positions with pnl and market value, and tasks with their next run', async () => {
    const added = await call('/api/portfolio/positions', { method: 'POST', body: { market: 'CNStock', symbol: '600519', name: '贵州茅台', side: 'short', quantity: 2, entry_price: 1700 } })
    expect(added.body.data).toMatchObject({ id: 1, pnl: -41, market_value: 3441 })
    expect((await call('/api/portfolio/positions', { method: 'POST', body: { market: 'CNStock', symbol: '600519', quantity: 0, entry_price: 1 } })).body.code).toBe(0)
    const task = await call('/api/portfolio/monitors', {
      method: 'POST',
      body: { name: 'AI-600519-240m', position_ids: [1], monitor_type: 'ai', config: { run_interval_minutes: 240, symbol: '600519', market: 'CNStock' }, notification_config: { channels: ['browser'] }, is_active: true }
    })
    expect(task.body.data.next_run_at).toMatch(/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/)
    const paused = await call('/api/portfolio/monitors/1', { method: 'PUT', body: { is_active: false } })
    expect(paused.body.data).toMatchObject({ is_active: false, next_run_at: null, config: { symbol: '600519' } })
    expect((await call('/api/portfolio/monitors/1', { method: 'DELETE' })).body.code).toBe(1)
    expect((await call('/api/portfolio/monitors')).body.data).toEqual([])
  })

  it('answers scripted refusals and keeps the task', async () => {
    await call('/api/portfolio/monitors', { method: 'POST', body: { config: { symbol: '00700', market: 'HKStock' } } })
    await call('/__dev__/portfolio/refuse', { method: 'POST', auth: false, body: { kind: 'monitors', method: 'DELETE', msg: '任务运行中，无法删除' } })
    expect((await call('/api/portfolio/monitors/1', { method: 'DELETE' })).body).toMatchObject({ code: 0, msg: '任务运行中，无法删除' })
    expect((await call('/api/portfolio/monitors')).body.data).toHaveLength(1)
    expect((await call('/api/portfolio/positions', { auth: false })).status).toBe(401)
  })
})
