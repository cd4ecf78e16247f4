// @vitest-environment node
import { describe, it, expect, beforeEach } from 'vitest'
import {
  advance, chargeRun, currentPace, entitlementsOf, resetState, rowFor, setEntitlements, setHistory, setPace, snapshot, stateFor
} from './state.js'
import { buildResult } from './resultGenerator.js'

const ctx = { now: () => Date.parse('2026-12-15T02:00:00Z') }

beforeEach(() => resetState())

describe('a run\'s charge', () => {
  const limits = (over) => ({ unlimited_ai: false, used_today: 0, daily_limit: 2, credits: 25, overflow_credits: 10, ...over })
  it.each([
    ['a free run while free runs last', {}, { charged: 0 }, { used_today: 1, credits: 25 }],
    ['the overflow credits once they are used up', { used_today: 2 }, { charged: 10 }, { used_today: 2, credits: 15 }],
    ['a refusal that books nothing when the credits fall short', { used_today: 2, credits: 9 }, { shortage: { required: 10, current: 9, shortage: 1 } }, { used_today: 2, credits: 9 }],
    ['nothing at all without a limit', { unlimited_ai: true, used_today: 5, credits: 0 }, { charged: 0 }, { used_today: 5, credits: 0 }]
  ])('%s', (what, over, answer, after) => {
    const l = limits(over)
    expect(chargeRun(l)).toEqual(answer)
    expect(l).toMatchObject(after)
  })
})

describe('a task\'s steps, one per history read', () => {
  const statuses = (pace, reads = 4) => {
    setPace(pace)
    const row = rowFor(1, buildResult({ market: 'CNStock', symbol: '600519' }, ctx.now(), 1), 'pending', ctx.now(), false)
    row._pace = { ...currentPace() }
    const seen = []
    for (let i = 0; i < reads; i++) { advance(row); seen.push(row.status) }
    return { seen, row }
  }
  it.each([
    ['the default pace', {}, ['pending', 'processing', 'completed', 'completed'], true],
    ['a result the service does not keep', { full_result: false }, ['pending', 'processing', 'completed', 'completed'], false],
    ['a task that never ends', { outcome: 'never', pending_reads: 0 }, ['processing', 'processing', 'processing', 'processing'], false],
    ['a failure straight away', { outcome: 'failed', pending_reads: 0, processing_reads: 0 }, ['failed', 'failed', 'failed', 'failed'], false]
  ])('%s', (what, pace, seen, full) => {
    const { seen: got, row } = statuses(pace)
    expect(got).toEqual(seen)
    expect(!!row.full_result).toBe(full)
  })
  it('gives a failure the default message when the pace names none', () => {
    expect(statuses({ outcome: 'failed', pending_reads: 0, processing_reads: 0 }).row.error_message).toBe('行情数据获取失败，请稍后重试')
  })
})

describe('the control of the pace and the entitlements', () => {
  it('keeps the candle count within 20..60000 and takes an unknown outcome for completed', () => {
    expect(setPace({ history_bars: 5, outcome: 'sometime' })).toMatchObject({ history_bars: 20, outcome: 'completed' })
    expect(setPace({ history_bars: 1e9, pending_reads: -2 })).toMatchObject({ history_bars: 60000, pending_reads: 0 })
  })
  it('gives new entitlements to the users already seen and to those to come; remaining_free sets the runs used', () => {
    const seen = stateFor(ctx, { id: 1 })
    setEntitlements({ daily_limit: 4, remaining_free: 1, is_vip: 1, credits: 'many' })
    expect(seen.limits).toMatchObject({ daily_limit: 4, used_today: 3, is_vip: true, credits: 120 })
    expect(stateFor(ctx, { id: 2 }).limits).toMatchObject({ daily_limit: 4, used_today: 3, is_vip: true })
    setEntitlements({ remaining_free: 9 })
    expect(snapshot().users.map((u) => u.limits.used_today)).toEqual([0, 0])
  })
  it('hands out a free-access offer as given until it is set to null', () => {
    const offer = { active: true, starts_at: '2026-03-01T00:00:00Z', ends_at: 'soon' }
    const seen = stateFor(ctx, { id: 1 })
    expect(entitlementsOf(seen)).not.toHaveProperty('free_access')
    setEntitlements({ free_access: offer })
    expect(entitlementsOf(seen).free_access).toEqual(offer)
    expect(entitlementsOf(stateFor(ctx, { id: 2 })).free_access).toEqual(offer)
    setEntitlements({ credits: 5 })
    expect(entitlementsOf(seen).free_access).toEqual(offer)
    setEntitlements({ free_access: null })
    expect(entitlementsOf(seen)).not.toHaveProperty('free_access')
  })
  it('gives every user, present and future, the history a test sets: newest first, each result with its candles', () => {
    const seen = stateFor(ctx, { id: 1 })
    setHistory(ctx, { rows: 3, history_bars: 50000 })
    for (const { history } of [seen, stateFor(ctx, { id: 2 })]) {
      expect(history.map((r) => [r.symbol, r.status, r.full_result.quant_forecast.history.length])).toEqual([
        ['600519', 'completed', 50000], ['00700', 'completed', 50000], ['600519', 'completed', 50000]
      ])
      expect(history[0]._createdAt).toBeGreaterThan(history[1]._createdAt)
    }
    expect(setHistory(ctx, { rows: 1e6, history_bars: 'x', full_result: false })).toEqual({ rows: 100, history_bars: 60, full_result: false })
    expect(seen.history.every((r) => r.full_result === undefined)).toBe(true)
    resetState()
    expect(stateFor(ctx, { id: 1 }).history).toHaveLength(2)
  })
  it('starts a user with two older analyses, one kept in full, and forgets every user on reset', () => {
    const { history } = stateFor(ctx, { id: 1 })
    expect(history.map((r) => [r.id, r.symbol, !!r.full_result]).sort()).toEqual([[1001, '600519', true], [1002, '00700', false]])
    resetState()
    expect(snapshot().users).toEqual([])
  })
})
