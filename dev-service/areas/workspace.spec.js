// @vitest-environment node
import { describe, it, expect, beforeAll, afterAll, beforeEach } from 'vitest'
import { startTestService } from '../lib/testService.js'

let svc
let token

const call = (p, { auth = true, ...options } = {}) => svc.call(p, { ...options, token: auth ? token : undefined })

const analyze = (fields = {}) => call('/api/fast-analysis/analyze', {
  method: 'POST',
  body: { market: 'CNStock', symbol: '600519', timeframe: '1D', language: 'zh-CN', has_position: false, async_submit: true, ...fields }
})
const history = () => call('/api/fast-analysis/history/all?page=1&pagesize=50')

describe('workspace area', () => {
  beforeAll(async () => { svc = await startTestService() })
  afterAll(() => svc.service.close())
  beforeEach(async () => {
    await call('/__dev__/reset', { method: 'POST', auth: false })
    token = await svc.signIn()
  })

  it('moves a task from pending through processing to completed with a full result, one step per history read', async () => {
    const submitted = await analyze({ has_position: true, holding_cost: 1500 })
    expect(submitted.body.data.status).toBe('processing')
    const id = submitted.body.data.task_id
    const seen = []
    for (let i = 0; i < 3; i++) {
      const row = (await history()).body.data.list.find((r) => r.id === id)
      seen.push(row.status)
      if (row.status === 'completed') {
        const r = row.full_result
        expect(r.position_context).toEqual({ has_position: true, holding_cost: 1500 })
        expect(r.trading_plan.mode).toBe('position_management')
        expect(r.quant_forecast.status).toBe('ready')
        expect(r.quant_forecast.forecast).toHaveLength(r.quant_forecast.horizon_bars)
        expect(Object.keys(r.indicators)).toEqual(expect.arrayContaining(['rsi', 'macd', 'moving_averages', 'bollinger', 'levels', 'volatility']))
        expect(r.memory_id).toBe(id)
      }
    }
    expect(seen).toEqual(['pending', 'processing', 'completed'])
  })

  it('refuses a second run of an instrument still open, and fails a task when told to', async () => {
    await call('/__dev__/workspace/pace', { method: 'POST', body: { outcome: 'failed', error_message: 'no quotes', pending_reads: 0, processing_reads: 0 }, auth: false })
    const first = await analyze()
    const again = await analyze()
    expect(again.status).toBe(429)
    expect(again.body.data.in_progress).toBe(true)
    const row = (await history()).body.data.list.find((r) => r.id === first.body.data.task_id)
    expect(row).toMatchObject({ status: 'failed', error_message: 'no quotes' })
    expect((await analyze()).status).toBe(200)
  })

  it('charges credits once the free runs are used up and refuses when they run out', async () => {
    await call('/__dev__/workspace/entitlements', { method: 'POST', body: { remaining_free: 0, credits: 15, overflow_credits: 10 }, auth: false })
    await call('/__dev__/workspace/pace', { method: 'POST', body: { sync: true }, auth: false })
    const paid = await analyze()
    expect(paid.body.data.credits_charged).toBe(10)
    expect(paid.body.data.remaining_credits).toBe(5)
    const refused = await analyze({ symbol: '000001' })
    expect(refused.status).toBe(400)
    expect(refused.body).toMatchObject({ msg: 'Insufficient credits', data: { required: 10, current: 5, shortage: 5 } })
    const ent = (await call('/api/entitlements/summary')).body.data
    expect(ent.ai_analysis).toMatchObject({ used_today: 3, daily_limit: 3, remaining_free: 0 })
  })

  it('compares a repeated analysis with the previous one of the instrument, and calls a new one a first analysis', async () => {
    await call('/__dev__/workspace/pace', { method: 'POST', body: { sync: true }, auth: false })
    const again = (await analyze()).body.data.changes_from_last
    expect(again.price_change_pct).toMatch(/^[+-]?\d+(\.\d+)?%$/)
    expect(typeof again.decision_changed).toBe('boolean')
    expect(Object.keys(again.scores_delta)).toEqual(['technical', 'fundamental', 'sentiment', 'overall'])
    expect(again.scores_delta.overall.delta).toBe(again.scores_delta.overall.current - again.scores_delta.overall.previous)
    expect(again.time_since_last_text).toBe('1d 0h')
    const first = (await analyze({ market: 'CNFutures', symbol: 'AG0' })).body.data.changes_from_last
    expect(first.price_change_pct).toBe('first analysis')
  })

  it('refuses an add beyond the watchlist limit with its code and limit', async () => {
    await call('/__dev__/workspace/entitlements', { method: 'POST', body: { watchlist_limit: 3 }, auth: false })
    const add = (symbol) => call('/api/market/watchlist/add', { method: 'POST', body: { userid: 1, market: 'CNFutures', symbol, name: '' } })
    expect((await add('ag0')).body.code).toBe(1)
    const full = await add('AU0')
    expect(full.body.data).toEqual({ error_code: 'watchlist_limit_reached', limit: 3 })
    const list = (await call('/api/market/watchlist/get?userid=1')).body.data
    expect(list.map((w) => w.symbol)).toEqual(['600519', '00700', 'AG0'])
    expect(list[2].name).toBe('沪银主连')
  })

  it('answers guests of the personal calls with 401', async () => {
    for (const p of ['/api/market/watchlist/get', '/api/entitlements/summary', '/api/fast-analysis/history/all']) {
      expect((await call(p, { auth: false })).status).toBe(401)
    }
  })
})
