import { describe, it, expect } from 'vitest'
import {
  todayInChina, addDaysIso, isStartAllowed, canMoveBack, canMoveForward, readEventBookmarks, toggledBookmarks,
  writeEventBookmarks, collectEventStocks, filterEvents, groupEventsBySector, defaultEventFilters, windowDays,
  eventCountries, eventCategories, countEventStocks, countryName, regionName, importanceLabel, statusLabel, directionLabel,
  valueText, formatValue, surpriseLabel, fullDate, fetchedLabel, sectorNames, eventNotice, webAddress, BOOKMARKS_KEY,
  readEventCalendar
} from './eventModel'
import { describeListReads } from '@test/listReadTable'
import { SHOWN_TEXT_MAX } from '@/core/utils/textReads'

const storageWith = (text) => ({ getItem: (k) => (k === BOOKMARKS_KEY && text !== undefined ? text : null) })

const stock = (symbol, name, market = 'CNStock') => ({ symbol, name, market, exchange: 'SH' })
function event (id, over = {}) {
  const { effects = [], category = '通胀', ...rest } = over
  return {
    id,
    date: '2025-01-02',
    name: id,
    country: 'CN',
    importance: 'medium',
    analysis: { category, matched: effects.length > 0, scenarios: [{ label: 'a', effects }] },
    ...rest
  }
}

describe('Beijing dates', () => {
  it.each([
    [Date.UTC(2025, 0, 1, 15, 59, 59, 999), '2025-01-01'],
    [Date.UTC(2025, 0, 1, 16, 0, 0), '2025-01-02'],
    [Date.UTC(2024, 11, 31, 23, 0, 0), '2025-01-01']
  ])('todayInChina(%i) is %s', (ms, date) => {
    expect(todayInChina(ms)).toBe(date)
  })

  it.each([
    ['2024-02-28', 1, '2024-02-29'],
    ['2024-03-01', -1, '2024-02-29'],
    ['2024-12-31', 1, '2025-01-01'],
    ['2025-01-01', -30, '2024-12-02']
  ])('addDaysIso(%s, %i) is %s', (date, days, expected) => {
    expect(addDaysIso(date, days)).toBe(expected)
  })

  it('with today 2025-01-01 allows start dates from 2024-12-02 to 2025-03-26', () => {
    const today = '2025-01-01'
    expect(isStartAllowed('2024-12-01', today)).toBe(false)
    expect(isStartAllowed('2024-12-02', today)).toBe(true)
    expect(isStartAllowed('2025-03-26', today)).toBe(true)
    expect(isStartAllowed('2025-03-27', today)).toBe(false)
  })

  it('with today 2025-01-01 moves forward 12 weeks and back 4', () => {
    const today = '2025-01-01'
    let start = today
    let forward = 0
    while (canMoveForward(start, today)) { start = addDaysIso(start, 7); forward++ }
    expect([forward, start]).toEqual([12, '2025-03-26'])
    start = today
    let back = 0
    while (canMoveBack(start, today)) { start = addDaysIso(start, -7); back++ }
    expect([back, start]).toEqual([4, '2024-12-04'])
  })

  it('builds the seven days with weekday, label, count and the high-importance mark', () => {
    const days = windowDays('2025-01-01', [event('wscn-1', { date: '2025-01-02', importance: 'high' }), event('wscn-2', { date: '2025-01-02' })])
    expect(days).toHaveLength(7)
    expect(days[0]).toEqual({ date: '2025-01-01', label: '01/01', weekday: '周三', count: 0, high: false })
    expect(days[1]).toEqual({ date: '2025-01-02', label: '01/02', weekday: '周四', count: 2, high: true })
    expect(days[6].date).toBe('2025-01-07')
  })
})

describe('bookmarks', () => {
  const long = 'wscn-' + 'x'.repeat(145)

  it.each([
    ['a missing entry', undefined, []],
    ['text that is not JSON', '[wscn-', []],
    ['a record instead of a list', '{"a":"wscn-1"}', []],
    ['mixed values', JSON.stringify(['wscn-1', 'wscn-1', 'abc', 5, long]), ['wscn-1', long.slice(0, 100)]],
    ['two ids equal in their first 100 characters', JSON.stringify([long, long + 'y']), [long.slice(0, 100)]]
  ])('%s', (label, text, expected) => {
    expect(readEventBookmarks(storageWith(text))).toEqual(expected)
  })

  it('keeps at most 100 and never throws on an unreachable storage', () => {
    const ids = Array.from({ length: 120 }, (_, i) => 'wscn-' + i)
    expect(readEventBookmarks(storageWith(JSON.stringify(ids)))).toEqual(ids.slice(0, 100))
    expect(readEventBookmarks({ getItem () { throw new Error('denied') } })).toEqual([])
    expect(readEventBookmarks(null)).toEqual([])
  })

  it('refuses the 101st bookmark and always allows removing one', () => {
    const full = Array.from({ length: 100 }, (_, i) => 'wscn-' + i)
    expect(toggledBookmarks(full, 'wscn-new')).toEqual({ bookmarks: full, refused: true })
    const removed = toggledBookmarks(full, 'wscn-5')
    expect(removed.refused).toBe(false)
    expect(removed.bookmarks).toHaveLength(99)
    expect(toggledBookmarks(['wscn-1'], 'wscn-2').bookmarks).toEqual(['wscn-1', 'wscn-2'])
  })

  it('writes the ids as they are and reports a refused write', () => {
    const data = {}
    expect(writeEventBookmarks({ setItem: (k, v) => { data[k] = v } }, ['x-1'])).toBe(true)
    expect(data[BOOKMARKS_KEY]).toBe('["x-1"]')
    expect(writeEventBookmarks({ setItem () { throw new Error('quota') } }, [])).toBe(false)
  })
})

describe('stocks, filter and sectors', () => {
  const maotai = stock('600519', '贵州茅台')
  const maotaiHK = stock('600519', '贵州茅台', 'HKStock')
  const bank = stock('600036', '招商银行')
  const cpi = event('wscn-cpi', {
    name: '中国CPI年率',
    effects: [
      { sector: '食品饮料', direction: 'benefit', stocks: [maotai] },
      { sector: '食品饮料', direction: 'risk', stocks: [maotaiHK, { ...maotai, name: '茅台' }] }
    ]
  })
  const lpr = event('wscn-lpr', {
    name: 'LPR',
    date: '2025-01-03',
    country: 'US',
    importance: 'high',
    category: '央行',
    effects: [{ sector: '银行', direction: 'risk', stocks: [bank] }, { sector: '食品饮料', direction: 'watch', stocks: [] }]
  })
  const gdp = event('wscn-gdp', { name: 'Euro GDP', country: 'EU' })
  const events = [cpi, lpr, gdp]

  it('lists the same company under two market codes twice, the last record per key', () => {
    const stocks = collectEventStocks(cpi)
    expect(stocks.map((s) => s.market + ':' + s.symbol)).toEqual(['CNStock:600519', 'HKStock:600519'])
    expect(stocks[0].name).toBe('茅台')
  })

  it.each([
    ['no filter', {}, ['wscn-cpi', 'wscn-lpr', 'wscn-gdp']],
    ['a day', { day: '2025-01-03' }, ['wscn-lpr']],
    ['a region', { country: 'EU' }, ['wscn-gdp']],
    ['an importance', { importance: 'high' }, ['wscn-lpr']],
    ['a category', { category: '央行' }, ['wscn-lpr']],
    ['bookmarks only', { bookmarked: true }, ['wscn-gdp']],
    ['the search 600 over stock symbols', { search: ' 600 ' }, ['wscn-cpi', 'wscn-lpr']],
    ['a sector name', { search: '银行' }, ['wscn-lpr']],
    ['a name, ignoring case', { search: 'euro gdp' }, ['wscn-gdp']]
  ])('%s', (label, over, ids) => {
    expect(filterEvents(events, { ...defaultEventFilters(), ...over }, ['wscn-gdp']).map((e) => e.id)).toEqual(ids)
  })

  it('groups by sector, once per event and once per symbol, most events first', () => {
    const groups = groupEventsBySector(events)
    expect(groups.map((g) => [g.name, g.events.map((e) => e.id)])).toEqual([['食品饮料', ['wscn-cpi', 'wscn-lpr']], ['银行', ['wscn-lpr']]])
    expect(groups[0].stocks).toEqual([{ ...maotai, name: '茅台' }])
  })

  it('orders equal counts by name in Chinese collation', () => {
    const a = event('wscn-a', { effects: [{ sector: '银行', stocks: [] }, { sector: '房地产', stocks: [] }] })
    expect(groupEventsBySector([a]).map((g) => g.name)).toEqual(['房地产', '银行'])
  })

  it('counts regions CN first, categories in order of sight and distinct stock symbols', () => {
    const br = event('wscn-br', { country: 'BR' })
    expect(eventCountries([gdp, br, lpr, cpi])).toEqual(['CN', 'BR', 'EU', 'US'])
    expect(eventCategories(events)).toEqual(['通胀', '央行'])
    expect(countEventStocks(events)).toBe(2)
    expect(sectorNames(lpr)).toEqual(['银行', '食品饮料'])
  })
})

describe('display words', () => {
  it.each([
    [countryName, ['US'], '美国'],
    [countryName, ['BR'], 'BR'],
    [countryName, ['toString'], 'toString'],
    [importanceLabel, ['high'], '重要'],
    [importanceLabel, ['x'], '一般'],
    [statusLabel, ['released'], '已公布'],
    [statusLabel, [undefined], '待确认'],
    [directionLabel, ['risk'], '条件承压'],
    [directionLabel, ['?'], '待验证'],
    [formatValue, [null, '%'], '—'],
    [formatValue, ['5.2%', '%'], '5.2%'],
    [formatValue, [5.2, '%'], '5.2%'],
    [formatValue, [49.8, ''], '49.8'],
    [formatValue, ['W'.repeat(SHOWN_TEXT_MAX), '%'], 'W'.repeat(SHOWN_TEXT_MAX) + '…'],
    [countryName, ['W'.repeat(SHOWN_TEXT_MAX + 1)], 'W'.repeat(SHOWN_TEXT_MAX) + '…'],
    // the whole of a region and a value, for their lines' hover
    [regionName, ['US'], '美国'],
    [regionName, ['W'.repeat(SHOWN_TEXT_MAX + 1)], 'W'.repeat(SHOWN_TEXT_MAX + 1)],
    [regionName, ['a' + '\u0301'.repeat(2000)], 'a\u0301\u0301\u0301\u0301'],
    [valueText, [null, '%'], '—'],
    [valueText, [5.2, '%'], '5.2%'],
    [valueText, ['W'.repeat(SHOWN_TEXT_MAX), '%'], 'W'.repeat(SHOWN_TEXT_MAX) + '%'],
    [fullDate, ['2025-01-02'], '01月02日'],
    [fetchedLabel, [{ fetched_at: '2025-01-02T02:03:04Z' }], '采集于 01-02 10:03:04'],
    [fetchedLabel, [{}], '等待数据源更新'],
    [fetchedLabel, [{ fetched_at: 'abc 5' }], '等待数据源更新'],
    [fetchedLabel, [{ fetched_at: '2025-02-30T02:03:04Z' }], '等待数据源更新'],
    [fetchedLabel, [{ fetched_at: 'Thu, 02 Jan 2025 02:03:04 GMT' }], '采集于 01-02 10:03:04'],
    [webAddress, ['https://calendar.example/e/1'], 'https://calendar.example/e/1'],
    [webAddress, ['javascript:alert(1)'], null]
  ])('%o of %o is %s', (fn, args, expected) => {
    expect(fn(...args)).toBe(expected)
  })

  it('explains the surprise only once a value is published', () => {
    expect(surpriseLabel({ actual: null, surprise: 'above' })).toBe('公布值尚未更新；时间已过也不等于结果已确认。')
    expect(surpriseLabel({ actual: 5, surprise: 'above' })).toBe('公布值高于预期。此处只比较数值，不直接判定市场多空。')
    expect(surpriseLabel({ actual: 5 })).toBe('暂不支持数值比较。此处只比较数值，不直接判定市场多空。')
  })

  it('names both failed dates and the rejected rows of a partial calendar', () => {
    expect(eventNotice('', { status: 'partial', failed_dates: ['2025-01-02', '2025-01-03'], rejected_rows: 3 }))
      .toBe('当前日历可能不完整。未能获取日期：2025-01-02、2025-01-03。已忽略 3 条缺少有效日期或标题的源记录。')
    expect(eventNotice('E', { status: 'stale' })).toBe('E')
    expect(eventNotice('', { status: 'stale' })).toBe('数据源更新延迟，当前展示此前快照，请留意采集时间。')
    expect(eventNotice('', { status: 'unavailable' })).toBe('财经日历数据源暂时不可用，未使用模板事件替代。')
    expect(eventNotice('', { status: 'loading' })).toBe('日历正在更新，将自动重试。')
    expect(eventNotice('', { status: 'ok' })).toBe('')
  })

  // a count of dropped rows is a whole number a double holds exactly; anything else names none
  it.each([
    [3, '已忽略 3 条'], ['12', '已忽略 12 条'], [1e15, '已忽略 1000000000000000 条'], [0, null], [-0, null], [-3, null],
    [2 ** 53, null], [1e21, null], ['0x1A', null], ['1_000', null], ['', null], [[5], null], [true, null], ['NaN', null]
  ])('a partial calendar with %j rejected rows names %j', (rows, named) => {
    const text = eventNotice('', readEventCalendar({ events: [], meta: { status: 'partial', rejected_rows: rows } }).meta)
    expect(text.match(/已忽略 \S+ 条/)?.[0] ?? null).toBe(named)
  })

  it.each([
    ['2025-01-05', '2025-01-05'], ['2024-02-29', '2024-02-29'], ['2025-02-29', undefined], ['2025-02-30', undefined],
    ['2025-13-01', undefined], ['abc 5', undefined], ['2025-1-5', undefined], [20250105, undefined]
  ])('takes the service\'s today %j as %j', (today, kept) => {
    expect(readEventCalendar({ events: [], meta: { today } }).meta.today).toBe(kept)
  })
})

// a calendar event of one analysis (this file's `event` builds whole events)
const listEvent = (analysis) => ({ id: 'wscn-1', date: '2026-12-15', name: 'CPI', country: 'CN', analysis })
const eventOf = (list) => (readEventCalendar({ events: list, meta: {} }) || { events: [] }).events
const firstEvent = (analysis) => eventOf([listEvent(analysis)])[0]

describeListReads([
  ['events', 'calendar events', listEvent({}), eventOf,
    (events) => { filterEvents(events, { ...defaultEventFilters(), search: 'a' }, []); groupEventsBySector(events); windowDays('2026-12-15', events); eventCountries(events); eventCategories(events); countEventStocks(events) }],
  ['events', 'analysis scenarios', { label: '高于预期', effects: [] }, (l) => firstEvent({ scenarios: l }).analysis.scenarios],
  ['events', 'scenario effects', { sector: '银行', stocks: [] }, (l) => firstEvent({ scenarios: [{ label: 'a', effects: l }] }).analysis.scenarios[0].effects,
    (effects) => groupEventsBySector(eventOf([listEvent({ scenarios: [{ label: 'a', effects }] })]))],
  ['events', 'effect stocks', { symbol: '600036', market: 'CNStock' },
    (l) => firstEvent({ scenarios: [{ label: 'a', effects: [{ sector: '银行', stocks: l }] }] }).analysis.scenarios[0].effects[0].stocks],
  ['events', 'transmission', '利率', (l) => firstEvent({ transmission: l }).analysis.transmission],
  ['events', 'watch points', '信贷', (l) => firstEvent({ watch_points: l }).analysis.watch_points],
  ['events', 'reference sources', { title: '统计局', url: 'https://x.example' }, (l) => firstEvent({ reference_sources: l }).analysis.reference_sources],
  ['events', 'failed dates', '2026-12-16', (l) => readEventCalendar({ events: [], meta: { status: 'partial', failed_dates: l } }).meta.failed_dates,
    (failed) => eventNotice('', { status: 'partial', failed_dates: failed })]
])
