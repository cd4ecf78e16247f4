import { describe, it, expect } from 'vitest'
import { buildForecastChart, lastValidCandles, isValidCandle, usableForecast, unavailableText, forecastTexts, formatBarTime, priceLabelWidth, drawableResult, chartSigned, chartPrice } from './forecastChart'
import { candles, projected, readyForecast, fullResult } from '@test/reportFixtures'

describe('lastValidCandles', () => {
  const list = candles(6)
  const broken = { ...list[4], high: list[4].low - 1 }
  it.each([
    ['the last n, oldest first', list, 3, [list[3], list[4], list[5]]],
    ['fewer than asked', list.slice(0, 2), 5, list.slice(0, 2)],
    ['an invalid candle is skipped and one more older taken', [...list.slice(0, 4), broken, list[5]], 3, [list[2], list[3], list[5]]],
    ['nothing asked', list, 0, []],
    ['no list', null, 3, []]
  ])('%s', (_, history, n, expected) => {
    expect(lastValidCandles(history, n)).toEqual(expected)
  })

  it('a long history draws the same chart as its last candles, reading only what it draws', () => {
    const long = candles(50000)
    const read = new Set()
    const watched = long.map((c, i) => new Proxy(c, { get: (t, k) => { read.add(i); return t[k] } }))
    for (const n of [20, 40, 60]) {
      expect(buildForecastChart(readyForecast({ history: watched }), n)).toEqual(buildForecastChart(readyForecast({ history: long.slice(-n) }), n))
    }
    expect(read.size).toBe(60)
  })
})

describe('drawableResult', () => {
  // a long history with entries the chart skips: not records, a missing close, a list
  const junk = [null, 'candle', 7, [], {}, { ...candles(1)[0], close: undefined }]
  const long = candles(50000)
  long.splice(49990, 0, ...junk)
  long.splice(100, 0, ...junk)

  it('cuts a long history to the last valid candles the chart can draw, and the chart stays the same', () => {
    const result = fullResult({ quant_forecast: readyForecast({ history: long }) })
    const shown = drawableResult(result)
    expect(shown.quant_forecast.history).toHaveLength(60)
    expect(shown.quant_forecast.history.every(isValidCandle)).toBe(true)
    for (const n of [20, 40, 60]) {
      expect(buildForecastChart(shown.quant_forecast, n)).toEqual(buildForecastChart(result.quant_forecast, n))
    }
    const { quant_forecast: kept, ...rest } = shown
    const { quant_forecast: given, ...same } = result
    expect(rest).toEqual(same)
    expect({ ...kept, history: given.history }).toEqual(given)
    // the record that came is left as it came
    expect(result.quant_forecast.history).toBe(long)
    expect(long).toHaveLength(50000 + 2 * junk.length)
  })

  it.each([
    ['a history the chart draws whole', fullResult({ quant_forecast: readyForecast({ history: candles(60) }) })],
    ['a short history with entries that are not candles', fullResult({ quant_forecast: readyForecast({ history: [...junk, ...candles(20)] }) })],
    ['a history that is not a list', fullResult({ quant_forecast: readyForecast({ history: { length: 100000 } }) })],
    ['a forecast that is not a record', fullResult({ quant_forecast: 'ready' })],
    ['no forecast', fullResult({ quant_forecast: undefined })],
    ['a result that is not a record', 'text'],
    ['none', null]
  ])('hands back %s as it came', (_, result) => {
    expect(drawableResult(result)).toBe(result)
  })
})

describe('buildForecastChart', () => {
  it('gives one slot more than there are candles; 20 + 12 gives 14-wide bodies', () => {
    const g = buildForecastChart(readyForecast(), 20)
    expect(g.historyCount).toBe(20)
    expect(g.candles).toHaveLength(32)
    const slot = 940 / 33
    expect(g.candles[0].x).toBeCloseTo(76 + 0.5 * slot)
    expect(g.nowX).toBeCloseTo(76 + 20.5 * slot)
    expect(g.candles[20].x).toBeCloseTo(76 + 21.5 * slot)
    expect(g.candles[0].bodyWidth).toBe(14)
    expect(g.candles[20]).toMatchObject({ predicted: true, key: 'future-1', color: '#8b5cf6' })
  })

  it('with 60 history candles the bodies narrow to 0.65 of the slot', () => {
    const g = buildForecastChart(readyForecast({ history: candles(80) }), 60)
    expect(g.historyCount).toBe(60)
    expect(g.candles[0].bodyWidth).toBeCloseTo(940 / 73 * 0.65)
  })

  it('draws what there is when the selector asks for more', () => {
    expect(buildForecastChart(readyForecast({ history: candles(25) }), 40).historyCount).toBe(25)
  })

  it('skips invalid candles and computes the slots without them', () => {
    const history = candles(21)
    history[3] = { ...history[3], low: history[3].open + 1 }
    const g = buildForecastChart(readyForecast({ history, forecast: projected(12).concat([{ step: 13, open: 0, high: 1, low: 0, close: 1 }]) }), 60)
    expect(g.historyCount).toBe(20)
    expect(g.candles).toHaveLength(32)
    expect(g.candles.map((c) => c.time)).not.toContain(history[3].time)
    expect(g.candles[1].x - g.candles[0].x).toBeCloseTo(940 / 33)
  })

  it('one history candle gives one tick, aligned at the end', () => {
    const g = buildForecastChart(readyForecast({ history: candles(1) }), 20)
    expect(g.ticks.filter((t) => !t.predicted)).toEqual([{ x: g.candles[0].x, time: candles(1)[0].time, predicted: false, align: 'end' }])
    expect(g.ticks.filter((t) => t.predicted).map((t) => t.step)).toEqual([1, 6, 12])
  })

  it('keeps the axis at or above 0 and a flat projected body 1.5 high', () => {
    const low = { time: 1, open: 0.001, high: 0.0012, low: 0.0009, close: 0.0011 }
    const g = buildForecastChart(readyForecast({ anchor_price: 0.001, history: [low], forecast: [{ step: 1, open: 0.001, high: 0.0011, low: 0.0009, close: 0.001 }] }), 20)
    expect(g.priceTicks[0].value).toBeGreaterThanOrEqual(0)
    expect(g.candles[1].bodyHeight).toBe(1.5)
    expect(g.forecastPath.startsWith(`M ${g.nowX} ${g.anchorY} L `)).toBe(true)
  })

  // every number the chart hands to the drawing, wherever it sits in the geometry
  const numbersOf = (value) => typeof value === 'number' ? [value]
    : value && typeof value === 'object' ? Object.values(value).flatMap(numbersOf) : []
  const candle = (v, i) => ({ time: 1735689600 + i * 86400, step: i + 1, open: v, high: v, low: v, close: v })
  const flat = (v, history = 20, ahead = 12) => readyForecast({
    anchor_price: v,
    history: Array.from({ length: history }, (_, i) => candle(v, i)),
    forecast: Array.from({ length: ahead }, (_, j) => candle(v, j))
  })

  const middle = (355 + 48) / 2
  it.each([
    ['1', flat(1), middle],
    ['0.0001', flat(0.0001), middle],
    ['1e-300', flat(1e-300), middle],
    ['a subnormal 1e-320', flat(1e-320), middle],
    ['a subnormal 1e-322, whose margin rounds away', flat(1e-322), middle],
    ['the smallest number 5e-324', flat(Number.MIN_VALUE), middle],
    ['the smallest number, one candle each side', flat(Number.MIN_VALUE, 1, 1), middle],
    ['1e308', flat(1e308), middle],
    // the axis cannot run above the largest number, so its prices lie along the top
    ['the largest number', flat(Number.MAX_VALUE), 48]
  ])('equal prices of %s lie flat, every coordinate finite', (_, forecast, at) => {
    const g = buildForecastChart(forecast, 20)
    expect(numbersOf(g).every(Number.isFinite)).toBe(true)
    for (const c of g.candles) {
      for (const y of [c.highY, c.lowY, c.bodyY]) expect(y).toBeCloseTo(at, 6)
      expect(c.bodyHeight).toBe(1.5)
    }
    expect(g.anchorY).toBeCloseTo(at, 6)
    expect(g.forecastPath).not.toMatch(/NaN|Infinity/)
  })

  const spanning = (low, high, anchor = low) => readyForecast({
    anchor_price: anchor,
    history: [{ time: 1, open: low, high, low, close: high }, { time: 2, open: -1e308, high: 1e308, low: -1e308, close: 1 }],
    forecast: [{ step: 1, open: high, high, low, close: low }]
  })

  it.each([
    ['from 1e-300 to the largest number', spanning(1e-300, Number.MAX_VALUE)],
    ['from the smallest number to the largest', spanning(Number.MIN_VALUE, Number.MAX_VALUE)],
    ['from 1 to 1e308', spanning(1, 1e308)],
    ['1 and the next number above it', spanning(1, 1 + Number.EPSILON)],
    ['1e-322 and the next number above it', spanning(1e-322, 1e-322 + Number.MIN_VALUE)]
  ])('a range %s stays on the canvas, its ticks finite and in order', (_, forecast) => {
    const g = buildForecastChart(forecast, 20)
    expect(g.candles).toHaveLength(2)
    expect(numbersOf(g).every(Number.isFinite)).toBe(true)
    for (const c of g.candles) {
      expect(c.highY).toBeGreaterThanOrEqual(g.top)
      expect(c.lowY).toBeLessThanOrEqual(g.bottom)
      expect(c.highY).toBeLessThan(c.lowY)
    }
    const values = g.priceTicks.map((t) => t.value)
    expect(values).toEqual([...values].sort((a, b) => a - b))
    expect(values[0]).toBeLessThanOrEqual(g.candles[0].low)
    expect(values[4]).toBeGreaterThanOrEqual(g.candles[0].high)
  })

  it.each([
    ['not ready', { status: 'pending' }],
    ['every price 0', flat(0)],
    ['all candles invalid', { history: [{ time: 1, open: -1, high: 1, low: 0, close: 1 }] }],
    ['no projection', { forecast: [] }],
    ['an anchor of 0', { anchor_price: 0 }]
  ])('has nothing to draw: %s', (name, overrides) => {
    expect(buildForecastChart(readyForecast(overrides), 20)).toBe(null)
  })

  it('validates candles by their four prices', () => {
    expect(isValidCandle({ open: 2, close: 3, low: 1, high: 4 })).toBe(true)
    expect(isValidCandle({ open: 2, close: 3, low: 2.5, high: 4 })).toBe(false)
    expect(isValidCandle({ open: 2, close: 5, low: 1, high: 4 })).toBe(false)
    expect(isValidCandle({ open: '2', close: 3, low: 1, high: 4 })).toBe(false)
  })
})

describe('a malformed forecast', () => {
  it.each([
    ['without summary', { summary: undefined }],
    ['without parameters', { parameters: undefined }],
    ['with a text summary', { summary: 'up' }]
  ])('%s counts as no forecast, so the chart shows its note for older reports', (name, overrides) => {
    const f = usableForecast(readyForecast(overrides))
    expect(f).toBe(null)
    expect(unavailableText(f, forecastTexts.zh)).toBe(forecastTexts.zh.legacy)
  })

  it('a forecast that is not ready keeps its reason text', () => {
    const f = usableForecast({ status: 'unavailable', reason: 'insufficient_history' })
    expect(unavailableText(f, forecastTexts.en)).toBe(forecastTexts.en.insufficient_history)
    expect(unavailableText({ status: 'x', reason: 'other' }, forecastTexts.en)).toBe(forecastTexts.en.unavailable)
  })
})

it('bar times show hours only for intraday timeframes', () => {
  const t = Date.UTC(2026, 0, 5, 6, 30) / 1000
  expect(formatBarTime(t, '1D', 'UTC')).toBe('01-05')
  expect(formatBarTime(t, '4H', 'Asia/Shanghai')).toBe('01-05 14:30')
})

describe('priceLabelWidth', () => {
  it('grows with the widest label, so a long price gets its whole width', () => {
    const short = priceLabelWidth(['9.50', '10.25'], 11)
    const long = priceLabelWidth(['1,605.5516', '2,155.3795'], 11)
    expect(long).toBeGreaterThan(short)
    // ten characters of an 11 px font need well over the 40 px a fixed margin would give
    expect(long).toBeGreaterThanOrEqual(55)
    expect(priceLabelWidth(['2,155.3795'], 22)).toBeGreaterThan(long)
  })
  it('reserves only padding for no labels', () => {
    expect(priceLabelWidth([], 11)).toBe(8)
  })
})

describe('the chart\'s figures of a reply', () => {
  it.each([
    [chartSigned, ' 1.5 ', '+1.50'], [chartSigned, -0, '0.00'], [chartSigned, 2.675, '+2.68'], [chartSigned, '0x1A', '--'], [chartSigned, [1], '--'],
    [chartPrice, '12.5', '12.5'], [chartPrice, 12345678901234.56, '12,345,678,901,234.56'], [chartPrice, -0, '0'], [chartPrice, '0x1A', '--'], [chartPrice, true, '--'],
    [formatBarTime, '0x1A', '--'], [formatBarTime, 'abc 5', '--'], [formatBarTime, '1772674260', '03-05']
  ])('%o(%j) is %s', (fn, value, text) => {
    expect(fn(value, '1D', 'Asia/Shanghai')).toBe(text)
  })
})
