// Geometry and texts of the forecast chart: real candles, projected candles and the analysis-time
// line in one 1040 × 400 canvas. Candle values come from the service; only positions are computed.
import { finiteNumber, fixedDigits } from '@/core/utils/numberReads'
import { localeNumber, isChinese, isRecord, isSet } from './reportFormat'

const CANVAS = Object.freeze({ width: 1040, height: 400, left: 76, right: 1016, top: 48, bottom: 355 })
export const HISTORY_CHOICES = [20, 40, 60]
export const DEFAULT_HORIZON = 12

const HISTORY_UP = '#e45263'
const HISTORY_DOWN = '#14a38b'
const PROJECTED = '#8b5cf6'

export function isValidCandle (c) {
  if (!isRecord(c)) return false
  const values = [c.open, c.close, c.low, c.high]
  if (!values.every((v) => typeof v === 'number' && Number.isFinite(v) && v > 0)) return false
  return c.low <= Math.min(c.open, c.close) && Math.max(c.open, c.close) <= c.high
}

// A "ready" forecast is drawn from its summary and parameters as well as its candles; one that
// lacks either record is not a forecast the chart can show, and the chart treats it as absent.
export function usableForecast (forecast) {
  if (!isRecord(forecast)) return null
  if (forecast.status === 'ready' && (!isRecord(forecast.summary) || !isRecord(forecast.parameters))) return null
  return forecast
}

function dedupe (indexes) {
  const seen = []
  for (const i of indexes) if (!seen.includes(i)) seen.push(i)
  return seen
}

// The last `n` valid candles of a history, oldest first. Read from the end, so a long history
// costs no more than the candles the chart draws.
export function lastValidCandles (history, n) {
  if (!Array.isArray(history) || n <= 0) return []
  const out = []
  for (let i = history.length - 1; i >= 0 && out.length < n; i--) {
    if (isValidCandle(history[i])) out.push(history[i])
  }
  return out.reverse()
}

// The most history candles the chart ever draws: the selector's largest choice.
const MOST_HISTORY = HISTORY_CHOICES[HISTORY_CHOICES.length - 1]

// A result as the report can show it: a candle history longer than the chart ever draws is cut to
// its last valid candles, in a copy of the forecast and of the result; any other result is handed
// back as it is. The chart draws the same from either, and a long history then costs nothing
// once its reply has been read: kept, its 50,000 candles are copied by the next garbage
// collections of the page, in the middle of the report's first rendering.
export function drawableResult (result) {
  const forecast = isRecord(result) ? result.quant_forecast : null
  if (!isRecord(forecast) || !Array.isArray(forecast.history) || forecast.history.length <= MOST_HISTORY) return result
  return { ...result, quant_forecast: { ...forecast, history: lastValidCandles(forecast.history, MOST_HISTORY) } }
}

export function buildForecastChart (forecast, historyCount = 20) {
  if (!isRecord(forecast) || forecast.status !== 'ready') return null
  const n = Math.max(0, Math.floor(Number(historyCount) || 0))
  const H = lastValidCandles(forecast.history, n)
  const P = Array.isArray(forecast.forecast) ? forecast.forecast.filter(isValidCandle) : []
  const A = forecast.anchor_price
  if (!H.length || !P.length || typeof A !== 'number' || !Number.isFinite(A) || A <= 0) return null

  const { width, height, left, right, top, bottom } = CANVAS
  let lo = A
  let hi = A
  for (const c of H.concat(P)) {
    lo = Math.min(lo, c.low)
    hi = Math.max(hi, c.high)
  }
  const margin = Math.max((hi - lo) * 0.12, A * 0.002)
  let B = Math.max(0, lo - margin)
  // a top past the largest number a price can hold stops there, so the span stays finite
  let T = Math.min(hi + margin, Number.MAX_VALUE)
  // equal prices so near zero that their margin rounds away leave no span: they get the least
  // span the numbers hold and lie across the middle, as any flat chart does
  if (!(T > B)) {
    B = Math.max(0, lo - Number.MIN_VALUE)
    T = hi + Number.MIN_VALUE
  }
  const y = (v) => bottom - (v - B) / (T - B) * (bottom - top)

  const S = (right - left) / (H.length + P.length + 1)
  const slotX = (i) => left + (i + 0.5) * S
  const bodyWidth = Math.min(14, S * 0.65)
  const shape = (c, x, predicted, key) => {
    const yo = y(c.open)
    const yc = y(c.close)
    return {
      ...c,
      predicted,
      key,
      x,
      highY: y(c.high),
      lowY: y(c.low),
      bodyY: Math.min(yo, yc),
      bodyHeight: Math.max(1.5, Math.abs(yc - yo)),
      bodyWidth,
      color: predicted ? PROJECTED : c.close >= c.open ? HISTORY_UP : HISTORY_DOWN
    }
  }
  // a history candle is keyed by its place from the newest one, which a longer history keeps
  const history = H.map((c, i) => shape(c, slotX(i), false, `history-${H.length - i}`))
  const projected = P.map((c, j) => shape(c, slotX(H.length + 1 + j), true, `future-${j + 1}`))
  const nowX = slotX(H.length)
  const anchorY = y(A)

  const ticks = []
  for (const i of dedupe([0, Math.floor((H.length - 1) / 2), H.length - 1])) {
    ticks.push({ x: history[i].x, time: history[i].time, predicted: false, align: i === H.length - 1 ? 'end' : 'middle' })
  }
  for (const j of dedupe([0, Math.floor((P.length - 1) / 2), P.length - 1])) {
    ticks.push({ x: projected[j].x, step: projected[j].step, predicted: true })
  }
  const priceTicks = [0, 1, 2, 3, 4].map((k) => {
    // the fraction first, so a span near the largest number does not overflow on the way
    const value = Math.min(T, B + (T - B) * (k / 4))
    return { value, y: y(value) }
  })
  const forecastPath = ['M', nowX, anchorY].concat(...projected.map((c) => ['L', c.x, y(c.close)])).join(' ')

  return {
    width,
    height,
    left,
    right,
    top,
    bottom,
    nowX,
    anchorY,
    historyCount: H.length,
    candles: history.concat(projected),
    ticks,
    priceTicks,
    forecastPath
  }
}

export const forecastTexts = {
  zh: {
    title: '量化参数走势推演',
    subtitle: '历史 K 线与未来情景，一图对照',
    bars: '根预测 K 线',
    history: '历史 K 线',
    future: '预测 K 线',
    now: '当前时间（分析时）',
    nowShort: '当前时间',
    visibleHistory: '历史根数',
    target: '期末推演价格',
    change: '相对当前价格',
    swing: '推演区间波幅',
    up: '走势偏多',
    down: '走势偏空',
    sideways: '震荡走势',
    bullish: '看多加速情景',
    bearish: '看空加速情景',
    neutral: '震荡情景',
    reportSource: '按报告方向推演 ·',
    barChange: '本根涨跌',
    open: '开',
    high: '高',
    low: '低',
    close: '收',
    basis: '量化参数方向贡献',
    ma: '均线',
    macd: 'MACD',
    bollinger: '布林带',
    levels: '支撑 / 阻力',
    chartLabel: '历史实心 K 线、未来紫色空心预测 K 线，以及分析时间分界线',
    note: '依据量化参数推演趋势，参考近期真实涨跌节奏并以 ATR 控制波幅；波动形态仅为一种情景，预测 K 线并非实际行情。方向贡献是模型分值，不是胜率。+N 表示所选周期下未来第 N 根，不代表具体交易日期；历史末根可能尚未收盘。',
    reportNote: '按报告方向展示走势情景：看多/看空情景包含前段方向冲击和随后的回撤或反弹，波幅由 ATR 与近期行情约束；这不是逐根价格预测。方向贡献是参数分值，不是胜率。+N 表示未来第 N 根 K 线，不代表具体交易日期；历史末根可能尚未收盘。',
    legacy: '该历史报告未保存 K 线推演数据，请重新分析后查看。',
    insufficient_history: '有效历史 K 线不足 20 根，暂无法推演未来走势。',
    insufficient_parameters: '可用量化参数不足，暂无法推演未来走势。',
    insufficient_volatility: '缺少有效 ATR 波动参数，暂无法推演未来走势。',
    unsupported_timeframe: '当前周期暂不支持走势推演，请使用 1H、4H、1D 或 1W。',
    invalid_price: '缺少有效当前价格，暂无法推演未来走势。',
    unavailable: '本次推演数据不可用，请重新分析。'
  },
  en: {
    title: 'Quantitative price scenario',
    subtitle: 'Historical candles and a forward scenario in one chart',
    bars: 'projected bars',
    history: 'Historical candles',
    future: 'Projected candles',
    now: 'Current time at analysis',
    nowShort: 'Analysis time',
    visibleHistory: 'History bars',
    target: 'Scenario end price',
    change: 'From current price',
    swing: 'Scenario price range',
    up: 'Upward bias',
    down: 'Downward bias',
    sideways: 'Range-bound',
    bullish: 'Bullish acceleration scenario',
    bearish: 'Bearish acceleration scenario',
    neutral: 'Range-bound scenario',
    reportSource: 'Based on report ·',
    barChange: 'Bar change',
    open: 'O',
    high: 'H',
    low: 'L',
    close: 'C',
    basis: 'Indicator contributions',
    ma: 'Moving averages',
    macd: 'MACD',
    bollinger: 'Bollinger bands',
    levels: 'Support / resistance',
    chartLabel: 'Solid historical candles, hollow purple projected candles and the analysis time boundary',
    note: 'Indicator-driven trend with a recent historical fluctuation profile scaled by ATR. This is one possible scenario, not observed prices. Contributions are model scores, not probabilities. +N denotes a future bar of the selected timeframe, not an exchange trading date. The latest historical candle may still be forming.',
    reportNote: 'A scenario conditioned on the report direction: an initial directional impulse followed by pullbacks or rebounds, with magnitude constrained by ATR and recent prices. This is not a bar-by-bar price prediction. Indicator contributions are scores, not probabilities. +N denotes a future bar, not an exchange trading date. The latest historical candle may still be forming.',
    legacy: 'This older report has no saved candle scenario. Run a new analysis to view it.',
    insufficient_history: 'Fewer than 20 valid historical candles; no scenario is available.',
    insufficient_parameters: 'Insufficient quantitative parameters for a scenario.',
    insufficient_volatility: 'A valid ATR volatility parameter is unavailable.',
    unsupported_timeframe: 'Select 1H, 4H, 1D or 1W to view a price scenario.',
    invalid_price: 'A valid current price is unavailable.',
    unavailable: 'Scenario data is unavailable. Run a new analysis.'
  }
}

export function forecastTextTable (lang) {
  return isChinese(lang) ? forecastTexts.zh : forecastTexts.en
}

const DRIVER_KEYS = ['ma', 'macd', 'bollinger', 'levels']
const REASON_KEYS = ['insufficient_history', 'insufficient_parameters', 'insufficient_volatility', 'unsupported_timeframe', 'invalid_price']

export function chartPrice (value) {
  const n = finiteNumber(value)
  return n === null ? '--' : localeNumber(n)
}

// Width in px that a column of price labels needs at the given font size, estimated from their
// characters (digits and signs about 0.6 em, separators about 0.3 em) so no label is cut short.
export function priceLabelWidth (labels, fontSize = 11) {
  let widest = 0
  for (const label of labels || []) {
    let em = 0
    for (const ch of String(label)) em += /[.,:' ]/.test(ch) ? 0.3 : 0.62
    widest = Math.max(widest, em)
  }
  return Math.ceil(widest * fontSize) + 8
}

export function chartSigned (value) {
  const n = finiteNumber(value)
  if (n === null) return '--'
  return (n > 0 ? '+' : '') + fixedDigits(n, 2)
}

export function unavailableText (forecast, texts) {
  if (!forecast) return texts.legacy
  return REASON_KEYS.includes(forecast.reason) ? texts[forecast.reason] : texts.unavailable
}

export function driverLabel (key, texts) {
  return DRIVER_KEYS.includes(key) ? texts[key] : ''
}

function toDate (value) {
  if (!isSet(value)) return null
  const d = typeof value === 'number' ? new Date(value) : null
  return d && !Number.isNaN(d.getTime()) ? d : null
}

export function formatBarTime (seconds, timeframe, timeZone) {
  const n = finiteNumber(seconds)
  const date = n === null ? null : toDate(n * 1000)
  if (!date) return '--'
  const intraday = timeframe === '1H' || timeframe === '4H'
  const options = { month: '2-digit', day: '2-digit', hourCycle: 'h23' }
  if (intraday) Object.assign(options, { hour: '2-digit', minute: '2-digit' })
  let parts
  try {
    parts = new Intl.DateTimeFormat('en-US', { ...options, timeZone }).formatToParts(date)
  } catch (e) {
    parts = new Intl.DateTimeFormat('en-US', options).formatToParts(date)
  }
  const get = (type) => (parts.find((p) => p.type === type) || {}).value || ''
  const day = `${get('month')}-${get('day')}`
  return intraday ? `${day} ${get('hour')}:${get('minute')}` : day
}
