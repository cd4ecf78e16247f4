import { describe, it, expect, vi, beforeEach } from 'vitest'
import { mount } from '@vue/test-utils'
import * as echarts from 'echarts/core'
import FuturesChart from './FuturesChart.vue'

const chart = { setOption: vi.fn(), resize: vi.fn(), dispose: vi.fn() }
vi.mock('echarts/core', () => ({ use: vi.fn(), init: vi.fn(() => chart) }))

const observers = []
class FakeResizeObserver {
  constructor (callback) { this.callback = callback; this.disconnect = vi.fn(); observers.push(this) }
  observe (el) { this.el = el }
}

const bars = [{ date: '2025-01-02', open: 1, high: 2, low: 1, close: 2, volume: 5 }, { date: '2025-01-03', open: 2, high: 3, low: 1, close: 1, volume: 6 }]
const flush = async () => { for (let i = 0; i < 4; i++) await Promise.resolve() }

beforeEach(() => {
  vi.clearAllMocks()
  observers.length = 0
  globalThis.ResizeObserver = FakeResizeObserver
})

describe('FuturesChart', () => {
  it('renders on mount and on data, mode or theme changes, not on a new name alone, and cleans up', async () => {
    const wrapper = mount(FuturesChart, { propsData: { bars, name: '沪铜' } })
    await flush()
    expect(echarts.init).toHaveBeenCalledWith(wrapper.find('.futures-chart-canvas').element, null, { renderer: 'canvas' })
    expect(chart.setOption).toHaveBeenCalledTimes(1)
    expect(chart.setOption.mock.calls[0][1]).toEqual({ notMerge: true })
    expect(chart.setOption.mock.calls[0][0].series[0].name).toBe('日K')
    expect(wrapper.find('.futures-chart-canvas').attributes('aria-label')).toBe('主力连续日K线、均线和成交量图')

    await wrapper.setProps({ name: '沪铝' })
    await flush()
    expect(chart.setOption).toHaveBeenCalledTimes(1)

    await wrapper.setProps({ comparison: '沪铝', comparisonBars: bars })
    await flush()
    expect(chart.setOption).toHaveBeenCalledTimes(2)
    expect(chart.setOption.mock.calls[1][0].series.map((s) => s.type)).toEqual(['line', 'line'])
    expect(wrapper.find('.futures-chart-canvas').attributes('aria-label')).toBe('两品种共同交易日的归一化涨跌幅对比图')

    await wrapper.setProps({ dark: true })
    await flush()
    expect(chart.setOption.mock.calls[2][0].textStyle.color).toBe('#aab9cb')
    expect(chart.setOption.mock.calls[2][0].series).toHaveLength(2)

    observers[0].callback()
    expect(chart.resize).toHaveBeenCalled()
    expect(observers[0].el).toBe(wrapper.element)
    wrapper.destroy()
    expect(observers[0].disconnect).toHaveBeenCalled()
    expect(chart.dispose).toHaveBeenCalled()
  })

  it('shows the no-data text in place of the chart without bars', async () => {
    const wrapper = mount(FuturesChart, { propsData: { bars: [] } })
    await flush()
    expect(wrapper.find('.futures-chart-placeholder').text()).toBe('暂无可用日线，请刷新或切换品种')
    expect(wrapper.find('.futures-chart-canvas').attributes('hidden')).toBe('hidden')
    wrapper.destroy()
  })
})
