// The option set of the futures daily chart: candles with MA5/20/60 and a volume pane, or, in
// comparison mode, two lines of percent change from the first trading day both instruments share.
import { finiteNumber, fixedDigits, scaledDigits } from '@/core/utils/numberReads'
import { num } from './futuresModel'

export const CHART_COLORS = {
  light: { text: '#8390a1', line: '#edf1f5' },
  dark: { text: '#aab9cb', line: '#263749' },
  rise: '#e65e68',
  fall: '#20a58c',
  ma: { MA5: '#d9a749', MA20: '#458bf0', MA60: '#9d83db' },
  selected: '#458bf0',
  compared: '#d6a33d'
}
const MA_WINDOWS = [5, 20, 60]
export const MIN_COMMON_DATES = 2

const isFiniteNumber = (value) => typeof value === 'number' && Number.isFinite(value)

// The mean of the closes of bars i − n + 1 to i at every bar i; empty while fewer than n bars are
// behind it, and for every window that holds a close which is not a number. One pass each way
// over blocks of n bars: a window is the tail of one block and the head of the next, so its sum
// adds only its own closes. A running sum would carry every close it ever held: a missing one
// would spoil all later bars, and a huge one would leave its rounding behind when it drops out.
export function movingAverage (bars, n) {
  const count = bars.length
  const closes = bars.map((bar) => (bar && isFiniteNumber(bar.close) ? bar.close : null))
  const head = new Array(count) // sum from the start of the bar's block to the bar
  const tail = new Array(count) // sum from the bar to the end of its block
  for (let i = 0; i < count; i++) head[i] = (i % n === 0 ? 0 : head[i - 1]) + (closes[i] || 0)
  for (let i = count - 1; i >= 0; i--) tail[i] = (i % n === n - 1 || i === count - 1 ? 0 : tail[i + 1]) + (closes[i] || 0)
  const out = []
  let missing = 0
  for (let i = 0; i < count; i++) {
    if (closes[i] === null) missing++
    if (i >= n && closes[i - n] === null) missing--
    if (i + 1 < n || missing > 0) {
      out.push(null)
      continue
    }
    const start = i - n + 1
    out.push((start % n === 0 ? head[i] : tail[start] + head[i]) / n)
  }
  return out
}

export function normalizedPercentSeries (bars) {
  if (!Array.isArray(bars) || bars.length === 0) return []
  const first = bars[0].close
  if (!isFiniteNumber(first) || first <= 0) return []
  return bars.map((bar) => (isFiniteNumber(bar.close) ? Number(fixedDigits((bar.close / first - 1) * 100, 3)) : null))
}

// The selected instrument's bars whose date the other list has too, with the other's bar of that date.
export function commonBars (bars, comparisonBars) {
  const byDate = new Map()
  for (const bar of comparisonBars || []) byDate.set(bar.date, bar)
  const own = []
  const other = []
  for (const bar of bars || []) {
    if (!byDate.has(bar.date)) continue
    own.push(bar)
    other.push(byDate.get(bar.date))
  }
  return { own, other }
}

export function countCommonDates (bars, comparisonBars) {
  return commonBars(bars, comparisonBars).own.length
}

export function volumeLabel (value) {
  const n = finiteNumber(value)
  return n === null ? '-' : scaledDigits(n, -4, 0) + '万'
}

// A price on the chart (axis, pointer, tooltip): grouped digits as the library writes them, but
// never in exponent form, which the library falls back to for large and tiny numbers.
export function priceLabel (value) {
  return num(value)
}

// The tooltip's values: a candle's four prices, or one value; "-" for a missing one.
export function tooltipValue (value) {
  return Array.isArray(value) ? value.map(tooltipValue).join(' / ') : isFiniteNumber(value) ? num(value) : '-'
}

function baseOption (colors) {
  return {
    animation: false,
    textStyle: { color: colors.text },
    legend: { top: 0, textStyle: { color: colors.text } },
    tooltip: { trigger: 'axis', axisPointer: { type: 'cross' }, confine: true, valueFormatter: tooltipValue }
  }
}

const numberOrNull = (value) => (isFiniteNumber(value) ? value : null)

function zoom (xAxisIndex, colors) {
  return [
    { type: 'inside', xAxisIndex },
    {
      type: 'slider',
      xAxisIndex,
      height: 18,
      bottom: 4,
      borderColor: colors.line,
      backgroundColor: 'transparent',
      fillerColor: 'rgba(69, 139, 240, 0.15)',
      moveHandleStyle: { color: colors.line },
      handleStyle: { color: colors.line, borderColor: colors.text },
      textStyle: { color: colors.text }
    }
  ]
}

function candleOption (bars, colors) {
  const dates = bars.map((bar) => bar.date)
  const axisLine = { lineStyle: { color: colors.line } }
  const xAxis = (gridIndex, labels) => ({
    type: 'category',
    gridIndex,
    data: dates,
    boundaryGap: true,
    axisLine,
    axisLabel: { show: labels, color: colors.text },
    axisTick: { show: labels }
  })
  const splitLine = { lineStyle: { color: colors.line } }
  return {
    ...baseOption(colors),
    grid: [
      { left: 65, right: 25, top: 35, height: '60%' },
      { left: 65, right: 25, top: '77%', height: '10%' }
    ],
    xAxis: [xAxis(0, false), xAxis(1, true)],
    yAxis: [
      {
        type: 'value', gridIndex: 0, scale: true, splitNumber: 4, axisLabel: { color: colors.text, formatter: priceLabel },
        axisPointer: { label: { formatter: ({ value }) => priceLabel(value) } }, splitLine, axisLine
      },
      {
        type: 'value', gridIndex: 1, scale: true, splitNumber: 1, axisLabel: { color: colors.text, formatter: volumeLabel },
        axisPointer: { label: { formatter: ({ value }) => volumeLabel(value) } }, splitLine, axisLine
      }
    ],
    dataZoom: zoom([0, 1], colors),
    series: [
      {
        name: '日K',
        type: 'candlestick',
        xAxisIndex: 0,
        yAxisIndex: 0,
        data: bars.map((bar) => [bar.open, bar.close, bar.low, bar.high].map(numberOrNull)),
        itemStyle: { color: CHART_COLORS.rise, borderColor: CHART_COLORS.rise, color0: CHART_COLORS.fall, borderColor0: CHART_COLORS.fall }
      },
      ...MA_WINDOWS.map((n) => ({
        name: 'MA' + n,
        type: 'line',
        xAxisIndex: 0,
        yAxisIndex: 0,
        data: movingAverage(bars, n),
        showSymbol: false,
        symbol: 'none',
        lineStyle: { width: 1.4, color: CHART_COLORS.ma['MA' + n] },
        itemStyle: { color: CHART_COLORS.ma['MA' + n] }
      })),
      {
        name: '成交量',
        type: 'bar',
        xAxisIndex: 1,
        yAxisIndex: 1,
        data: bars.map((bar) => ({
          value: numberOrNull(bar.volume),
          itemStyle: { color: bar.close >= bar.open ? CHART_COLORS.rise : CHART_COLORS.fall }
        }))
      }
    ]
  }
}

function comparisonOption (bars, comparisonBars, name, comparison, colors) {
  const { own, other } = commonBars(bars, comparisonBars)
  const line = (seriesName, data, color) => ({
    name: seriesName,
    type: 'line',
    data,
    showSymbol: false,
    symbol: 'none',
    lineStyle: { width: 2, color },
    itemStyle: { color }
  })
  return {
    ...baseOption(colors),
    grid: { left: 65, right: 25, top: 40, bottom: 55 },
    xAxis: { type: 'category', data: own.map((bar) => bar.date), axisLine: { lineStyle: { color: colors.line } }, axisLabel: { color: colors.text } },
    yAxis: { type: 'value', scale: true, axisLabel: { color: colors.text, formatter: '{value}%' }, splitLine: { lineStyle: { color: colors.line } } },
    dataZoom: zoom([0], colors),
    series: [
      line(name, normalizedPercentSeries(own), CHART_COLORS.selected),
      line(comparison, normalizedPercentSeries(other), CHART_COLORS.compared)
    ]
  }
}

export function futuresChartOption ({ bars = [], comparisonBars = [], name = '', comparison = '', dark = false } = {}) {
  const colors = dark ? CHART_COLORS.dark : CHART_COLORS.light
  return comparison
    ? comparisonOption(bars, comparisonBars, name, comparison, colors)
    : candleOption(bars, colors)
}
