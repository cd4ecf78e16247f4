// @vitest-environment node
import { describe, it, expect } from 'vitest'
import { buildResult } from './resultGenerator.js'
import { quoteOf } from './catalogue.js'

const AT = Date.parse('2026-12-15T02:00:10Z')

describe('an analysis result', () => {
  it('is the same for the same request at the same time, draws the same figures within the minute and others a minute on', () => {
    const request = { market: 'CNStock', symbol: '600519', timeframe: '4H' }
    const first = buildResult(request, AT, 5)
    expect(buildResult(request, AT, 5)).toEqual(first)
    const figures = (r) => [r.decision, r.confidence, r.scores, r.indicators.rsi, r.quant_forecast.forecast]
    expect(figures(buildResult(request, AT + 40000, 5))).toEqual(figures(first))
    expect(figures(buildResult(request, AT + 60000, 5))).not.toEqual(figures(first))
  })

  it.each([
    ['1H', 3600, 60], ['1W', 604800, 25], ['2Y', 86400, 60]
  ])('carries its candles at the %s step, ending at the quote', (timeframe, step, bars) => {
    const r = buildResult({ market: 'HKStock', symbol: '00700', timeframe, history_bars: bars === 60 ? undefined : bars }, AT, 1)
    const { history } = r.quant_forecast
    expect(history).toHaveLength(bars)
    expect(history[bars - 1]).toMatchObject({ time: Math.floor(AT / 1000), close: quoteOf('HKStock', '00700').price })
    expect(history[1].time - history[0].time).toBe(step)
    expect(r.timeframe).toBe(timeframe === '2Y' ? '1D' : timeframe)
  })

  it('keeps a long history near its quote, and the indicators drawn from it', () => {
    const r = buildResult({ market: 'CNStock', symbol: '600519', history_bars: 50000 }, AT, 1)
    const price = quoteOf('CNStock', '600519').price
    const closes = r.quant_forecast.history.map((c) => c.close)
    expect(Math.max(...closes)).toBeLessThan(price * 2)
    expect(Math.min(...closes)).toBeGreaterThan(price / 2)
    expect(r.indicators.moving_averages.ma20 / price).toBeCloseTo(1, 0)
  })

  it('plans a position it is told of, and adds the crypto factors for a crypto pair only', () => {
    const held = buildResult({ market: 'Crypto', symbol: 'BTC/USDT', has_position: true, holding_cost: 100 }, AT, 1)
    expect(held.trading_plan).toMatchObject({ mode: 'position_management', cost_basis: 100 })
    expect(held.crypto_factors).toBeDefined()
    const plain = buildResult({ market: 'CNStock', symbol: '600519' }, AT, 1)
    expect(plain.trading_plan.mode).toBe('entry')
    expect(plain.crypto_factors).toBeUndefined()
  })
})
