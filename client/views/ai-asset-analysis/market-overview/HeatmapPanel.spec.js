import { describe, it, expect } from 'vitest'
import { mount } from '@vue/test-utils'
import { makeMocks } from '@test/workspaceMocks'
import HeatmapPanel from './HeatmapPanel.vue'
import { mergeHeatmapSections } from '../sessionCache'

const cells = (n) => Array.from({ length: n }, (_, i) => ({ name: 'C' + i, name_cn: '股' + i, price: i ? 10 : 0, value: i - 2 }))

function panel (heatmap, props = {}) {
  return mount(HeatmapPanel, { mocks: makeMocks(), propsData: { heatmap, type: 'cn_stocks', lang: 'zh-CN', ...props } })
}

describe('HeatmapPanel', () => {
  it('shows at most 12 cells; a price of 0 is left out', () => {
    const w = panel(mergeHeatmapSections({}, { cn_stocks: cells(15) }))
    const shown = w.findAll('.heatmap-cell')
    expect(shown).toHaveLength(12)
    expect(shown.at(0).find('.heatmap-price').exists()).toBe(false)
    expect(shown.at(1).text()).toContain('¥10.00')
    expect(shown.at(3).find('.heatmap-change').text()).toBe('+1.00%')
    expect(w.find('.heatmap-status').exists()).toBe(false)
    w.destroy()
  })

  it.each([
    ['stale cells', mergeHeatmapSections({ cn_stocks: cells(2) }), false, 'globalMarket.heatmapStale', 2],
    ['nothing, not loading', mergeHeatmapSections(), false, 'globalMarket.heatmapUnavailable', 0],
    ['nothing, loading', mergeHeatmapSections(), true, null, 12]
  ])('%s', async (_, heatmap, loading, line, count) => {
    const w = panel(heatmap, { loading })
    expect(w.findAll('.heatmap-cell')).toHaveLength(count)
    if (line) {
      expect(w.find('.heatmap-status-text').text()).toBe(line)
      await w.find('.heatmap-retry').trigger('click')
      expect(w.emitted().retry).toHaveLength(1)
    } else {
      expect(w.find('.heatmap-status').exists()).toBe(false)
    }
    w.destroy()
  })

  it('a tab click asks for the section and nothing else', async () => {
    const w = panel(mergeHeatmapSections())
    await w.find('[data-section="hk_stocks"]').trigger('click')
    expect(w.emitted()['change-type']).toEqual([['hk_stocks']])
    w.destroy()
  })
})
