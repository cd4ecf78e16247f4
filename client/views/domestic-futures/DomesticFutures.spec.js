import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { mount, RouterLinkStub } from '@vue/test-utils'
import '@test/testKit'
import renderEmpty from 'ant-design-vue/es/config-provider/renderEmpty'
import { getFuturesOverview, getFuturesDetail, getFuturesNews } from './domesticFuturesApi'
import DomesticFutures from './DomesticFutures.vue'
import { PREFERENCES_KEY } from './futuresModel'

vi.mock('./domesticFuturesApi', () => ({
  getFuturesOverview: vi.fn(),
  getFuturesDetail: vi.fn(),
  getFuturesNews: vi.fn()
}))

// the kit's default configuration misses its empty-content renderer under the test's module order
const configProvider = { getPrefixCls: (suffix, custom) => custom || 'ant-' + suffix, renderEmpty }

const START = Date.UTC(2026, 2, 5, 1, 31, 0)
const MINUTE = 60000

function item (symbol, name, change, ageMin = 1) {
  return {
    symbol, name, group: '有色金属', exchange: 'SHFE', exchange_name: '上海期货交易所', unit: '元/吨', quote_status: 'ready',
    quote: { last: 100, change_pct: change, volume: 10, open_interest: 10, quote_at: new Date(START - ageMin * MINUTE).toISOString() }
  }
}

const ITEMS = [item('CU0', '沪铜', 2.5), item('AL0', '沪铝', -0.5), item('AG0', '沪银', -3)]
const day = (i) => `2026-03-0${i}`
const bars = (dates) => dates.map((date, i) => ({ date, open: 10 + i, high: 12 + i, low: 9 + i, close: 11 + i, volume: 100 }))
const LINK_UP = { direction: '上涨', chain: '铜矿', condition: '', stocks: [{ symbol: '601899', name: '紫金矿业', exchange: 'SH', market: 'CNStock' }], verify: [], risk: '', method: 'm', version: 'v' }

function detailOf (symbol, dates = [day(1), day(2), day(3)]) {
  return { code: 1, data: { instrument: ITEMS.find((i) => i.symbol === symbol) || item(symbol, symbol, 0), bars: bars(dates), technical: { label: 'T', signals: [] }, fundamental: {}, linkages: [LINK_UP], meta: {} } }
}

const ok = (data) => ({ code: 1, data })
const deferred = () => {
  let resolve, reject
  const promise = new Promise((res, rej) => { resolve = res; reject = rej })
  return { promise, resolve, reject }
}
const flush = async () => { for (let i = 0; i < 10; i++) await Promise.resolve() }

let wrapper
let router

async function mountPage (query = {}) {
  router = { push: vi.fn() }
  wrapper = mount(DomesticFutures, {
    mocks: { $route: { query }, $router: router, $store: { state: { app: { theme: 'light' } }, getters: { isDarkTheme: false } } },
    stubs: { FuturesChart: true, RouterLink: RouterLinkStub },
    provide: { configProvider }
  })
  await flush()
  return wrapper
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'setTimeout', 'clearTimeout', 'Date'] })
  vi.setSystemTime(START)
  localStorage.clear()
  getFuturesOverview.mockReset().mockImplementation(() => Promise.resolve(ok({ items: ITEMS, meta: { fetched_at: new Date(START).toISOString() } })))
  getFuturesDetail.mockReset().mockImplementation((symbol) => Promise.resolve(detailOf(symbol)))
  getFuturesNews.mockReset().mockImplementation(() => Promise.resolve(ok({ items: [{ id: 1, title: 'n' }], meta: {} })))
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' })
})

afterEach(() => {
  if (wrapper) wrapper.destroy()
  wrapper = null
  vi.useRealTimers()
  delete document.visibilityState
})

describe('DomesticFutures start', () => {
  it.each([[{ symbol: 'cu0' }, 'CU0'], [{ symbol: 'ag0' }, 'AG0'], [{ symbol: 'CU2405' }, 'CU0'], [{}, 'CU0']])('query %o selects %s', async (query, symbol) => {
    await mountPage(query)
    expect(wrapper.vm.selected).toBe(symbol)
    expect(getFuturesDetail).toHaveBeenCalledWith(symbol)
    expect(getFuturesNews).toHaveBeenCalledWith(symbol)
  })

  it('reads favourites and threshold from storage, and shows the count and movers', async () => {
    localStorage.setItem(PREFERENCES_KEY, JSON.stringify({ favorites: ['AL0', 'cu0'], threshold: 3 }))
    await mountPage()
    expect(wrapper.vm.favorites).toEqual(['AL0'])
    expect(wrapper.vm.movers.map((i) => i.symbol)).toEqual(['AG0'])
    expect(wrapper.find('.watch-row[data-symbol="AL0"]').exists()).toBe(true)
  })
})

describe('DomesticFutures detail texts', () => {
  it('joins only the parts it has: the detail line without exchange name or unit, a linkage stock without exchange', async () => {
    const bare = { ...ITEMS[0], exchange_name: '', unit: null }
    getFuturesOverview.mockImplementation(() => Promise.resolve(ok({ items: [bare, ...ITEMS.slice(1)], meta: {} })))
    getFuturesDetail.mockImplementation((symbol) => Promise.resolve({
      ...detailOf(symbol),
      data: { ...detailOf(symbol).data, instrument: bare, linkages: [{ ...LINK_UP, stocks: [{ ...LINK_UP.stocks[0], exchange: '' }, LINK_UP.stocks[0]] }] }
    }))
    await mountPage()
    expect(wrapper.find('.detail-line').text()).toBe('2026/3/5 09:30:00')
    expect(wrapper.findAll('.stock-head span').wrappers.map((w) => w.text())).toEqual(['601899', '601899.SH'])
  })
})

describe('DomesticFutures refresh', () => {
  it('after a failed refresh keeps every tile, turns all neutral and stops movers and linkage triggers', async () => {
    await mountPage()
    expect(wrapper.findAll('.heat-tile.tone-up').length).toBe(1)
    expect(wrapper.findAll('.linkage-triggered').length).toBe(1)

    getFuturesOverview.mockImplementationOnce(() => Promise.reject(new Error('down')))
    await wrapper.vm.refresh()
    await flush()

    const tiles = wrapper.findAll('.heat-tile')
    expect(tiles.length).toBe(3)
    expect(wrapper.findAll('.heat-tile.tone-neutral').length).toBe(3)
    expect(wrapper.find('.futures-notice').text()).toContain('行情刷新失败，请稍后重试。此前快照已暂停异动与联动触发。')
    expect(wrapper.find('.radar-empty').text()).toBe('等待有效行情，收盘快照不触发异动')
    expect(wrapper.findAll('.linkage-triggered').length).toBe(0)
    expect(wrapper.text()).toContain('收盘 / 延迟快照')
  })

  it('a refused reply counts as a failed read, and the first failure shows the empty catalogue', async () => {
    getFuturesOverview.mockImplementation(() => Promise.resolve({ code: 0, msg: 'no' }))
    await mountPage()
    expect(wrapper.vm.overviewError).toMatch(/^行情刷新失败/)
    expect(wrapper.find('.market-empty').text()).toContain('行情目录暂时不可用，请重试')
  })

  it('does nothing while a detail is loading', async () => {
    await mountPage()
    const pending = deferred()
    getFuturesDetail.mockImplementationOnce(() => pending.promise)
    wrapper.vm.select('AL0')
    const calls = getFuturesOverview.mock.calls.length
    wrapper.vm.refresh()
    expect(getFuturesOverview.mock.calls.length).toBe(calls)
    pending.resolve(detailOf('AL0'))
    await flush()
  })

  it('ticks every 60 s; reloads only with auto-refresh on and the document visible', async () => {
    await mountPage()
    const reads = () => getFuturesOverview.mock.calls.length
    expect(wrapper.vm.autoRefresh).toBe(false)
    expect(reads()).toBe(1)

    vi.advanceTimersByTime(25 * MINUTE)
    await flush()
    expect(reads()).toBe(1)
    expect(wrapper.vm.now).toBe(START + 25 * MINUTE)
    expect(wrapper.findAll('.heat-tile.tone-neutral').length).toBe(3) // quotes now older than 20 minutes

    wrapper.vm.autoRefresh = true
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' })
    vi.advanceTimersByTime(MINUTE)
    await flush()
    expect(reads()).toBe(1)

    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'visible' })
    vi.advanceTimersByTime(MINUTE)
    await flush()
    expect(reads()).toBe(2)
  })
})

describe('DomesticFutures detail and news', () => {
  it('drops both replies of an older instrument once another is selected', async () => {
    await mountPage()
    const detailA = deferred()
    const newsA = deferred()
    getFuturesDetail.mockImplementationOnce(() => detailA.promise)
    getFuturesNews.mockImplementationOnce(() => newsA.promise)
    wrapper.vm.select('AL0')
    wrapper.vm.select('AG0')
    await flush()
    expect(wrapper.vm.detail.instrument.symbol).toBe('AG0')
    detailA.resolve(detailOf('AL0'))
    newsA.resolve(ok({ items: [{ id: 'old' }, { id: 'old2' }] }))
    await flush()
    expect(wrapper.vm.detail.instrument.symbol).toBe('AG0')
    expect(wrapper.vm.newsItems).toEqual([{ id: 1, title: 'n' }])
  })

  it('a failed news read leaves the detail working and shows the news failure', async () => {
    getFuturesNews.mockImplementation(() => Promise.reject(new Error('x')))
    await mountPage()
    expect(wrapper.vm.detail).not.toBe(null)
    await wrapper.find('.research-tab[data-tab="news"]').trigger('click')
    expect(wrapper.find('.news-empty').text()).toBe('新闻加载失败，请刷新重试。')
  })

  it('an already selected instrument with its detail is not read again', async () => {
    await mountPage()
    const calls = getFuturesDetail.mock.calls.length
    wrapper.vm.select('CU0')
    expect(getFuturesDetail.mock.calls.length).toBe(calls)
  })

  it('pushes the workspace deep link for the instrument and for a linkage stock', async () => {
    await mountPage({ symbol: 'AG0' })
    await wrapper.find('.analyze-button').trigger('click')
    expect(router.push).toHaveBeenLastCalledWith({ path: '/ai-asset-analysis', query: { market: 'CNFutures', symbol: 'AG0' } })
    await wrapper.find('.stock-analyze').trigger('click')
    expect(router.push).toHaveBeenLastCalledWith({ path: '/ai-asset-analysis', query: { market: 'CNStock', symbol: '601899' } })
  })
})

describe('DomesticFutures comparison', () => {
  it.each([
    ['one shared date is refused with the failure note', [day(3), '2026-02-27'], '对比数据不足或加载失败，当前保留本品种日K线。', 0],
    ['two shared dates are enough', [day(2), day(3)], '', 2],
    ['a reply without bars is refused', [], '对比数据不足或加载失败，当前保留本品种日K线。', 0]
  ])('%s', async (label, dates, note, accepted) => {
    await mountPage()
    getFuturesDetail.mockImplementationOnce((symbol) => Promise.resolve(detailOf(symbol, dates)))
    await wrapper.vm.compare('AL0')
    expect(wrapper.vm.compareError).toBe(note)
    expect(wrapper.vm.comparisonBars.length).toBe(accepted ? dates.length : 0)
    expect(wrapper.vm.compareSymbol).toBe('AL0')
    expect(wrapper.vm.comparisonName).toBe(accepted ? '沪铝' : '')
  })

  it('drops a running comparison when the user picks no comparison or another instrument', async () => {
    await mountPage()
    const pending = deferred()
    getFuturesDetail.mockImplementationOnce(() => pending.promise)
    const running = wrapper.vm.compare('AL0')
    expect(wrapper.vm.compareLoading).toBe(true)
    wrapper.vm.select('AG0')
    expect(wrapper.vm.compareSymbol).toBe('')
    pending.resolve(detailOf('AL0'))
    await running
    expect(wrapper.vm.comparisonBars).toEqual([])
    expect(wrapper.vm.compareError).toBe('')
  })
})

describe('DomesticFutures preferences', () => {
  it('saves favourites and threshold, ignores a threshold out of range, and reports a refused write', async () => {
    await mountPage()
    wrapper.vm.toggleFavorite('AG0')
    wrapper.vm.setThreshold(0.2)
    wrapper.vm.setThreshold(1.5)
    expect(JSON.parse(localStorage.getItem(PREFERENCES_KEY))).toEqual({ favorites: ['AG0'], threshold: 1.5 })

    const spy = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => { throw new Error('quota') })
    wrapper.vm.toggleFavorite('AG0')
    await flush()
    expect(wrapper.vm.favorites).toEqual([])
    expect(wrapper.find('.storage-error').text()).toBe('浏览器未能保存关注或阈值，当前页面仍可使用。')
    spy.mockRestore()
    wrapper.vm.toggleFavorite('CU0')
    await flush()
    expect(wrapper.find('.storage-error').exists()).toBe(false)
  })
})
