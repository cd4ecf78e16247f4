import { describe, it, expect } from 'vitest'
import {
  deriveSectorLists, selectSector, filterSectorRows, phaseLabel, freshnessLabel, emptyTitle, emptyDescription,
  serverOffsetOf, boundaryReload, countdownText, isLiveFresh, structureWidth, rankWidth, breadthWidth, emptySectorOverview,
  readSectorOverview
} from './fundsModel.js'
import { parseServiceTime, beijingClock, beijingDateTime, beijingTimeOfDay } from './beijingTime.js'
import { formatPrice as stockPrice } from './stocksModel.js'
import { pollDelayMs } from './visibilityPolling.js'
import { describeListReads } from '@test/listReadTable'

const row = (code, name, main, extra = {}) => ({ code, name, main_net: main, ...extra })
const mixed = [row('BK3', '沪深300', 5e8), row('BK2', '银行', -9e8), row('BK1', '半导体', 4e8), row('BK4', '证券', 0), row('BK5', '机构重仓', -1e7)]

describe('sector lists of one reply', () => {
  it('keeps label boards for industry in server order, drops them for concept, and counts the drop', () => {
    const industry = deriveSectorLists({ phase: 'live', rows: mixed }, 'industry')
    expect(industry.rows.map((r) => r.code)).toEqual(['BK3', 'BK2', 'BK1', 'BK4', 'BK5'])
    expect(industry.heatRows.map((r) => r.code)).toEqual(['BK1', 'BK2', 'BK4'])
    expect(industry.conceptFilteredCount).toBe(0)
    const concept = deriveSectorLists({ phase: 'live', rows: mixed }, 'concept')
    expect(concept.rows.map((r) => r.code)).toEqual(['BK1', 'BK2', 'BK4'])
    expect(concept.conceptFilteredCount).toBe(2)
    expect(concept.inflows.map((r) => r.code)).toEqual(['BK1'])
    expect(concept.outflows.map((r) => r.code)).toEqual(['BK2'])
    expect(concept.neutralCount).toBe(1)
    expect(concept.rankings.map((r) => [r.key, r.title, r.rows.length])).toEqual([['in', '主力净流入榜', 1], ['out', '主力净流出榜', 1]])
  })

  it('shows no rows while preparing, and marks a concept reply made only of label boards', () => {
    const preparing = deriveSectorLists({ phase: 'preparing', rows: mixed }, 'concept')
    expect([preparing.preparing, preparing.rows.length, preparing.heatRows.length, preparing.onlyFilteredConcepts]).toEqual([true, 0, 0, false])
    const labels = deriveSectorLists({ phase: 'live', rows: [mixed[0], mixed[4]] }, 'concept')
    expect([labels.onlyFilteredConcepts, labels.conceptFilteredCount]).toEqual([true, 2])
    expect(emptyTitle({ ...labels, overview: { phase: 'live' }, loading: false, kind: 'concept' })).toBe('暂无符合条件的产业概念板块')
    expect(emptyDescription({ ...labels, overview: { phase: 'live' } })).toBe('本次返回的 2 个板块均为指数、交易或统计标签，已过滤。')
    expect(deriveSectorLists(emptySectorOverview(), 'industry').rows).toEqual([])
  })

  it('selects the chosen sector, else the first heat row', () => {
    const lists = deriveSectorLists({ phase: 'live', rows: mixed }, 'industry')
    expect(selectSector(lists.rows, lists.heatRows, 'BK3').code).toBe('BK3')
    expect(selectSector(lists.rows, lists.heatRows, 'BK99').code).toBe('BK1')
    expect(selectSector(lists.rows, lists.heatRows, '').code).toBe('BK1')
    expect(selectSector([], [], 'BK1')).toBe(null)
  })

  it.each([
    ['in', '', ['BK3', 'BK1', 'BK4', 'BK5', 'BK2']],
    ['out', '', ['BK2', 'BK5', 'BK4', 'BK1', 'BK3']],
    ['size', '', ['BK2', 'BK3', 'BK1', 'BK5', 'BK4']],
    ['in', ' bk1 ', ['BK1']],
    ['in', '银', ['BK2']]
  ])('sorts by %s with search %j', (sort, search, codes) => {
    expect(filterSectorRows(mixed, search, sort).map((r) => r.code)).toEqual(codes)
  })

  it('puts −9亿 before +5亿 by size and keeps equal amounts in row order', () => {
    const rows = [row('a', 'x', 5e8), row('b', 'y', -9e8), row('c', 'z', null), row('d', 'w', 0)]
    expect(filterSectorRows(rows, '', 'size').map((r) => r.code)).toEqual(['b', 'a', 'c', 'd'])
  })
})

describe('texts of the page', () => {
  it.each([
    ['live', '当日资金'], ['lunch', '午间休市 · 保留上午数据'], ['closed', '最近交易日资金'], ['preparing', '盘前准备'],
    ['calendar_unavailable', '交易日历待确认'], ['', '正在获取市场状态'], ['toString', '正在获取市场状态']
  ])('phase %s reads %s', (phase, text) => {
    expect(phaseLabel(phase)).toBe(text)
  })

  it.each([
    [{ preparing: true, overview: { updated_at: '2026-03-05T01:31:00Z' }, error: '' }, '09:25 自动展示'],
    [{ preparing: false, overview: { updated_at: '2026-03-05T01:31:00Z', status: 'fresh' }, error: '' }, '采集时间 2026/3/5 09:31:00'],
    [{ preparing: false, overview: { updated_at: '2026-03-05T09:31:00+08:00', status: 'stale' }, error: '' }, '最近快照 2026/3/5 09:31:00'],
    [{ preparing: false, overview: { updated_at: '2026-03-05 01:31:00', status: 'fresh' }, error: 'x' }, '最近快照 2026/3/5 09:31:00'],
    [{ preparing: false, overview: {}, error: '' }, '等待数据更新'],
    // a text the platform would read as a made-up date (1 January 2001) shows as sent, never as a time
    [{ preparing: false, overview: { updated_at: 'abc 5', status: 'fresh' }, error: '' }, '采集时间 abc 5'],
    [{ preparing: false, overview: { updated_at: '2026-02-30 01:31:00', status: 'fresh' }, error: '' }, '采集时间 2026-02-30 01:31:00'],
    [{ preparing: false, overview: { updated_at: 'Thu, 05 Mar 2026 01:31:00 GMT', status: 'fresh' }, error: '' }, '采集时间 2026/3/5 09:31:00']
  ])('freshness %#', (input, text) => {
    expect(freshnessLabel(input)).toBe(text)
  })

  it.each([
    [{ phase: 'calendar_unavailable', status: 'loading' }, false, 'industry', '正在确认交易日历', '暂未取得有效交易日历，确认后自动展示。'],
    [{ phase: 'live', status: 'loading' }, false, 'concept', '正在获取概念板块资金', '页面会自动重试；仅展示日期匹配的数据，不以其他日期替代。'],
    [{ phase: 'live', status: 'fresh' }, true, 'industry', '正在获取行业板块资金', '页面会自动重试；仅展示日期匹配的数据，不以其他日期替代。'],
    [{ phase: 'live', status: 'fresh', reason: 'source_unavailable' }, false, 'industry', '板块资金获取暂未成功', '上游资金接口暂时无法连接或响应不完整，页面会自动重试。'],
    [{ phase: 'closed', status: 'fresh', reason: 'date_mismatch' }, false, 'industry', '板块资金获取暂未成功', '上游尚未提供目标交易日的数据，页面会自动重试。']
  ])('empty panel for %j', (overview, loading, kind, title, text) => {
    expect(emptyTitle({ onlyFilteredConcepts: false, overview, loading, kind })).toBe(title)
    expect(emptyDescription({ onlyFilteredConcepts: false, conceptFilteredCount: 0, overview })).toBe(text)
  })

  it('is live and fresh only in phase live with status fresh and rows', () => {
    expect(isLiveFresh({ phase: 'live', status: 'fresh', rows: [{}] })).toBe(true)
    expect(isLiveFresh({ phase: 'live', status: 'stale', rows: [{}] })).toBe(false)
    expect(isLiveFresh({ phase: 'lunch', status: 'fresh', rows: [{}] })).toBe(false)
    expect(isLiveFresh({ phase: 'live', status: 'fresh', rows: [] })).toBe(false)
  })
})

describe('clock and timers', () => {
  it('takes the server time as belonging to the middle of the round trip', () => {
    const server = Date.parse('2026-03-05T01:30:00Z')
    expect(serverOffsetOf('2026-03-05T09:30:00+08:00', server - 91000, server - 89000)).toBe(90000)
  })

  it.each([['garbage'], [''], [null], [undefined], [{}], [NaN]])('falls back to the device clock for server time %j', (value) => {
    expect(serverOffsetOf(value, 1000, 2000)).toBe(0)
    const { delay } = boundaryReload(new Date(5000).toISOString(), 2000, serverOffsetOf(value, 1000, 2000))
    expect(delay).toBe(3100)
  })

  it('reloads 100 ms after the phase change by the server clock, and at once when it has passed', () => {
    expect(boundaryReload('2026-03-05T09:25:00+08:00', Date.parse('2026-03-05T01:24:57Z') - 60000, 60000).delay).toBe(3100)
    expect(boundaryReload('2026-03-05T09:25:00+08:00', Date.parse('2026-03-05T02:00:00Z'), 0).delay).toBe(100)
    expect(boundaryReload(undefined, 0, 0)).toBe(null)
    expect(boundaryReload('soon', 0, 0)).toBe(null)
  })

  // a phase change at `at` ms, read at 10,000 on the device with the server 500 ms ahead
  it.each([
    ['ahead reloads 100 ms after it', 12000, false, { delay: 1600, past: false }],
    ['ahead reloads after it also after a reload for a passed one', 12000, true, { delay: 1600, past: false }],
    ['passed reloads in 100 ms', 9000, false, { delay: 100, past: true }],
    ['at the server time itself counts as passed', 10500, false, { delay: 100, past: true }],
    ['passed arms nothing after a reload for a passed one', 9000, true, null],
    ['at the server time arms nothing after a reload for a passed one', 10500, true, null]
  ])('a change %s', (_, at, afterPastReload, expected) => {
    expect(boundaryReload(new Date(at).toISOString(), 10000, 500, afterPastReload)).toEqual(expected)
  })

  it.each([
    ['2026-03-05T01:25:00Z', Date.parse('2026-03-05T01:24:58.5Z'), 0, '00:02'],
    ['2026-03-05T01:25:00Z', Date.parse('2026-03-05T01:20:00Z'), 0, '05:00'],
    ['2026-03-05T01:25:00Z', Date.parse('2026-03-05T01:20:00Z'), 90000, '03:30'],
    ['2026-03-05T01:25:00Z', Date.parse('2026-03-04T23:00:00Z'), 0, '145:00'],
    ['2026-03-05T01:25:00Z', Date.parse('2026-03-05T02:00:00Z'), 0, '00:00'],
    [null, 0, 0, '00:00']
  ])('counts down to %s', (at, now, offset, text) => {
    expect(countdownText(at, now, offset)).toBe(text)
  })

  it.each([[2, false, 5000], [45, false, 45000], [undefined, false, 30000], [0, false, 30000], ['x', false, 30000], [-3, false, 5000], [60, true, 15000]])(
    'polls after poll_after %j (failed %s) in %i ms', (pollAfter, failed, ms) => {
      expect(pollDelayMs(pollAfter, failed)).toBe(ms)
    })

  it('reads service times and shows them in Beijing time', () => {
    expect(parseServiceTime('2026-03-05 01:31:00')).toBe(Date.parse('2026-03-05T01:31:00Z'))
    expect(parseServiceTime(1772674260)).toBe(1772674260000)
    expect(parseServiceTime(1772674260000)).toBe(1772674260000)
    expect(beijingClock(Date.parse('2026-03-05T16:05:09Z'))).toBe('00:05:09')
    expect(beijingDateTime('2026-03-05T16:05:09Z')).toBe('2026/3/6 00:05:09')
    expect(beijingDateTime('')).toBe('—')
    expect(beijingDateTime('later')).toBe('later')
    expect([beijingDateTime({}), beijingDateTime(1e21), beijingDateTime([])]).toEqual(['—', '—', '—'])
    expect(beijingTimeOfDay('2026-03-05T09:31:02+08:00')).toBe('09:31:02')
  })
})

describe('the stocks card\'s price', () => {
  it.each([[12.345, '12.35'], ['8.5', '8.50'], [-0, '0.00'], [12345678901234.56, '12345678901234.56'], ['0x1A', '—'], [[8], '—'], ['', '—'], [null, '—']])(
    'of %j is %s', (value, text) => { expect(stockPrice(value)).toBe(text) })
})

describe('bar widths', () => {
  it('scales structure bars by the largest entry and ranking bars by the first row', () => {
    const structure = [{ value: -200 }, { value: 100 }, { value: null }, { value: 50 }]
    expect(structure.map((e) => structureWidth(e.value, structure))).toEqual([100, 50, 0, 25])
    expect(structureWidth(null, [{ value: null }, { value: undefined }])).toBe(0)
    expect(rankWidth({ main_net: -5 }, [{ main_net: -10 }])).toBe(50)
    expect(rankWidth({ main_net: 3 }, [{ main_net: 0 }])).toBe(300)
    expect([breadthWidth(0, 8), breadthWidth(2, 8), breadthWidth(0, 0)]).toEqual([0, 25, 0])
  })
})

describeListReads([
  ['money flow', 'overview rows', { code: 'BK1', name: '半导体', main_net: 5 }, (l) => readSectorOverview({ rows: l }).rows,
    (rows) => { const lists = deriveSectorLists({ rows }, 'industry'); filterSectorRows(lists.rows, 'b', 'size'); selectSector(lists.rows, lists.heatRows, 'BK1') }]
])
