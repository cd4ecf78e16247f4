import { describe, it, expect, afterEach } from 'vitest'
import { mount } from '@vue/test-utils'
import { kitProvide } from '@test/dailyFundsSetup.js'
import FundsPanels from './FundsPanels.vue'
import { deriveSectorLists, selectSector, sectorStructure, filterSectorRows } from '../fundsModel.js'

// The panels inside a host that derives their values as the page does and keeps the page's
// writable fields.
function mountPanels (rows, { selectedCode = '', search = '', sort = 'in' } = {}) {
  const Host = {
    components: { FundsPanels },
    data: () => ({ selectedCode, search, sort }),
    computed: {
      lists: () => deriveSectorLists({ phase: 'closed', status: 'fresh', rows }, 'industry'),
      selected () { return selectSector(this.lists.rows, this.lists.heatRows, this.selectedCode) },
      structure () { return sectorStructure(this.selected) },
      filteredRows () { return filterSectorRows(this.lists.rows, this.search, this.sort) }
    },
    template: `<funds-panels v-bind="lists" :excluded="lists.heatmapData.excluded" :selected="selected" :structure="structure"
      :filtered-rows="filteredRows" :source-total="60" kind="industry" trade-date="" :search.sync="search" :sort.sync="sort"
      @select="selectedCode = $event" />`
  }
  const wrapper = mount(Host, { provide: kitProvide(), stubs: { SectorStocksCard: true, SectorFundsHeatmap: true } })
  return { wrapper, state: wrapper.vm }
}

let current
afterEach(() => {
  if (current) current.destroy()
  current = null
})

const sector = (i, main, extra = {}) => ({ code: 'BK' + i, name: '板块' + i, main_net: main, change_pct: 1, super_net: main, large_net: 0, medium_net: -main, small_net: 0, ...extra })

describe('FundsPanels', () => {
  it('shows a day without any inflow as 0 / N, dashes and the none texts', () => {
    const { wrapper } = mountPanels([sector(1, -5e8), sector(2, -1e8), sector(3, 0)])
    current = wrapper
    const cards = wrapper.findAll('.summary-card').wrappers
    expect(cards[0].find('.summary-value').text().replace(/\s+/g, ' ')).toBe('0 / 3')
    expect(cards[0].find('.breadth-bar').attributes('style')).toContain('width: 0%')
    expect(cards[1].find('.summary-foot').text()).toBe('净额持平 1 个')
    expect(cards[2].find('.summary-value').text()).toBe('—')
    expect(cards[2].find('.summary-foot').text()).toBe('暂无净流入板块')
    expect(cards[3].find('.summary-value').text()).toBe('\u22125.00亿')
    expect(wrapper.find('.flow-in .flow-none').text()).toBe('暂无净流入板块')
    expect(wrapper.find('.ranking-in .ranking-none').text()).toBe('暂无净流入板块')
    expect(wrapper.findAll('.ranking-out .ranking-row')).toHaveLength(2)
  })

  it('shows a selected sector without order-size amounts as four empty bars and dashes', () => {
    const { wrapper } = mountPanels([sector(1, 2e8, { super_net: null, large_net: undefined, medium_net: null, small_net: null, main_ratio: 3.2 })])
    current = wrapper
    const amounts = wrapper.findAll('.structure-amount').wrappers.map((w) => w.text())
    expect(amounts).toEqual(['—', '—', '—', '—'])
    for (const bar of wrapper.findAll('.structure-bar').wrappers) expect(bar.attributes('style')).toContain('width: 0%')
    expect(wrapper.find('.structure-ratio').text()).toBe('主力净额 · 净占比 +3.20%')
  })

  it('selects from the flow picture and the rankings', async () => {
    const { wrapper, state } = mountPanels([sector(1, 5e8), sector(2, -3e8), sector(3, 1e8)])
    current = wrapper
    await wrapper.find('.flow-out .flow-node[data-code="BK2"]').trigger('click')
    expect(state.selectedCode).toBe('BK2')
    await wrapper.find('.ranking-in .ranking-row[data-code="BK3"]').trigger('click')
    expect(state.selectedCode).toBe('BK3')
    await wrapper.vm.$nextTick()
    expect(wrapper.find('.structure-name').text()).toBe('板块3')
  })

  it('searches names and codes whatever their case; the tag and the total follow the search, the footnote all rows', async () => {
    const rows = Array.from({ length: 20 }, (_, i) => sector(i + 1, (i + 1) * 1e6))
    const { wrapper } = mountPanels(rows)
    current = wrapper
    expect(wrapper.find('.table-count').text()).toBe('20')
    expect(wrapper.find('.ant-pagination-total-text').text()).toBe('共 20 个板块')
    const input = wrapper.find('.table-search input')
    input.element.value = 'bk1'
    await input.trigger('input')
    await wrapper.vm.$nextTick()
    expect(wrapper.find('.table-count').text()).toBe('11')
    expect(wrapper.find('.ant-pagination-total-text').text()).toBe('共 11 个板块')
    expect(wrapper.find('.funds-footnote').text()).toMatch(/^已展示 20 \/ 60 个板块。板块成分可能重叠/)
  })

  it('selects a table row without changing its page, sort or search', async () => {
    const rows = Array.from({ length: 20 }, (_, i) => sector(i + 1, (i + 1) * 1e6))
    const { wrapper, state } = mountPanels(rows, { sort: 'out' })
    current = wrapper
    await wrapper.find('.sector-table .ant-pagination-item-2').trigger('click')
    const firstRow = wrapper.find('.sector-table .ant-table-tbody tr')
    expect(firstRow.find('.sector-link').text()).toBe('板块16')
    await firstRow.trigger('click')
    await wrapper.vm.$nextTick()
    expect([state.selectedCode, state.search, state.sort]).toEqual(['BK16', '', 'out'])
    expect(wrapper.find('.sector-table .ant-pagination-item-active').text()).toBe('2')
    expect(wrapper.find('.sector-table .ant-table-tbody tr').classes()).toContain('selected-row')
    await wrapper.find('.sector-table .ant-table-tbody tr:nth-child(2) .sector-link').trigger('click')
    expect(state.selectedCode).toBe('BK17')
  })

  it('stops the pulses of the flow picture while it is scrolled out of view, and starts them when it is back', async () => {
    const observers = []
    window.IntersectionObserver = class { constructor (callback) { this.callback = callback; observers.push(this) } observe (el) { this.target = el } disconnect () { this.target = null } }
    try {
      const { wrapper } = mountPanels([sector(1, 5e8), sector(2, -1e8)])
      current = wrapper
      const panel = wrapper.find('.flow-panel')
      expect(observers[0].target).toBe(wrapper.find('.flow-stage').element)
      expect(panel.classes()).not.toContain('out-of-view')
      observers[0].callback([{ isIntersecting: false }])
      await wrapper.vm.$nextTick()
      expect(panel.classes()).toContain('out-of-view')
      observers[0].callback([{ isIntersecting: true }])
      await wrapper.vm.$nextTick()
      expect(panel.classes()).not.toContain('out-of-view')
      wrapper.destroy()
      current = null
      expect(observers[0].target).toBe(null)
    } finally {
      delete window.IntersectionObserver
    }
  })
})
