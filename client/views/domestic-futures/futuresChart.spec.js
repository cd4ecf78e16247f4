import { describe, it, expect } from 'vitest'
import { movingAverage, normalizedPercentSeries, commonBars, countCommonDates, volumeLabel, priceLabel, tooltipValue, futuresChartOption, CHART_COLORS } from './futuresChart'

const day = (i) => new Date(Date.UTC(2025, 0, 1) + i * 86400000).toISOString().slice(0, 10)
const barsOf = (closes, from = 0) => closes.map((close, i) => ({ date: day(from + i), open: close - 1, high: close + 1, low: close - 2, close, volume: 1000 * (i + 1) }))

describe('movingAverage', () => {
  const bars = barsOf(Array.from({ length: 59 }, (_, i) => i + 1))

  it('has no MA60 point with 59 bars and MA5 from the fifth bar', () => {
    expect(movingAverage(bars, 60).every((v) => v === null)).toBe(true)
    const ma5 = movingAverage(bars, 5)
    expect(ma5.slice(0, 4)).toEqual([null, null, null, null])
    expect(ma5[4]).toBe(3)
    expect(ma5[58]).toBe(57)
  })

  // The rule as written: the mean of closes i − n + 1 .. i, none while a close there is missing.
  const plainAverage = (list, n) => list.map((_, i) => {
    if (i + 1 < n) return null
    const window = list.slice(i - n + 1, i + 1).map((bar) => bar && bar.close)
    return window.every((c) => typeof c === 'number' && Number.isFinite(c)) ? window.reduce((a, b) => a + b, 0) / n : null
  })
  const withClose = (closes) => barsOf(closes.map((c) => (typeof c === 'number' ? c : 0))).map((bar, i) => ({ ...bar, close: closes[i] }))

  it.each([
    ['an undefined close', [10, 10, undefined, 10, 10, 10, 10, 10, 12], [null, null, null, null, null, null, null, 10, 10.4]],
    ['a null close, not 0', [10, 10, 10, 10, null, 10, 10, 10, 10, 10], [null, null, null, null, null, null, null, null, null, 10]],
    ['NaN, Infinity and a text', [NaN, 10, 10, 10, 10, 10, Infinity, 10, '10', 10, 10, 10, 10, 10], [null, null, null, null, null, 10, null, null, null, null, null, null, null, 10]],
    ['a bar that is not a record', [10, 10, 10, 10, 10, 10], [null, null, null, null, 10, null], (bars) => { bars[5] = null }],
    ['a huge close that a running sum would not forget', [1e20, 1, 1, 1, 1, 1, 1, 1], [null, null, null, null, 2e19, 1, 1, 1]],
    ['closes that overflow a sum', [1e308, 1e308, 1, 1, 1, 1, 1, 1], [null, null, null, null, Infinity, 2e307, 1, 1]]
  ])('leaves a gap of one window for %s and no more', (label, closes, ma5, edit) => {
    const bars = withClose(closes)
    if (edit) edit(bars)
    expect(movingAverage(bars, 5)).toEqual(ma5)
    expect(movingAverage(bars, 5)).toEqual(plainAverage(bars, 5))
  })

  it('agrees with the rule as written over long histories with missing closes', () => {
    let seed = 7
    const rand = () => { seed = (seed * 16807) % 2147483647; return seed / 2147483647 }
    const closes = Array.from({ length: 3000 }, () => (rand() < 0.01 ? [null, undefined, NaN][Math.floor(rand() * 3)] : 1000 + rand() * 9000))
    const bars = withClose(closes)
    for (const n of [5, 20, 60]) {
      const fast = movingAverage(bars, n)
      const plain = plainAverage(bars, n)
      expect(fast.map((v) => v === null)).toEqual(plain.map((v) => v === null))
      fast.forEach((v, i) => { if (v !== null) expect(Math.abs(v - plain[i]) / plain[i]).toBeLessThan(1e-12) })
      expect(fast.filter((v) => v !== null).length).toBeGreaterThan(3000 * 0.3)
    }
  })
})

describe('normalizedPercentSeries', () => {
  it.each([
    ['empty bars', [], []],
    ['a first close of 0', barsOf([0, 5]), []],
    ['a negative first close', barsOf([-1, 5]), []],
    ['three decimals from the first close', barsOf([3, 4, 2]), [0, 33.333, -33.333]]
  ])('%s', (label, bars, expected) => {
    expect(normalizedPercentSeries(bars)).toEqual(expected)
  })

  it('leaves an empty point for a close that is not a number', () => {
    const bars = barsOf([10, 11])
    bars[1].close = null
    expect(normalizedPercentSeries(bars)).toEqual([0, null])
  })
})

describe('comparison dates', () => {
  const own = barsOf([10, 11, 12, 13])
  it('keeps only shared dates, in the selected instrument\'s order', () => {
    const other = [{ ...barsOf([20], 3)[0] }, { ...barsOf([30], 1)[0] }, { ...barsOf([40], 9)[0] }]
    const { own: a, other: b } = commonBars(own, other)
    expect(a.map((x) => x.date)).toEqual([day(1), day(3)])
    expect(b.map((x) => x.close)).toEqual([30, 20])
  })

  it('counts one shared date as one, so the page refuses it', () => {
    expect(countCommonDates(own, barsOf([5], 3))).toBe(1)
    expect(countCommonDates(own, barsOf([5, 6], 2))).toBe(2)
    expect(countCommonDates([], barsOf([5, 6]))).toBe(0)
  })
})

describe('futuresChartOption', () => {
  it('draws candles, three averages and volume, coloured by the bar', () => {
    const bars = barsOf([10, 11, 12])
    bars[1].open = bars[1].close // unchanged counts as rising
    bars[2].open = 13
    const option = futuresChartOption({ bars, name: '沪铜' })
    expect(option.animation).toBe(false)
    expect(option.series.map((s) => s.name)).toEqual(['日K', 'MA5', 'MA20', 'MA60', '成交量'])
    expect(option.series[0].data[0]).toEqual([9, 10, 8, 11])
    expect(option.series[4].data.map((d) => d.itemStyle.color)).toEqual([CHART_COLORS.rise, CHART_COLORS.rise, CHART_COLORS.fall])
    expect(option.xAxis).toHaveLength(2)
    expect(option.xAxis[1].data).toEqual(bars.map((b) => b.date))
    expect(option.dataZoom.every((z) => z.xAxisIndex.join() === '0,1')).toBe(true)
    expect(option.yAxis[1].axisLabel.formatter(123456)).toBe('12万')
    expect(volumeLabel(123456)).toBe('12万')
    expect([-0, -4999, 15000, 12345678901234.56, '0x1A', null].map(volumeLabel)).toEqual(['0万', '0万', '2万', '1234567890万', '-', '-'])
    expect(option.textStyle.color).toBe('#8390a1')
  })

  it('draws two normalised lines over the shared dates in comparison mode, dark colours when dark', () => {
    const option = futuresChartOption({
      bars: barsOf([10, 20, 15], 0),
      comparisonBars: barsOf([0, 4, 5], 1).slice(1).concat(barsOf([2], 1)),
      name: '沪铜',
      comparison: '沪铝',
      dark: true
    })
    expect(option.series.map((s) => [s.name, s.type])).toEqual([['沪铜', 'line'], ['沪铝', 'line']])
    expect(option.xAxis.data).toEqual([day(1), day(2)])
    expect(option.series[0].data).toEqual([0, -25])
    expect(option.series[1].data).toEqual([0, 100])
    expect(option.yAxis.axisLabel.formatter).toBe('{value}%')
    expect(option.textStyle.color).toBe('#aab9cb')
    expect(option.yAxis.splitLine.lineStyle.color).toBe('#263749')
  })

  it('writes prices, volumes and tooltip values in plain digits, and draws no value for one that is not a number', () => {
    const bars = barsOf([10, 11])
    Object.assign(bars[1], { open: 'abc', high: {}, low: 1e21, close: -1e30, volume: [] })
    const option = futuresChartOption({ bars, name: '沪铜' })
    expect(option.series[0].data[1]).toEqual([null, -1e30, 1e21, null])
    expect(option.series[4].data[1].value).toBe(null)
    const texts = [
      option.yAxis[0].axisLabel.formatter(1e21), option.yAxis[0].axisPointer.label.formatter({ value: 3.552713678800501e-15 }),
      option.yAxis[1].axisPointer.label.formatter({ value: 1e24 }), option.tooltip.valueFormatter(option.series[0].data[1]),
      option.tooltip.valueFormatter(null), priceLabel(85000), tooltipValue([1, 2.5, 3, 4])
    ]
    expect(texts).toEqual([
      '1,000,000,000,000,000,000,000', '0', '100000000000000000000万', '- / -1,000,000,000,000,000,000,000,000,000,000 / 1,000,000,000,000,000,000,000 / -',
      '-', '85,000', '1 / 2.5 / 3 / 4'
    ])
  })

  it('draws only the other line when the first shared close is 0', () => {
    const option = futuresChartOption({ bars: barsOf([0, 5]), comparisonBars: barsOf([4, 5]), name: 'A', comparison: 'B' })
    expect(option.series[0].data).toEqual([])
    expect(option.series[1].data).toEqual([0, 25])
  })
})
