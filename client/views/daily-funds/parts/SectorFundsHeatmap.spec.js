import { describe, it, expect, vi, afterEach } from 'vitest'
import { mount } from '@vue/test-utils'
import SectorFundsHeatmap from './SectorFundsHeatmap.vue'
import { tileBox, tileColour, largestMagnitude } from '../sectorSquares.js'
import { STYLE_PATCHES } from '../../../../vite-plugins/kitPatches.js'

const observers = []
class FakeResizeObserver {
  constructor (callback) { this.callback = callback; this.targets = []; observers.push(this) }
  observe (el) { this.targets.push(el) }
  disconnect () { this.targets = [] }
}

let wrapper
function mountHeatmap ({ width = 1000, innerHeight = 780, ...props } = {}) {
  window.ResizeObserver = FakeResizeObserver
  window.innerHeight = innerHeight
  vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(function () {
    return this.classList.contains('heatmap-holder') ? width : 0
  })
  wrapper = mount(SectorFundsHeatmap, { propsData: props })
  return wrapper.vm.$nextTick().then(() => wrapper)
}

afterEach(() => {
  if (wrapper) wrapper.destroy()
  wrapper = null
  observers.length = 0
  delete window.ResizeObserver
  vi.restoreAllMocks()
})

const six = [9e8, -4e8, 1e8, 0, undefined, 2.5e7].map((v, i) => ({ code: String(i + 1), name: '板块' + (i + 1), main_net: v, change_pct: 1.5 }))
const tile = (code) => wrapper.find(`.heat-tile[data-code="${code}"]`)
// the box that places a tile, and whose class says how many lines it shows
const place = (code) => tile(code).element.parentElement

describe('SectorFundsHeatmap', () => {
  it('draws the tiles with contents by size, full labels and the selection', async () => {
    await mountHeatmap({ rows: six, selectedCode: '2' })
    expect(wrapper.findAll('.heat-tile')).toHaveLength(6)
    expect(tile('1').find('.tile-name').text()).toBe('板块1')
    expect(tile('1').find('.tile-amount').text()).toBe('+9.00亿')
    expect(tile('1').find('.tile-change').text()).toBe('涨跌幅 +1.50%')
    // sides 559.97, 186.66, 93.33 and 49.82: three lines, three, two, one; compact below 85 px
    expect(['1', '3', '6', '4'].map((code) => place(code).className)).toEqual([
      'tile-place lines-3', 'tile-place lines-3', 'tile-place lines-2', 'tile-place lines-1 compact'
    ])
    expect(tile('4').attributes('title')).toBe('板块4（4）· 主力净额 0.00元 · 涨跌幅 +1.50%')
    expect(tile('5').attributes('aria-label')).toBe('板块5（5）· 主力净额 — · 涨跌幅 +1.50%')
    expect(tile('2').attributes('aria-pressed')).toBe('true')
    expect(tile('2').classes()).toContain('selected')
    await tile('4').trigger('click')
    expect(wrapper.emitted('select')).toEqual([['4']])
    expect(wrapper.find('.heatmap-controls').text()).toContain('全部 6 个板块')
  })

  it('shows no text on a tile under 42 px, which keeps its label and can be chosen', async () => {
    const many = Array.from({ length: 40 }, (_, i) => ({ code: 'S' + i, name: '小' + i, main_net: i === 0 ? 9e9 : 1e6 }))
    await mountHeatmap({ rows: many })
    const small = wrapper.vm.tiles.find((t) => t.width < 42)
    expect(small).toBeTruthy()
    const el = tile(small.row.code)
    expect(place(small.row.code).className).toBe('tile-place lines-0 compact')
    expect(el.attributes('aria-label')).toBe(`${small.row.name}（${small.row.code}）· 主力净额 +100.00万 · 涨跌幅 —`)
    await el.trigger('click')
    expect(wrapper.emitted('select')).toEqual([[small.row.code]])
  })

  it.each([[500, 300], [1200, 760], [780, 560]])('takes a canvas height of %s px window as %s px', async (innerHeight, height) => {
    await mountHeatmap({ rows: six, innerHeight })
    expect(wrapper.find('.heatmap-canvas').attributes('style')).toContain(`height: ${height}px`)
  })

  it('packs again when its box changes size, and not on a selection change', async () => {
    await mountHeatmap({ rows: six, width: 1000 })
    const before = place('1').getAttribute('style')
    const holder = wrapper.find('.heatmap-holder').element
    expect(observers[0].targets).toEqual([holder])
    vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(function () {
      return this.classList.contains('heatmap-holder') ? 400 : 0
    })
    observers[0].callback([])
    await wrapper.vm.$nextTick()
    expect(wrapper.find('.heatmap-canvas').attributes('style')).toContain('width: 400px')
    expect(place('1').getAttribute('style')).not.toBe(before)
    const tiles = wrapper.vm.tiles
    await wrapper.setProps({ selectedCode: '3' })
    expect(wrapper.vm.tiles).toBe(tiles)
  })

  it('puts every tile at its place in its colour with its lines, after a resize and after new rows, and renders nothing again for a resize alone', async () => {
    await mountHeatmap({ rows: six, width: 1000 })
    // what each tile's box and button should carry, written as the component writes it
    const misplaced = () => wrapper.vm.tiles.filter((t) => {
      const want = document.createElement('div').style
      Object.assign(want, tileBox(t), { background: tileColour(t.row, largestMagnitude(wrapper.vm.rows)) })
      const box = place(t.row.code)
      const lines = t.width >= 95 ? 3 : t.width >= 62 ? 2 : t.width >= 42 ? 1 : 0
      return ['left', 'top', 'width', 'height'].some((key) => box.style[key] !== want[key]) ||
        tile(t.row.code).element.style.background !== want.background ||
        box.className !== `tile-place lines-${lines}${t.width < 85 ? ' compact' : ''}`
    }).map((t) => t.row.code)
    const resize = async (width) => {
      vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(function () {
        return this.classList.contains('heatmap-holder') ? width : 0
      })
      observers[0].callback([])
      await wrapper.vm.$nextTick()
      await wrapper.vm.$nextTick()
    }
    expect(misplaced()).toEqual([])
    let renders = 0
    wrapper.vm.$on('hook:updated', () => { renders++ })
    const before = place('1').getAttribute('style')
    await resize(900)
    expect(place('1').getAttribute('style')).not.toBe(before)
    expect(misplaced()).toEqual([])
    expect(renders).toBe(0)
    await resize(300)
    expect(misplaced()).toEqual([])
    expect(wrapper.find('.heatmap-canvas').attributes('style')).toContain('width: 300px')
    // a selection renders the tiles again, and must leave the boxes' classes as they were written
    await wrapper.setProps({ selectedCode: '2' })
    expect(tile('2').classes()).toContain('selected')
    expect(misplaced()).toEqual([])
    const turned = six.map((row, i) => ({ ...row, main_net: [1e7, 2e8, -9e8, 4e8, 0, 5e6][i] }))
    await wrapper.setProps({ rows: turned })
    await wrapper.vm.$nextTick()
    expect(wrapper.findAll('.heat-tile').wrappers.map((w) => w.attributes('data-code'))).toEqual(wrapper.vm.tiles.map((t) => t.row.code))
    expect(misplaced()).toEqual([])
    expect(tile('3').element.style.background).toContain('18, 139, 116')
  })

  it('cuts off with an ellipsis only the lines wider than their tile, in the type the tile shows them in', async () => {
    // a measured line is 6 px a character in a tile's type, 5 px in a compact tile's
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function () {
      const compact = !!this.closest('.compact')
      return { width: this.closest('.tile-measure') ? this.textContent.length * (compact ? 5 : 6) : 0 }
    })
    const long = '很长很长很长很长的板块名称'.repeat(3)
    const rows = [
      { code: 'A', name: long, main_net: 9e8, change_pct: 1.5 }, // 234 px of name in a 560 px tile
      { code: 'B', name: long, main_net: 1e8, change_pct: 1.5 }, // in a 187 px tile: cut
      { code: 'C', name: long.slice(0, 14), main_net: 2e7, change_pct: 1.5 }, // compact 83 px tile: 70 px of name, 84 in a tile's type
      { code: 'D', name: long.slice(0, 16), main_net: 2e7, change_pct: 1.5 } // 80 px: cut
    ]
    await mountHeatmap({ rows })
    await wrapper.vm.$nextTick()
    const sides = Object.fromEntries(wrapper.vm.tiles.map((t) => [t.row.code, Math.round(t.width)]))
    expect(sides).toEqual({ A: 560, B: 187, C: 83, D: 83 })
    expect(['A', 'B', 'C', 'D'].map((code) => place(code).className)).toEqual([
      'tile-place lines-3', 'tile-place lines-3 cut-name', 'tile-place lines-2 compact', 'tile-place lines-2 compact cut-name'
    ])
    expect(wrapper.find('.tile-measure').text()).toBe('')
  })

  it('lists the label boards it left out, and says so when nothing is left', async () => {
    await mountHeatmap({ rows: [], excluded: [{ code: 'L1', name: '沪深300', exclusion_reason: 'index' }, { code: 'L2', name: '融资融券', exclusion_reason: 'trading' }] })
    expect(wrapper.find('.heatmap-holder').exists()).toBe(false)
    expect(wrapper.find('.heatmap-empty').text()).toBe('当前分类没有符合条件的产业板块。')
    expect(wrapper.find('.heatmap-controls').text()).toContain('· 已过滤 2 个标签')
    expect(wrapper.find('summary').text()).toBe('查看过滤的 2 个指数 / 交易 / 统计标签')
    const chips = wrapper.findAll('.excluded-chip').wrappers.map((w) => [w.attributes('title'), w.find('.chip-name').text(), w.find('.chip-reason').text()])
    expect(chips).toEqual([['L1', '沪深300', '指数 / 成分标签'], ['L2', '融资融券', '交易机制 / 通道标签']])
  })

  // The build's patch of the kit's reset leaves marked elements out of its rule for ::before and
  // ::after; the tile boxes, which every re-pack restyles, are to be among them.
  it('marks every tile box as the kit patch leaves it out of the reset of ::before and ::after, and nothing inside', async () => {
    const reset = STYLE_PATCHES.find((patch) => /::before/.test(patch.to))
    const pseudoRules = reset.to.slice(0, reset.to.indexOf('{')).split(',').map((s) => s.trim()).filter((s) => /::(before|after)$/.test(s))
    const elements = pseudoRules.map((selector) => selector.replace(/::(before|after)$/, ''))
    expect(elements).toHaveLength(2)
    await mountHeatmap({ rows: six })
    const boxes = wrapper.findAll('.tile-place').wrappers.map((w) => w.element)
    expect(boxes).toHaveLength(6)
    for (const box of boxes) {
      expect(elements.map((selector) => box.matches(selector))).toEqual([false, false])
      expect(elements.map((selector) => box.firstElementChild.matches(selector))).toEqual([true, true])
    }
  })
})
