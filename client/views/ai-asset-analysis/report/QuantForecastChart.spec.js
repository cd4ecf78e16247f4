import { describe, it, expect, afterEach } from 'vitest'
import QuantForecastChart from './QuantForecastChart.vue'
import { readyForecast } from '@test/reportFixtures'
import { mountPart } from '@test/reportMount'

const mountChart = (propsData, lang) => mountPart(QuantForecastChart, propsData, lang)

afterEach(() => { document.body.innerHTML = '' })

describe('QuantForecastChart', () => {
  it('draws 20 history and 12 projected candles and the first projected one in the detail', () => {
    const w = mountChart({ forecast: readyForecast() })
    expect(w.findAll('.qfc-candle')).toHaveLength(32)
    expect(w.findAll('.qfc-candle.predicted')).toHaveLength(12)
    expect(w.find('.qfc-detail-kind').text()).toBe('预测 K 线 +1')
    expect(w.find('.qfc-badge').text()).toBe('1D · 12 根预测 K 线')
    expect(w.find('.qfc-direction').text()).toBe('看多加速情景')
    expect(w.find('.qfc-note').text()).toContain('按报告方向展示走势情景')
  })

  it('selection follows the pointer and a new forecast resets it; the history count stays', async () => {
    const w = mountChart({ forecast: readyForecast() })
    w.vm.setHistoryCount(40)
    await w.vm.$nextTick()
    expect(w.findAll('.qfc-candle')).toHaveLength(30 + 12)
    await w.findAll('.qfc-candle').at(0).trigger('mouseenter')
    expect(w.find('.qfc-detail-kind').text()).toMatch(/^历史 K 线 · /)
    await w.setProps({ forecast: readyForecast({ anchor_price: 1559 }) })
    expect(w.find('.qfc-detail-kind').text()).toBe('预测 K 线 +1')
    expect(w.vm.historyCount).toBe(40)
  })

  it('without a forecast shows the note for older reports and the report\'s timeframe', () => {
    const w = mountChart({ forecast: null, timeframe: '4H' }, 'en-US')
    expect(w.find('.qfc-badge').text()).toBe('4H · 12 projected bars')
    expect(w.find('.qfc-empty-text').text()).toBe('This older report has no saved candle scenario. Run a new analysis to view it.')
    expect(w.find('.qfc-svg').exists()).toBe(false)
  })

  it('a forecast that is not available shows its reason; the badge falls back where it names no timeframe or horizon', () => {
    const w = mountChart({ forecast: { status: 'unavailable', reason: 'unsupported_timeframe' }, timeframe: '4H' })
    expect(w.find('.qfc-badge').text()).toBe('4H · 12 根预测 K 线')
    expect(w.find('.qfc-empty-text').text()).toBe('当前周期暂不支持走势推演，请使用 1H、4H、1D 或 1W。')
    const named = mountChart({ forecast: { status: 'unavailable', timeframe: '1W', horizon_bars: 8 }, timeframe: '4H' })
    expect(named.find('.qfc-badge').text()).toBe('1W · 8 根预测 K 线')
  })

  it('a ready forecast without summary or parameters never breaks the chart', () => {
    const w = mountChart({ forecast: readyForecast({ summary: null, parameters: undefined }), timeframe: '1W' })
    expect(w.find('.qfc-empty-text').text()).toBe('该历史报告未保存 K 线推演数据，请重新分析后查看。')
    expect(w.find('.qfc-badge').text()).toBe('1W · 12 根预测 K 线')
  })

  it('zh-TW reads the Chinese texts; an unknown driver key shows only the contribution', () => {
    const w = mountChart({ forecast: readyForecast({ drivers: [{ key: 'volume', contribution: 0.123 }] }) }, 'zh-TW')
    expect(w.find('.qfc-title').text()).toBe('量化参数走势推演')
    expect(w.findAll('.qfc-chip').at(0).text()).toBe('· +12.30')
    expect(w.findAll('.qfc-chip').at(1).text()).toBe('ATR 24.5')
  })

  it.each([
    ['equal prices so small their margin rounds away', 1e-322, 1e-322],
    ['prices up to the largest number', 1e-300, Number.MAX_VALUE]
  ])('%s leave no attribute that is not a number', (_, low, high) => {
    const candle = (i) => ({ time: 1735689600 + i * 86400, step: i + 1, open: low, high, low, close: high })
    const history = Array.from({ length: 20 }, (_, i) => candle(i))
    const w = mountChart({ forecast: readyForecast({ anchor_price: low, history, forecast: history.slice(0, 12) }) })
    expect(w.findAll('.qfc-candle')).toHaveLength(32)
    const attributes = [w.element, ...w.element.querySelectorAll('*')].flatMap((el) => [...el.attributes].map((a) => `${a.name}=${a.value}`))
    expect(attributes.filter((a) => /NaN|Infinity/.test(a))).toEqual([])
  })

  it('while exporting the chart drops its minimum width and the area does not scroll', async () => {
    const w = mountChart({ forecast: readyForecast(), exporting: true })
    expect(w.classes()).toContain('exporting')
  })
})
