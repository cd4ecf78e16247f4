// Every line the client cuts short (an ellipsis where its box ends, or the text itself cut) that
// offers its whole text on hover: drawn from a text far longer than its box, the line's hover text
// is that whole text. One row a place; each mounts the part that draws the line, as its page
// hands it the values.
import { describe, it, expect, vi } from 'vitest'
import { mountAsClient, sweepFrame, sweepStore } from '@test/replySweep'
import { SHOWN_TEXT_MAX } from '@/core/utils/textReads'
import { i18n } from '@/core/i18n'
import AvatarDropdown from '@/layouts/components/AvatarDropdown.vue'
import NoticeBell from '@/layouts/notice/NoticeBell.vue'
import MarketBar from '@/views/ai-asset-analysis/market-overview/MarketBar.vue'
import CalendarPanel from '@/views/ai-asset-analysis/market-overview/CalendarPanel.vue'
import WatchlistPanel from '@/views/ai-asset-analysis/parts/WatchlistPanel.vue'
import AnalysisToolbar from '@/views/ai-asset-analysis/parts/AnalysisToolbar.vue'
import OpportunityRadar from '@/views/ai-asset-analysis/radar/OpportunityRadar.vue'
import TaskDrawer from '@/views/ai-asset-analysis/portfolio/TaskDrawer.vue'
import MonitorScheduleDialog from '@/views/ai-asset-analysis/portfolio/MonitorScheduleDialog.vue'
import { emptyScheduleForm } from '@/views/ai-asset-analysis/portfolio/portfolioModel'
import AccountPicker from '@/views/quick-trade/parts/AccountPicker.vue'
import PairPicker from '@/views/quick-trade/parts/PairPicker.vue'
import { formatCredentialLabel } from '@/views/quick-trade/trading'
import FuturesMarketPanel from '@/views/domestic-futures/parts/FuturesMarketPanel.vue'
import FuturesSidePanels from '@/views/domestic-futures/parts/FuturesSidePanels.vue'
import FuturesLinkages from '@/views/domestic-futures/parts/FuturesLinkages.vue'
import FuturesResearchTabs from '@/views/domestic-futures/parts/FuturesResearchTabs.vue'
import { num, timestamp } from '@/views/domestic-futures/futuresModel'
import HistoryTable from '@/views/profile/parts/HistoryTable.vue'
import { readTableRows } from '@/views/profile/profileModel'
import FundsSectorTable from '@/views/daily-funds/parts/FundsSectorTable.vue'
import SectorStocksCard from '@/views/daily-funds/parts/SectorStocksCard.vue'
import ScannerLogPanel from '@/views/stock-scanner/parts/ScannerLogPanel.vue'
import SignalDetailDialog from '@/views/stock-scanner/parts/SignalDetailDialog.vue'
import SignalSection from '@/views/stock-scanner/parts/SignalSection.vue'
import HeatmapPanel from '@/views/ai-asset-analysis/market-overview/HeatmapPanel.vue'
import FundsPanels from '@/views/daily-funds/parts/FundsPanels.vue'
import FundsFlowPicture from '@/views/daily-funds/parts/FundsFlowPicture.vue'
import SectorFundsHeatmap from '@/views/daily-funds/parts/SectorFundsHeatmap.vue'
import EventTimeline from '@/views/event-driven/parts/EventTimeline.vue'
import EventIndustry from '@/views/event-driven/parts/EventIndustry.vue'
import EventBrief from '@/views/event-driven/parts/EventBrief.vue'
import { readEventCalendar, groupEventsBySector } from '@/views/event-driven/eventModel'
import PayChannelRow from '@/views/billing/parts/PayChannelRow.vue'
import UserLayout from '@/layouts/UserLayout.vue'
import BasicLayout from '@/layouts/BasicLayout.vue'
import SettingDrawer from '@/layouts/components/SettingDrawer.vue'

const billing = vi.hoisted(() => ({ getRmbOrders: vi.fn(), deleteRmbOrder: vi.fn(), refundRmbOrder: vi.fn() }))
vi.mock('@/views/billing/billingApi', () => billing)
const { default: BillingOrders } = await import('@/views/billing/parts/BillingOrders.vue')
const calendar = vi.hoisted(() => ({ getEventCalendar: vi.fn() }))
vi.mock('@/views/event-driven/eventDrivenApi', () => calendar)
const { default: EventDriven } = await import('@/views/event-driven/EventDriven.vue')
const funds = vi.hoisted(() => ({ getSectorFundsOverview: vi.fn(), getSectorStocks: vi.fn() }))
vi.mock('@/views/daily-funds/dailyFundsApi', () => funds)
const { default: DailyFunds } = await import('@/views/daily-funds/DailyFunds.vue')
const futures = vi.hoisted(() => ({ getFuturesOverview: vi.fn(), getFuturesDetail: vi.fn(), getFuturesNews: vi.fn() }))
vi.mock('@/views/domestic-futures/domesticFuturesApi', () => futures)
const { default: DomesticFutures } = await import('@/views/domestic-futures/DomesticFutures.vue')

sweepFrame({ timers: false })

// Texts far longer than any box, each its own, so that a line showing another field's text fails.
const long = (word) => (word + ' ').repeat(200) + word
const NAME = long('名称')
const OTHER = long('Other')
const flush = async () => { for (let i = 0; i < 6; i++) await new Promise((resolve) => setTimeout(resolve, 0)) }

// What the pointer shows over an element: the title of the element or of the nearest element
// around it that has one, or the title of the kit's tooltip it sits in.
function hoverText (el) {
  const titled = el.closest('[title]')
  if (titled) return titled.getAttribute('title')
  for (let vm = el.__vue__; vm; vm = vm.$parent) {
    if (vm.$options.name === 'ATooltip') return vm.$props.title
  }
  return null
}

// The profile's histories take their rows as the page reads them (their texts cut, each whole kept).
const history = (kind, row) => {
  const list = kind === 'referrals' ? 'list' : 'items'
  return { kind, rows: readTableRows({ [list]: [{ id: 1, ...row }] }, list, kind), pagination: { current: 1, pageSize: 10, total: 1 }, formatTime: (t) => t }
}
// An event as the page reads it from the calendar reply: the given fields and analysis over a
// plain event with one scenario, one effect and one sample stock.
const calendarEvent = (fields = {}, { stock = {}, effect = {}, scenario = {}, ...analysis } = {}) => readEventCalendar({
  events: [{
    id: 'wscn-1', date: '2026-12-14', time: '09:30', name: 'n', country: 'CN', unit: '', status: 'upcoming', ...fields,
    analysis: {
      category: 'c', matched: true, reference_sources: [{ title: 't', url: '' }], ...analysis,
      scenarios: [{ label: 's', condition: 'c', ...scenario, effects: [{ sector: 'x', direction: 'benefit', ...effect, stocks: [{ symbol: '600519', name: 'A', ...stock }] }] }]
    }
  }]
}).events[0]
const timeline = (fields, analysis) => ({ events: [calendarEvent(fields, analysis)] })
const industry = (fields, analysis) => ({ groups: groupEventsBySector([calendarEvent(fields, analysis)]) })
const brief = (fields, analysis) => ({ event: calendarEvent(fields, analysis) })

// A sector of money flow as the page reads it, and the panels the page draws of its lists.
const sector = (name, main = 1e8) => ({ code: 'BK' + main, name, main_net: main, change_pct: 1 })
const panels = (inflow, outflow) => ({
  rows: [inflow, outflow], heatRows: [], excluded: [], inflows: [inflow], outflows: [outflow], structure: [], filteredRows: [], kind: 'industry',
  rankings: [{ key: 'in', title: 'in', rows: [inflow] }, { key: 'out', title: 'out', rows: [outflow] }]
})

// The frame on the page's store with the operator's brand configuration over the defaults; the pro
// layout drawn as its footer only.
const ProLayout = { name: 'ProLayout', functional: true, render: (h, ctx) => h('footer', ctx.slots().footerRender) }
const withBrand = (brand) => () => {
  const store = sweepStore()
  store.commit('SET_BRAND_CONFIG', { ...store.state.brand.config, ...brand })
  return { store, stubs: { RouterView: true, ProLayout, RightContent: true, WelcomeIntroModal: true } }
}

// Money flow's page on an overview reply of one sector over the given fields, and a sector's stocks
// card on a reply of one stock.
const withOverview = (fields) => () => {
  funds.getSectorFundsOverview.mockResolvedValue({ code: 1, data: { phase: 'closed', status: 'fresh', rows: [sector('n')], ...fields } })
  return {}
}
const STOCKS_CARD = { code: 'BK1', name: 'n', kind: 'industry', tradeDate: '2026-12-14' }
const withStock = (stock) => () => {
  funds.getSectorStocks.mockResolvedValue({ code: 1, data: { board_code: 'BK1', kind: 'industry', trade_date: '2026-12-14', status: 'fresh', rows: [{ symbol: '600519', name: 'A', price: 1, change_pct: 1, ...stock }] } })
  return {}
}
// The workspace's quota lines for these counts, as the page writes them.
const quota = (watchlist, ai) => ({ entitlements: { is_vip: false, credits: 1, watchlist: { limit: 20, ...watchlist }, ai_analysis: { daily_limit: 10, remaining_free: 0, overflow_credits: 10, ...ai } }, signedIn: true, timeframe: '1D', watchlist: [] })
const quotaText = (key, values) => () => i18n.t('aiAssetAnalysis.quota.' + key, values)

// The settings drawer open on the store with the operator's brand configuration.
const openDrawer = (brand) => () => ({ ...withBrand(brand)(), data: () => ({ visible: true }) })

const scheduleForm = () => ({ ...emptyScheduleForm(), run_days_of_week: [], notify_channels: [] })

// The kit's selects whose options show a reply's text: [place, component, props, select, option's
// whole text, mount options]. The option is the one whose letters start as its whole text's do.
const ACCOUNT = { id: 1, exchange_id: 'okx', name: NAME, market_type: OTHER }
const FUTURES_FILTERS = { group: '', search: '', exchange: 'SHFE', sort: 'desc', favorites: false }
const instrument = (symbol, name) => ({ symbol, name, group: 'g', exchange: 'SHFE', exchange_name: 'e', unit: 'u', quote_status: 'ready', quote: { last: 1, change_pct: 1 } })
const withFutures = (items) => () => {
  futures.getFuturesOverview.mockResolvedValue({ code: 1, data: { items, meta: {} } })
  futures.getFuturesDetail.mockImplementation((symbol) => Promise.resolve({ code: 1, data: { instrument: items.find((i) => i.symbol === symbol), bars: [], technical: {}, fundamental: {}, linkages: [], meta: {} } }))
  futures.getFuturesNews.mockResolvedValue({ code: 1, data: { items: [], meta: {} } })
  return { stubs: { FuturesChart: true } }
}
// The futures market panel over these instruments (every exchange shown), its heat map or table.
const market = (items, more = {}) => ({ items, exchanges: [], filters: { ...FUTURES_FILTERS, exchange: '' }, now: 0, ...more })
const linkage = (stock) => ({ links: [{ direction: '上涨', chain: 'c', condition: 'c', stocks: [{ name: 'A', symbol: '600519', exchange: 'SH', ...stock }] }], threshold: 1, now: 0 })
const SELECTS = [
  ['quick trade\'s account', AccountPicker, { credentials: [ACCOUNT], credentialId: 1, balance: { swap: {}, spot: {} }, loaded: true, popupMount: () => document.body },
    '.qt-account-select', formatCredentialLabel(ACCOUNT) + ' · ' + OTHER],
  ['quick trade\'s pair', PairPicker, { symbol: 'BTC/USDT', suggestions: [{ value: 'BTC/USDT', symbol: 'BTC/USDT', name: NAME }], popupMount: () => document.body },
    '.qt-symbol-select', 'BTC/USDT ' + NAME],
  ['a futures exchange', FuturesMarketPanel, { items: [], exchanges: [{ code: 'SHFE', name: NAME }], filters: FUTURES_FILTERS, now: 0 }, '.exchange-select', NAME],
  ['a futures instrument to compare with', DomesticFutures, {}, '.compare-select', '对比 ' + NAME + ' AL0', withFutures([instrument('CU0', 'n'), instrument('AL0', NAME)])]
]
const CASES = [
  ['the header\'s account name', AvatarDropdown, { currentUser: { name: NAME, avatar: '' } }, '.ant-pro-account-name', NAME],
  ['a notice\'s title in the list', NoticeBell,
    { visible: true, notifications: [{ id: 1, title: NAME, message: 'm', signal_type: 'signal', is_read: 0, created_at: '2026-12-14 09:30:00' }] },
    '.notice-item-title', NAME],
  ['an index\'s flag', MarketBar, { indices: [{ symbol: 'SH', name_cn: NAME, flag: OTHER, price: 1, change: 1 }] }, '.index-flag', OTHER],
  ['an index\'s name', MarketBar, { indices: [{ symbol: 'SH', name_cn: NAME, flag: OTHER, price: 1, change: 1 }] }, '.index-name', NAME],
  ['an index\'s change', MarketBar, { indices: [{ symbol: 'SH', name_cn: 'A', price: 1, change: 1e20 }] }, '.index-change', null],
  ['a sentiment figure', MarketBar, { profile: 'global', fearGreed: 1e20, vix: 1e20, dxy: 1e20 }, '.sentiment-value', null],
  ['a calendar event\'s date', CalendarPanel, { events: [{ id: 1, date: NAME, time: '09:30', name: 'n', importance: 'high' }] }, '.calendar-date', NAME],
  ['a monitor task\'s name', TaskDrawer, { visible: true, tasks: [{ id: 1, name: NAME, is_active: 1 }], nextRunText: () => '', editForm: {} }, '.task-name', NAME],
  ['an index\'s price', MarketBar, { indices: [{ symbol: 'SH', name_cn: 'A', price: 123456789012345678, change: 1 }] }, '.index-price', null],
  ['a calendar event\'s name on its row', CalendarPanel,
    { events: [{ id: 1, date: '2026-12-14', time: OTHER, name: NAME, importance: 'high', forecast: '1', previous: '2' }] }, '.calendar-name', NAME],
  ['a calendar event\'s region', CalendarPanel,
    { events: [{ id: 1, date: '2026-12-14', time: '09:30', name: 'n', country: NAME, importance: 'high' }] }, '.calendar-region', NAME],
  ['a calendar event\'s time', CalendarPanel,
    { events: [{ id: 1, date: '2026-12-14', time: OTHER, name: NAME, importance: 'high' }] }, '.calendar-time', OTHER],
  ['a calendar event\'s figures', CalendarPanel,
    { events: [{ id: 1, date: '2026-12-14', time: '09:30', name: 'n', importance: 'high', actual: NAME, forecast: OTHER }] }, '.calendar-impact', null],
  ['a watchlist symbol', WatchlistPanel, { items: [{ market: 'CNStock', symbol: NAME, name: OTHER }] }, '.watchlist-symbol', NAME],
  ['a watchlist name', WatchlistPanel, { items: [{ market: 'CNStock', symbol: 'A', name: OTHER }] }, '.watchlist-name', OTHER],
  ['a radar card\'s symbol', OpportunityRadar, { opportunities: [{ symbol: NAME, name: OTHER, market: 'Crypto', price: 1, signal: 'x', reason: 'r' }] }, '.opp-symbol', NAME],
  ['a radar card\'s name', OpportunityRadar, { opportunities: [{ symbol: 'A', name: OTHER, market: 'Crypto', price: 1, signal: 'x', reason: 'r' }] }, '.opp-name', OTHER],
  ['a radar card\'s price', OpportunityRadar, { opportunities: [{ symbol: 'A', market: 'USStock', price: 123456789012345678, signal: 'x' }] }, '.opp-price', null],
  ['a radar card\'s signal', OpportunityRadar, { opportunities: [{ symbol: 'A', market: 'Crypto', price: 1, signal: NAME, reason: 'r' }] }, '.opp-signal', NAME],
  ['a radar card\'s reason', OpportunityRadar, { opportunities: [{ symbol: 'A', market: 'Crypto', price: 1, signal: 'x', reason: OTHER }] }, '.opp-reason', OTHER],
  ['a symbol of the batch schedule', MonitorScheduleDialog, { visible: true, batch: true, form: scheduleForm(), symbols: [NAME] }, '.ms-symbols .ant-tag', NAME],
  ['a balance refusal, cut in the text itself', AccountPicker,
    { credentials: [{ id: 1, exchange_id: 'okx', name: 'Main' }], credentialId: 1, balance: { error: NAME, swap: {}, spot: {} }, loaded: true, popupMount: () => document.body }, '.qt-balance-error', NAME],
  ['a credits log remark', HistoryTable, history('credits', { remark: NAME, amount: 1 }), 'td:nth-child(5) .cut-line', NAME],
  ['a credits log action of no known kind', HistoryTable, history('credits', { action: NAME, remark: OTHER }), 'td:nth-child(2) .cut-line', NAME],
  ['a sign-in\'s device', HistoryTable, history('loginLogs', { device: NAME, location: OTHER }), 'td:nth-child(3) .cut-line', NAME],
  ['a sign-in\'s method', HistoryTable, history('loginLogs', { method: NAME, device: OTHER }), 'td:nth-child(2) .cut-line', NAME],
  ['a sign-in\'s place', HistoryTable, history('loginLogs', { device: NAME, location: OTHER }), 'td:nth-child(4) .cut-line', OTHER],
  ['a sign-in\'s address', HistoryTable, history('loginLogs', { device: NAME, ip_address: OTHER }), 'td:nth-child(5) .cut-line', OTHER],
  ['a referral\'s name', HistoryTable, history('referrals', { username: OTHER, nickname: NAME }), '.referral-name', NAME],
  ['a sector\'s name in the table', FundsSectorTable, { rows: [{ code: 'BK1', name: NAME, main_net: 1, change_pct: 1 }] }, '.sector-link', NAME],
  ['a scanner log line\'s level', ScannerLogPanel, { entries: [{ id: 1, timeStr: '09:30:00', level: OTHER, logger: NAME, message: 'm' }] }, '.log-level', OTHER],
  ['a scanner log line\'s logger', ScannerLogPanel, { entries: [{ id: 1, timeStr: '09:30:00', level: 'INFO', logger: NAME, message: 'm' }] }, '.log-logger', NAME],
  ['a scanner log line\'s message', ScannerLogPanel, { entries: [{ id: 1, timeStr: '09:30:00', level: 'INFO', logger: 'l', message: OTHER }] }, '.log-message', OTHER],
  ['a signal\'s heading in its detail', SignalDetailDialog, { visible: true, signal: { symbol: '600519', name: NAME } }, '.signal-detail-title', null],
  ['a radar card\'s change', OpportunityRadar, { opportunities: [{ symbol: 'A', market: 'Crypto', price: 1, change_24h: 1e20, signal: 'x' }] }, '.opp-change', null],
  ['a market heatmap cell\'s name', HeatmapPanel, { heatmap: { cn_stocks: [{ name_cn: NAME, name: OTHER, value: 1 }] }, type: 'cn_stocks' }, '.heatmap-name', NAME],
  ['the top inflow\'s name under the summary', FundsPanels, panels(sector(NAME), sector(OTHER, -1e8)), '.summary-card:nth-child(3) .summary-foot', NAME],
  ['the top outflow\'s name under the summary', FundsPanels, panels(sector(NAME), sector(OTHER, -1e8)), '.summary-card:nth-child(4) .summary-foot', OTHER],
  ['a ranking\'s sector name', FundsPanels, panels(sector(NAME), sector(NAME, -1e8)), '.ranking-name', NAME],
  ['a node of the flow picture', FundsFlowPicture, { inflows: [sector(NAME)], outflows: [sector(NAME, -1e8)] }, '.node-name', NAME],
  ['a label board left out of the heatmap', SectorFundsHeatmap, { rows: [], excluded: [{ code: 'BK1', name: NAME, exclusion_reason: 'index' }] }, '.chip-name', NAME],
  ['the chosen sector\'s name in its structure', FundsPanels, { ...panels(sector('n'), sector('o', -1e8)), selected: sector(NAME) }, '.structure-name', NAME],
  ['the chosen sector\'s quote time in its structure', FundsPanels, { ...panels(sector('n'), sector('o', -1e8)), selected: { ...sector('n'), quoted_at: OTHER } }, '.structure-time', '行情时间 ' + OTHER],
  ['the stocks card\'s sector name', SectorStocksCard, { ...STOCKS_CARD, name: NAME }, '.stocks-card .panel-subtitle', NAME + ' · 涨幅从高到低'],
  ['a stock\'s name in its sector\'s card', SectorStocksCard, STOCKS_CARD, '.stocks-table .stock-name', NAME, withStock({ name: NAME })],
  ['a stock\'s code in its sector\'s card', SectorStocksCard, STOCKS_CARD, '.stocks-table .stock-symbol', OTHER, withStock({ symbol: OTHER })],
  ['the stocks card\'s trade date', SectorStocksCard, { ...STOCKS_CARD, code: '', tradeDate: NAME }, '.stocks-foot', NAME + ' · 等待行情 · 价格单位：元'],
  ['money flow\'s trade date', DailyFunds, {}, '.trade-date', NAME, withOverview({ trade_date: NAME })],
  ['money flow\'s source line', DailyFunds, {}, '.source-text', OTHER + ' · 等待数据更新', withOverview({ source: OTHER })],
  ['a futures group tab', FuturesMarketPanel, market([], { groups: [NAME] }), '.group-tab:nth-child(2)', NAME],
  ['a futures tile\'s name', FuturesMarketPanel, market([instrument('CU0', NAME)]), '.heat-title', NAME],
  ['a futures tile\'s code', FuturesMarketPanel, market([instrument(OTHER, 'n')]), '.heat-code', OTHER],
  ['a futures tile\'s last price with its unit', FuturesMarketPanel, market([{ ...instrument('CU0', 'n'), unit: OTHER }]), '.heat-last', () => num(1) + ' ' + OTHER],
  ['a futures table row\'s name', FuturesMarketPanel, market([instrument('CU0', NAME)], { display: 'table' }), '.table-name', NAME],
  ['a futures table row\'s code and exchange', FuturesMarketPanel, market([{ ...instrument('CU0', 'n'), exchange_name: OTHER }], { display: 'table' }), 'td:nth-child(2) .table-sub', 'CU0 · ' + OTHER],
  ['a futures table row\'s last price with its unit', FuturesMarketPanel, market([{ ...instrument('CU0', 'n'), unit: NAME }], { display: 'table' }), '.table-last', () => num(1) + ' ' + NAME],
  ['the futures detail\'s instrument name', DomesticFutures, {}, '.detail-name', NAME, withFutures([instrument('CU0', NAME)])],
  ['the futures detail\'s exchange, unit and quote time', DomesticFutures, {}, '.detail-line', () => [OTHER, 'u', timestamp()].join(' · '),
    withFutures([{ ...instrument('CU0', 'n'), exchange_name: OTHER }])],
  ['a futures mover\'s name', FuturesSidePanels, { movers: [instrument('CU0', NAME)], threshold: 1, now: 0 }, '.mover-row strong', NAME],
  ['a futures mover\'s code and group', FuturesSidePanels, { movers: [{ ...instrument('CU0', 'n'), group: OTHER }], threshold: 1, now: 0 }, '.mover-row small', 'CU0 · ' + OTHER],
  ['a watched instrument\'s name', FuturesSidePanels, { watched: [instrument('CU0', NAME)], threshold: 1, now: 0 }, '.watch-row strong', NAME],
  ['a watched instrument\'s code', FuturesSidePanels, { watched: [instrument(OTHER, 'n')], threshold: 1, now: 0 }, '.watch-row small', OTHER],
  ['a company linked to an instrument', FuturesLinkages, linkage({ name: NAME }), '.stock-head strong', NAME],
  ['a linked company\'s code', FuturesLinkages, linkage({ symbol: OTHER }), '.stock-head span', OTHER + '.SH'],
  ['a linkage\'s price direction', FuturesLinkages, { ...linkage({}), links: [{ direction: NAME, chain: 'c', stocks: [] }] }, '.linkage-direction', '价格' + NAME + '情景'],
  ['a linkage\'s industry chain', FuturesLinkages, { ...linkage({}), links: [{ direction: '上涨', chain: NAME, stocks: [] }] }, '.linkage-chain', NAME],
  ['the technical analysis\'s heading', FuturesResearchTabs, { technical: { label: NAME } }, '.technical-body .heading-text', NAME],
  ['the fundamental framework\'s heading', FuturesResearchTabs, { active: 'fundamental', fundamental: { title: OTHER } }, '.fundamental-body .heading-text', OTHER],
  ['a futures news item\'s source', FuturesResearchTabs, { active: 'news', newsItems: [{ id: 1, source: NAME, title: 't', tags: [] }] }, '.news-meta a', NAME],
  ['a futures news item\'s tag', FuturesResearchTabs, { active: 'news', newsItems: [{ id: 1, source: 's', title: 't', tags: [OTHER] }] }, '.news-tags .ant-tag', OTHER],
  ['the workspace\'s watchlist quota', AnalysisToolbar, quota({ count: NAME }, {}), '.quota-watchlist .quota-text',
    quotaText('watchlistLine', { used: NAME, limit: 20, tier: i18n.t('aiAssetAnalysis.quota.nonMember') })],
  ['the workspace\'s analysis quota', AnalysisToolbar, quota({ count: 1 }, { used_today: OTHER }), '.quota-ai .quota-text',
    quotaText('aiLineOverflow', { used: OTHER, limit: 10, cost: 10, credits: 1 })],
  ['an event row\'s time', EventTimeline, timeline({ time: NAME }), '.event-time', NAME],
  ['an event row\'s region', EventTimeline, timeline({ country: NAME }), '.event-country', NAME],
  ['an event row\'s category', EventTimeline, timeline({}, { category: NAME }), '.event-category', NAME],
  ['an event row\'s name', EventTimeline, timeline({ name: NAME }), '.event-name', NAME],
  ['an event row\'s values', EventTimeline, timeline({ previous: NAME, forecast: NAME, actual: NAME }), '.event-value', NAME],
  ['an event row\'s sector', EventTimeline, timeline({}, { effect: { sector: NAME } }), '.sector-chip', NAME],
  ['a sector card\'s name', EventIndustry, industry({}, { effect: { sector: NAME } }), '.industry-title strong', NAME],
  ['a sector card\'s event time', EventIndustry, industry({ time: NAME }), '.industry-event-time span', NAME],
  ['a sector card\'s event name', EventIndustry, industry({ name: NAME }), '.industry-event-name', NAME],
  ['a sector card\'s stock name', EventIndustry, industry({}, { stock: { name: NAME } }), '.industry-stock-name', NAME],
  ['a sector card\'s stock code', EventIndustry, industry({}, { stock: { symbol: NAME } }), '.industry-stock small', NAME],
  ['an event brief\'s name', EventBrief, brief({ name: NAME }), '.brief-name', NAME],
  ['an event brief\'s time', EventBrief, brief({ time: NAME }), '.brief-time', NAME],
  ['an event brief\'s region', EventBrief, brief({ country: NAME }), '.brief-country', NAME],
  ['an event brief\'s values', EventBrief, brief({ previous: NAME, forecast: NAME, actual: NAME }), '.brief-values strong', NAME],
  ['an event brief\'s period', EventBrief, brief({ observation_date: NAME, period: OTHER }), '.brief-observed', NAME],
  ['an event brief\'s span', EventBrief, brief({ observation_date: NAME, period: OTHER }), '.brief-span', OTHER],
  ['a scenario\'s label', EventBrief, brief({}, { scenario: { label: NAME } }), '.scenario-label', NAME],
  ['an effect\'s sector', EventBrief, brief({}, { effect: { sector: NAME } }), '.effect-sector', NAME],
  ['a sample stock\'s name', EventBrief, brief({}, { stock: { name: NAME } }), '.stock-name', NAME],
  ['a sample stock\'s code', EventBrief, brief({}, { stock: { symbol: NAME } }), '.stock-code', NAME],
  ['a sample stock\'s exposure', EventBrief, brief({}, { stock: { exposure: NAME } }), '.stock-exposure', NAME],
  ['a reference source of the brief', EventBrief, brief({}, { reference_sources: [{ title: NAME, url: '' }] }), '.reference-links a', NAME],
  ['a payment channel\'s label', PayChannelRow, { channels: [{ code: 'mock', label: NAME }], value: 'mock' }, '.cut-line', NAME],
  ['the footer\'s filing number', BasicLayout, {}, '.icp-footer a', NAME, withBrand({ icp_filing_number: NAME })],
  ['the sign-in page\'s copyright', UserLayout, {}, '.copyright-line', NAME, withBrand({ copyright: NAME })],
  ['the sign-in page\'s filing number', UserLayout, {}, '.filing-line a', NAME, withBrand({ icp_filing_number: NAME })],
  ['the settings drawer\'s contact address', SettingDrawer, {}, '.contact-email', NAME, openDrawer({ contact: { email: NAME } })],
  ['a social account\'s name in the settings drawer', SettingDrawer, {}, '.social-link-name', NAME, openDrawer({ social_accounts: [{ name: NAME, icon: 'weibo', url: 'https://a.example/' }] })]
]

describe('a cut line offers its whole text on hover', () => {
  it.each(CASES)('%s', async (_, component, propsData, selector, written, options = () => ({})) => {
    mountAsClient(component, { propsData, ...options() })
    await flush()
    // a part that reads its reply after a pause draws its lines a little later
    const lines = await vi.waitFor(() => {
      const found = [...document.querySelectorAll(selector)]
      expect(found.length).toBeGreaterThan(0)
      return found
    })
    const whole = typeof written === 'function' ? written() : written
    for (const line of lines) {
      const shown = line.textContent.replace(/\s+/g, ' ').trim()
      const hover = hoverText(line)
      // a line its box cuts holds the whole text; one cut in the text itself holds its start
      if (whole !== null) expect(hover).toBe(whole)
      else expect(hover.replace(/\s+/g, ' ').trim()).toBe(shown)
      expect(hover.length).toBeGreaterThan(whole === null ? 15 : 500)
      expect(whole === null || shown === whole || (shown.endsWith('…') && whole.startsWith(shown.slice(0, -1)))).toBe(true)
    }
  })

  it.each(SELECTS)('an option of %s, and the one chosen', async (_, component, propsData, select, whole, options = () => ({})) => {
    mountAsClient(component, { propsData, ...options() })
    const box = await vi.waitFor(() => {
      const found = document.querySelector(select + ' .ant-select-selection')
      expect(found).not.toBe(null)
      return found
    })
    box.click()
    const option = await vi.waitFor(() => {
      const letters = (text) => text.replace(/\s+/g, '')
      const found = [...document.querySelectorAll('.ant-select-dropdown-menu-item')].find((li) => letters(li.textContent).startsWith(letters(whole).slice(0, 20)))
      expect(found).toBeTruthy()
      return found
    })
    const shown = option.textContent.replace(/\s+/g, ' ').trim()
    expect(hoverText(option)).toBe(whole)
    expect(shown.length).toBeLessThan(whole.length)
    option.click()
    await flush()
    expect(hoverText(document.querySelector(select + ' .ant-select-selection-selected-value'))).toBe(whole)
  })

  it('an option of the workspace\'s instrument list, and the instrument chosen', async () => {
    const watchlist = [{ market: 'CNStock', symbol: '600519', name: NAME }]
    mountAsClient(AnalysisToolbar, { propsData: { watchlist, selectedSymbol: 'CNStock:600519', timeframe: '1D', signedIn: true } })
    await flush()
    document.querySelector('.symbol-select .ant-select-selection').click()
    await flush()
    const option = [...document.querySelectorAll('.symbol-dropdown .ant-select-dropdown-menu-item')].find((li) => li.textContent.includes('600519'))
    expect(hoverText(option)).toBe('600519 · ' + NAME)
    expect(hoverText(document.querySelector('.symbol-select .ant-select-selection-selected-value'))).toBe('600519 · ' + NAME)
  })

  it('an order number of the billing orders, in its tooltip', async () => {
    billing.getRmbOrders.mockResolvedValue({ code: 1, data: { items: [{ id: 1, status: 'paid', out_trade_no: NAME, product_type: 'credits', channel: 'yungouos_wxpay' }], total: 1, page: 1 } })
    mountAsClient(BillingOrders)
    await flush()
    const number = document.querySelector('.order-no')
    expect(hoverText(number)).toBe(NAME)
    expect(NAME.startsWith(number.textContent.trim().replace(/…$/, ''))).toBe(true)
  })

  it('a region and a category among the events page\'s filter options, and the one chosen', async () => {
    const events = [{ id: 'wscn-1', date: '2026-12-14', time: '09:30', name: 'n', country: NAME, analysis: { category: OTHER } }]
    calendar.getEventCalendar.mockResolvedValue({ code: 1, data: { events, meta: { today: '2026-12-14' } } })
    mountAsClient(EventDriven)
    await flush()
    for (const [select, whole] of [['.country-select', NAME], ['.category-select', OTHER]]) {
      document.querySelector(select + ' .ant-select-selection').click()
      await flush()
      const option = [...document.querySelectorAll('.events-dropdown .ant-select-dropdown-menu-item')].find((li) => li.textContent.startsWith(whole.slice(0, 20)))
      expect([hoverText(option), option.textContent.trim()]).toEqual([whole, whole.slice(0, SHOWN_TEXT_MAX) + '…'])
      option.click()
      await flush()
      expect(hoverText(document.querySelector(select + ' .ant-select-selection-selected-value'))).toBe(whole)
    }
  })

  it('a signal\'s first reason in the scanner\'s list, every reason whole in its tooltip', async () => {
    const signals = [{ id: 1, symbol: '600519', name: 'A', reasons: [NAME, OTHER], tech_score: 80 }]
    mountAsClient(SignalSection, { propsData: { signals, pagination: { current: 1, pageSize: 10, total: 1 } } })
    await flush()
    const reason = document.querySelector('.signal-reason')
    expect(reason.textContent.trim()).toBe(NAME)
    reason.dispatchEvent(new MouseEvent('mouseenter'))
    await new Promise((resolve) => setTimeout(resolve, 300))
    await flush()
    const lines = [...document.querySelectorAll('.signal-reasons-tip .ant-tooltip-inner div')].map((line) => line.textContent)
    expect(lines).toEqual([NAME, OTHER])
  })
})
