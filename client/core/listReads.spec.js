// Every list the pages read from the service, in one table: a reply whose list holds a valid entry
// beside null, an empty record, a text, a number and a nested list keeps the valid entry only, and
// what the page derives from it for drawing runs without an error.
import { describe, it, expect } from 'vitest'
import { readSectorOverview, deriveSectorLists, filterSectorRows, selectSector } from '@/views/daily-funds/fundsModel.js'
import { countingStocks, quoteLabel } from '@/views/daily-funds/stocksModel.js'
import {
  readFuturesOverview, readFuturesDetail, readFuturesNews, filterFuturesItems, futuresExchanges, futuresGroups,
  freshFuturesItems, watchedItems, defaultFuturesFilters
} from '@/views/domestic-futures/futuresModel'
import { futuresChartOption } from '@/views/domestic-futures/futuresChart'
import {
  readEventCalendar, filterEvents, groupEventsBySector, windowDays, eventCountries, eventCategories, countEventStocks,
  eventNotice, defaultEventFilters
} from '@/views/event-driven/eventModel'
import { readSignals, priceCell, firstReason } from '@/views/stock-scanner/signalList'
import { readScanStart } from '@/views/stock-scanner/scanOptions'
import { mergeCatalog, DEFAULT_CATALOG, readOrderPage } from '@/views/billing/billingModel'
import { readTableRows, deriveNotificationSettings } from '@/views/profile/profileModel'
import {
  readWatchlist, readPriceRecords, readMarketTypes, readRowsById, readOpportunities, readPagedRows, readSymbolResults
} from '@/views/ai-asset-analysis/workspaceModel'
import { mergeHeatmapSections } from '@/views/ai-asset-analysis/sessionCache'
import { normalizeNotifications } from '@/layouts/notice/noticeFormat'
import { readPositions, readTrades, toSuggestions } from '@/views/quick-trade/quickTradeModel'
import { offeredCredentials } from '@/views/quick-trade/trading'

// a text list (reasons, tags, dates) takes texts: there a string is an entry like the valid one
const withJunk = (valid) => (typeof valid === 'object' ? [valid, null, {}, 'text', 7, [valid]] : [valid, null, {}, [valid], true])
const event = (analysis) => ({ id: 'wscn-1', date: '2026-12-15', name: 'CPI', country: 'CN', analysis })
const eventOf = (list) => (readEventCalendar({ events: list, meta: {} }) || { events: [] }).events
const firstEvent = (analysis) => eventOf([event(analysis)])[0]
const detail = (fields) => readFuturesDetail({ instrument: { symbol: 'CU0' }, ...fields })

// [page, list field, valid entry, read: list -> the entries the page keeps, draw: kept -> anything]
const READS = [
  ['money flow', 'overview rows', { code: 'BK1', name: '半导体', main_net: 5 }, (l) => readSectorOverview({ rows: l }).rows,
    (rows) => { const lists = deriveSectorLists({ rows }, 'industry'); filterSectorRows(lists.rows, 'b', 'size'); selectSector(lists.rows, lists.heatRows, 'BK1') }],
  ['money flow', 'sector stocks rows', { symbol: '600000', quoted_at: '2026-03-05T01:31:00' },
    (l) => (countingStocks({ code: 1, data: { board_code: 'BK1', kind: 'industry', rows: l } }, 'BK1', 'industry') || { rows: [] }).rows, quoteLabel],
  ['futures', 'overview items', { symbol: 'CU0', name: '沪铜' }, (l) => (readFuturesOverview({ items: l }) || { items: [] }).items,
    (items) => { filterFuturesItems(items, { ...defaultFuturesFilters(), search: 'cu' }, ['CU0']); futuresExchanges(items); futuresGroups(items); freshFuturesItems(items, 0); watchedItems(items, ['CU0']) }],
  ['futures', 'item aliases', '铜', (l) => readFuturesOverview({ items: [{ symbol: 'CU0', aliases: l }] }).items[0].aliases,
    (aliases) => filterFuturesItems([{ symbol: 'CU0', aliases }], { ...defaultFuturesFilters(), search: '铜' }, [])],
  ['futures', 'detail bars', { date: '2026-03-05', open: 1, high: 2, low: 1, close: 2, volume: 3 }, (l) => detail({ bars: l }).bars,
    (bars) => futuresChartOption({ bars, name: '沪铜' })],
  ['futures', 'technical signals', '放量突破', (l) => detail({ technical: { signals: l } }).technical.signals],
  ['futures', 'fundamental watch points', '库存', (l) => detail({ fundamental: { watch_points: l } }).fundamental.watch_points],
  ['futures', 'fundamental scenarios', { title: '去库' }, (l) => detail({ fundamental: { scenarios: l } }).fundamental.scenarios],
  ['futures', 'fundamental sources', { title: '交易所', url: 'https://x.example' }, (l) => detail({ fundamental: { sources: l } }).fundamental.sources],
  ['futures', 'linkages', { direction: '上涨', chain: '铜' }, (l) => detail({ linkages: l }).linkages],
  ['futures', 'linkage stocks', { symbol: '601899', market: 'CNStock' }, (l) => detail({ linkages: [{ chain: '铜', stocks: l }] }).linkages[0].stocks],
  ['futures', 'linkage checks', '加工费', (l) => detail({ linkages: [{ chain: '铜', verify: l }] }).linkages[0].verify],
  ['futures', 'news items', { id: 'n1', title: '快讯' }, (l) => readFuturesNews({ items: l }).items],
  ['futures', 'news tags', '库存', (l) => readFuturesNews({ items: [{ id: 'n1', tags: l }] }).items[0].tags],
  ['events', 'calendar events', event({}), eventOf,
    (events) => { filterEvents(events, { ...defaultEventFilters(), search: 'a' }, []); groupEventsBySector(events); windowDays('2026-12-15', events); eventCountries(events); eventCategories(events); countEventStocks(events) }],
  ['events', 'analysis scenarios', { label: '高于预期', effects: [] }, (l) => firstEvent({ scenarios: l }).analysis.scenarios],
  ['events', 'scenario effects', { sector: '银行', stocks: [] }, (l) => firstEvent({ scenarios: [{ label: 'a', effects: l }] }).analysis.scenarios[0].effects,
    (effects) => groupEventsBySector(eventOf([event({ scenarios: [{ label: 'a', effects }] })]))],
  ['events', 'effect stocks', { symbol: '600036', market: 'CNStock' },
    (l) => firstEvent({ scenarios: [{ label: 'a', effects: [{ sector: '银行', stocks: l }] }] }).analysis.scenarios[0].effects[0].stocks],
  ['events', 'transmission', '利率', (l) => firstEvent({ transmission: l }).analysis.transmission],
  ['events', 'watch points', '信贷', (l) => firstEvent({ watch_points: l }).analysis.watch_points],
  ['events', 'reference sources', { title: '统计局', url: 'https://x.example' }, (l) => firstEvent({ reference_sources: l }).analysis.reference_sources],
  ['events', 'failed dates', '2026-12-16', (l) => readEventCalendar({ events: [], meta: { status: 'partial', failed_dates: l } }).meta.failed_dates,
    (failed) => eventNotice('', { status: 'partial', failed_dates: failed })],
  ['scanner', 'signal list', { id: 3, symbol: '600519', change_pct: 1 }, (l) => readSignals(l) || [], (rows) => rows.forEach((row) => { priceCell(row); firstReason(row) })],
  ['scanner', 'signal reasons', '放量', (l) => readSignals([{ id: 3, reasons: l }])[0].reasons],
  ['scanner', 'trigger names', 'MACD', (l) => readSignals([{ id: 3, indicators: { signals: l } }])[0].indicators.signals],
  ['scanner', 'signals of a spent quota', { id: 4 }, (l) => readScanStart({ status: 'quota_exhausted', signals: l }).exhausted.signals || []],
  ['billing', 'pay channels', { code: 'yungouos_wxpay', label: '微信支付' }, (l) => mergeCatalog(DEFAULT_CATALOG, { rmb: { channels: l } }).channels],
  ['billing', 'order list', { id: 9, status: 'pending' }, (l) => readOrderPage({ items: l, total: 1 }).items],
  ['profile', 'credits log', { id: 1, amount: 5 }, (l) => readTableRows({ items: l })],
  ['profile', 'login log', { id: 2, ip: '127.0.0.1' }, (l) => readTableRows({ items: l })],
  ['profile', 'referrals', { id: 3, nickname: 'a' }, (l) => readTableRows({ list: l }, 'list')],
  ['workspace', 'watchlist', { market: 'CNStock', symbol: '600519' }, readWatchlist],
  ['workspace', 'watchlist prices', { market: 'CNStock', symbol: '600519', price: 1 }, readPriceRecords],
  ['workspace', 'market types', { value: 'CNStock' }, readMarketTypes],
  ['workspace', 'positions and monitors', { id: 5, symbol: '600519' }, readRowsById],
  ['workspace', 'analysis history', { id: 6, status: 'completed' }, (l) => readPagedRows({ list: l, total: 1 })],
  ['workspace', 'opportunity radar', { symbol: 'BTC/USDT', market: 'Crypto' }, readOpportunities],
  ['workspace', 'market heatmap cells', { name: '恒生科技', change: 1 }, (l) => mergeHeatmapSections({}, { hk_stocks: l }).hk_stocks],
  ['workspace', 'symbol search and hot symbols', { market: 'CNStock', symbol: '600519', name: '茅台' }, readSymbolResults],
  ['quick trade', 'positions', { side: 'long', symbol: 'BTC/USDT' }, (l) => readPositions({ code: 1, data: { positions: l } })],
  ['quick trade', 'recent trades', { id: 11, side: 'buy' }, (l) => readTrades({ code: 1, data: { trades: l } })],
  ['quick trade', 'pair suggestions', { symbol: 'BTC/USDT' }, (l) => toSuggestions(l)],
  ['quick trade', 'exchange accounts', { id: 12, exchange_id: 'binance' }, (l) => offeredCredentials({ code: 1, data: { items: l } })],
  ['layout', 'notification centre', { id: 8, title: '提醒', is_read: false }, normalizeNotifications],
  ['profile', 'notification channels', 'email', (l) => deriveNotificationSettings({ default_channels: l }, '').default_channels, null, ['browser']]
]

describe('list reads of every page', () => {
  it.each(READS)('%s: %s keeps the valid entry only', (page, field, valid, read, draw) => {
    const kept = read(withJunk(valid))
    expect(kept).toHaveLength(1)
    if (typeof valid === 'object') expect(kept[0]).toMatchObject(valid)
    else expect(kept[0]).toBe(valid)
    if (draw) expect(() => draw(kept)).not.toThrow()
  })

  it.each(READS)('%s: %s draws nothing (or its default) when the field is no list', (page, field, valid, read, draw, fallback = []) => {
    for (const value of [undefined, null, 'rows', 3, { 0: valid }]) expect(read(value)).toEqual(fallback)
  })
})
