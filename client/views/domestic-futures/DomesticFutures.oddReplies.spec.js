// The domestic-futures page drawn whole (figures, heat map and table, research tabs, comparison,
// linkages, radar and watch pool) from replies whose every number and text field holds an odd
// value, answered at the HTTP client: no raw value reaches the screen, nothing on the console.
import { describe, it, expect, vi, beforeEach } from 'vitest'
import { mount, RouterLinkStub } from '@vue/test-utils'
import { kitProvide } from '@test/testKit'
import { oddReplies } from '@test/oddReplies'
import { serveReplies, onPage, pageSteps, sweepFrame } from '@test/replySweep'
import DomesticFutures from './DomesticFutures.vue'
import { PREFERENCES_KEY } from './futuresModel'

const NOW = Date.parse('2026-12-15T02:31:00Z')
const AT = '2026-12-15T02:30:00Z'
const item = (symbol, name, change) => ({
  symbol, name, group: '有色金属', exchange: 'SHFE', exchange_name: '上海期货交易所', aliases: ['铜'], unit: '元/吨', quote_status: 'ready',
  quote: { last: 70120.5, change_pct: change, volume: 123456, open_interest: 654321, quote_at: AT }
})
const ok = (data) => ({ code: 1, msg: 'success', data })
const overview = ok({ items: [item('CU0', '沪铜', 2.5), item('AL0', '沪铝', -3)], meta: { fetched_at: AT, status: 'ready', stale: false } })
const bar = (date, close) => ({ date, open: close - 1, high: close + 2, low: close - 2, close, volume: 1000 })
const detail = ok({
  instrument: item('CU0', '沪铜', 2.5),
  bars: [bar('2026-12-11', 100), bar('2026-12-14', 101), bar('2026-12-15', 102)],
  technical: {
    label: '偏强', ma20: 70000.25, rsi14: 61.5, change5: 1.2, change20: -2.5, support: 69000, resistance: 71000, volume_ratio: 1.4,
    signals: ['放量突破'], status: 'partial', method: '日线规则', as_of: '2026-12-15'
  },
  fundamental: {
    title: '铜：去库与需求', summary: '库存下降。', watch_points: ['库存'],
    scenarios: [{ title: '去库', analysis: '价格上行', verify: '库存数据' }], sources: [{ title: '交易所', url: 'https://example.com/a' }]
  },
  linkages: [{
    direction: '上涨', chain: '铜矿', condition: '铜价上涨', verify: ['加工费'], risk: '需求回落', method: '业务敞口', version: 'v1',
    stocks: [{ symbol: '601899', name: '紫金矿业', exchange: 'SH', market: 'CNStock', exposure: '铜矿', source_url: 'https://example.com/b' }]
  }],
  meta: { stale: true }
})
const news = ok({
  items: [{ id: 'n1', published_at: AT, url: 'https://example.com/c', source: '快讯', title: '铜库存', content: '库存下降', tags: ['库存'], analysis: '利多' }],
  meta: { note: '按品种筛选', stale: true, status: 'ready' }
})

// Rounds: the fields that make an entry an entry (and a fresh quote, so that movers and triggered
// linkages are drawn) kept; only the envelope's code kept; nothing kept.
const KEEP_ROWS = ['code', 'symbol', 'id', 'date', 'chain', 'title', 'quote_status', 'quote_at']
const ROUNDS = [['rows kept', KEEP_ROWS], ['code only', ['code']], ['nothing kept', []]]
const SWEEP = ROUNDS.flatMap(([round, keep]) => {
  const [details, newsReplies] = [oddReplies(detail, { keep }), oddReplies(news, { keep })]
  return oddReplies(overview, { keep }).map(([label, reply], i) => [`${round}, ${label}`, reply, details[i][1], newsReplies[i][1]])
})

const frame = sweepFrame({ now: NOW, consoleErrors: true })
beforeEach(() => {
  localStorage.clear()
  localStorage.setItem(PREFERENCES_KEY, JSON.stringify({ favorites: ['CU0', 'AL0'], threshold: 0.5 }))
})

describe('domestic futures with odd values in every field', () => {
  it.each(SWEEP)('%s: shows no raw value', async (label, overviewReply, detailReply, newsReply) => {
    serveReplies([
      ['get', '/api/domestic-futures/overview', overviewReply],
      ['get', '/api/domestic-futures/detail', detailReply],
      ['get', '/api/domestic-futures/news', newsReply]
    ])
    const wrapper = onPage(mount(DomesticFutures, {
      provide: kitProvide(),
      mocks: { $route: { query: {} }, $router: { push: vi.fn() }, $store: { getters: { isDarkTheme: false } } },
      stubs: { FuturesChart: true, RouterLink: RouterLinkStub }
    }))
    const { shown, found, look } = pageSteps(wrapper)
    await look('opened', 100)
    // the research tabs are there once a detail was accepted
    for (const tab of wrapper.findAll('.research-tab').wrappers.slice(1)) {
      await tab.trigger('click')
      await look('research tab ' + tab.text())
    }
    await wrapper.findAll('.display-button').at(1).trigger('click')
    const other = wrapper.vm.compareOptions[0]
    if (other) await wrapper.vm.compare(other.symbol)
    await look('comparison', 100)
    expect(shown[0]).toContain('国内期货')
    expect(found).toEqual([])
    expect(frame.consoleErrors()).toEqual([])
  })
})
