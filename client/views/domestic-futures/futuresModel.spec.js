import { describe, it, expect } from 'vitest'
import {
  readFuturesPreferences, writeFuturesPreferences, isFuturesQuoteFresh, isLinkageTriggered, filterFuturesItems,
  freshFuturesItems, countMoves, futuresMovers, watchedItems, futuresGroups, futuresExchanges, num, pct, timestamp,
  tone, symbolFromQuery, parseMarketTime, markItemsStale, futuresNotice, defaultFuturesFilters, webAddress, PREFERENCES_KEY,
  readFuturesOverview, readFuturesDetail, readFuturesNews
} from './futuresModel'
import { futuresChartOption } from './futuresChart'
import { describeListReads } from '@test/listReadTable'

function storageWith (text) {
  const data = new Map()
  if (text !== undefined) data.set(PREFERENCES_KEY, text)
  return {
    getItem: (k) => (data.has(k) ? data.get(k) : null),
    setItem: (k, v) => data.set(k, String(v)),
    data
  }
}

const NOW = Date.UTC(2026, 2, 5, 1, 31, 0) // 2026-03-05 09:31:00 Beijing
const iso = (ms) => new Date(ms).toISOString()

function item (symbol, change, { ageMs = 60000, status = 'ready', quote = true, ...rest } = {}) {
  return {
    symbol,
    name: rest.name || symbol,
    group: rest.group || '有色金属',
    exchange: rest.exchange || 'SHFE',
    exchange_name: rest.exchange_name || '上海期货交易所',
    aliases: rest.aliases,
    quote_status: status,
    quote: quote ? { last: 100, change_pct: change, volume: 1, open_interest: 1, quote_at: iso(NOW - ageMs) } : null
  }
}

describe('readFuturesPreferences', () => {
  const many = Array.from({ length: 150 }, (_, i) => String.fromCharCode(65 + (i % 26)) + String.fromCharCode(65 + Math.floor(i / 26)) + '0')

  it.each([
    ['a missing entry', undefined, { favorites: [], threshold: 2 }],
    ['text that is not JSON', '{favorites:', { favorites: [], threshold: 2 }],
    ['a list instead of a record', '["CU0"]', { favorites: [], threshold: 2 }],
    ['null', 'null', { favorites: [], threshold: 2 }],
    ['wrong symbols dropped, repeats removed', JSON.stringify({ favorites: ['cu0', 'CU1', 'ABCD0', 5, 'CU0', 'CU0', 'AL0'] }), { favorites: ['CU0', 'AL0'], threshold: 2 }],
    ['favourites that are not a list', JSON.stringify({ favorites: 'CU0', threshold: 3 }), { favorites: [], threshold: 3 }],
    ['threshold 0.4', JSON.stringify({ threshold: 0.4 }), { favorites: [], threshold: 2 }],
    ['threshold 11', JSON.stringify({ threshold: 11 }), { favorites: [], threshold: 2 }],
    ['threshold as text', JSON.stringify({ threshold: '3' }), { favorites: [], threshold: 2 }],
    ['threshold 0.5', JSON.stringify({ threshold: 0.5 }), { favorites: [], threshold: 0.5 }],
    ['threshold 10', JSON.stringify({ threshold: 10 }), { favorites: [], threshold: 10 }],
    ['threshold 0.7 (no step on read)', JSON.stringify({ threshold: 0.7 }), { favorites: [], threshold: 0.7 }],
    ...[1e-101, 5e-324, -0, 10.0000001, 1e21].map((n) => ['threshold ' + n, JSON.stringify({ threshold: n }), { favorites: [], threshold: 2 }]),
    ['threshold of many decimals within the bounds', JSON.stringify({ threshold: 1.0000000000000002 }), { favorites: [], threshold: 1.0000000000000002 }]
  ])('%s', (label, text, expected) => {
    expect(readFuturesPreferences(storageWith(text))).toEqual(expected)
  })

  it('keeps the first 100 of 150 valid, distinct favourites', () => {
    expect(new Set(many).size).toBe(150)
    const { favorites } = readFuturesPreferences(storageWith(JSON.stringify({ favorites: many })))
    expect(favorites).toEqual(many.slice(0, 100))
  })

  it('gives the defaults when the storage itself throws', () => {
    const broken = { getItem () { throw new Error('denied') } }
    expect(readFuturesPreferences(broken)).toEqual({ favorites: [], threshold: 2 })
    expect(readFuturesPreferences(null)).toEqual({ favorites: [], threshold: 2 })
  })

  it('writes the whole record without the cap and reports a refused write', () => {
    const storage = storageWith()
    const favorites = many.concat('ZZ0')
    expect(writeFuturesPreferences(storage, { favorites, threshold: 1.5 })).toBe(true)
    expect(JSON.parse(storage.data.get(PREFERENCES_KEY))).toEqual({ favorites, threshold: 1.5 })
    expect(readFuturesPreferences(storage).favorites).toHaveLength(100)
    expect(writeFuturesPreferences({ setItem () { throw new Error('quota') } }, { favorites: [], threshold: 2 })).toBe(false)
  })
})

describe('isFuturesQuoteFresh', () => {
  it.each([
    ['exactly 20 minutes old', { ageMs: 20 * 60000 }, true],
    ['20 minutes and 1 second old', { ageMs: 20 * 60000 + 1000 }, false],
    ['20 minutes and 1 ms old', { ageMs: 20 * 60000 + 1 }, false],
    ['5 minutes ahead', { ageMs: -5 * 60000 }, true],
    ['5 minutes and 1 ms ahead', { ageMs: -5 * 60000 - 1 }, false],
    ['status stale, a current time', { ageMs: 0, status: 'stale' }, false],
    ['no quote', { quote: false }, false]
  ])('a quote %s', (label, options, fresh) => {
    expect(isFuturesQuoteFresh(item('CU0', 1, options), NOW)).toBe(fresh)
  })

  it('needs a finite change and a readable quote time', () => {
    const noChange = item('CU0', NaN)
    const badTime = item('CU0', 1)
    badTime.quote.quote_at = 'not a time'
    expect(isFuturesQuoteFresh(noChange, NOW)).toBe(false)
    expect(isFuturesQuoteFresh(badTime, NOW)).toBe(false)
    expect(isFuturesQuoteFresh(null, NOW)).toBe(false)
  })

  it('reads a zone-less market time as UTC, like every service date-time', () => {
    expect(parseMarketTime('2026-03-05 01:31:00')).toBe(NOW)
    expect(parseMarketTime('2026-03-05T09:31:00+08:00')).toBe(NOW)
    expect(parseMarketTime(NOW / 1000)).toBe(NOW)
  })
})

describe('movers, counts and linkage triggers', () => {
  const items = [
    item('A0', 1.5),
    item('B0', -2),
    item('C0', 1.99),
    item('D0', 0),
    item('E0', 3.2),
    item('F0', -5, { ageMs: 30 * 60000 }),
    item('G0', 2)
  ]

  it('counts and ranks only fresh items, largest move first, ties in overview order', () => {
    const fresh = freshFuturesItems(items, NOW)
    expect(fresh.map((i) => i.symbol)).toEqual(['A0', 'B0', 'C0', 'D0', 'E0', 'G0'])
    expect(countMoves(fresh)).toEqual({ advancing: 4, declining: 1 })
    expect(futuresMovers(fresh, 2).map((i) => i.symbol)).toEqual(['E0', 'B0', 'G0'])
  })

  it.each([
    ['-2.00 % against a falling linkage', -2, '下跌', true],
    ['-2.00 % against a rising linkage', -2, '上涨', false],
    ['+1.99 % against a rising linkage', 1.99, '上涨', false],
    ['+2.00 % against a rising linkage', 2, '上涨', true],
    ['-2.50 % against any other word', -2.5, '回落', true]
  ])('with threshold 2, %s', (label, change, direction, expected) => {
    expect(isLinkageTriggered(item('CU0', change), direction, 2, NOW)).toBe(expected)
  })

  it('never triggers on a quote that is not fresh', () => {
    expect(isLinkageTriggered(item('CU0', 9, { status: 'stale' }), '上涨', 2, NOW)).toBe(false)
    expect(isLinkageTriggered(null, '上涨', 2, NOW)).toBe(false)
  })

  it('turns every item stale or unavailable after a failed refresh', () => {
    const marked = markItemsStale([item('A0', 3), item('B0', 1, { quote: false })])
    expect(marked.map((i) => i.quote_status)).toEqual(['stale', 'unavailable'])
    expect(marked.map((i) => tone(i, NOW))).toEqual(['neutral', 'neutral'])
    expect(marked[0].quote.change_pct).toBe(3)
  })
})

describe('filterFuturesItems', () => {
  const items = [
    item('CU0', 1, { name: '沪铜', aliases: ['电解铜'] }),
    item('SI0', null, { name: '工业硅', quote: false, group: '新能源', exchange: 'GFEX' }),
    item('AL0', -2, { name: '沪铝' }),
    item('AU0', 3, { name: '沪金', group: '贵金属' })
  ]
  const filters = (over) => ({ ...defaultFuturesFilters(), ...over })
  const symbols = (list) => list.map((i) => i.symbol)

  it.each([
    ['desc puts an item without a quote last', {}, ['AU0', 'CU0', 'AL0', 'SI0']],
    ['asc puts an item without a quote last too', { sort: 'asc' }, ['AL0', 'CU0', 'AU0', 'SI0']],
    ['name sorts in Chinese collation', { sort: 'name' }, ['工业硅', '沪金', '沪铝', '沪铜'].map((n) => items.find((i) => i.name === n).symbol)],
    ['search cu finds CU0', { search: ' cu ' }, ['CU0']],
    ['a search matching only an alias', { search: '电解' }, ['CU0']],
    ['group', { group: '贵金属' }, ['AU0']],
    ['exchange', { exchange: 'GFEX' }, ['SI0']],
    ['favourites only', { favorites: true }, ['AU0', 'AL0']]
  ])('%s', (label, over, expected) => {
    expect(symbols(filterFuturesItems(items, filters(over), ['AL0', 'AU0']))).toEqual(expected)
  })

  it('leaves the overview list alone', () => {
    const before = symbols(items)
    filterFuturesItems(items, filters({}), [])
    expect(symbols(items)).toEqual(before)
  })
})

describe('lists of the page', () => {
  const items = [
    item('CU0', 1, { exchange: 'SHFE', exchange_name: '上期所' }),
    item('M0', 1, { group: '农产品', exchange: 'DCE', exchange_name: '大商所' }),
    item('AL0', 1, { exchange: 'SHFE', exchange_name: '上海期货交易所' })
  ]

  it('gives groups and exchanges in order of first sight, an exchange named by its last item', () => {
    expect(futuresGroups(items)).toEqual(['有色金属', '农产品'])
    expect(futuresExchanges(items)).toEqual([{ code: 'SHFE', name: '上海期货交易所' }, { code: 'DCE', name: '大商所' }])
  })

  it('lists watched items in overview order', () => {
    expect(watchedItems(items, ['AL0', 'CU0', 'XX0']).map((i) => i.symbol)).toEqual(['CU0', 'AL0'])
  })
})

describe('formats', () => {
  it.each([
    [num, [1234567.891], '1,234,567.89'],
    [num, [1234.5, 0], '1,235'],
    [num, [2.5], '2.5'],
    [num, [undefined], '—'],
    [num, [NaN], '—'],
    [pct, [1.254], '+1.25%'],
    [pct, [-0.4], '-0.40%'],
    [pct, [0], '0.00%'],
    [pct, [null], '—'],
    [timestamp, ['2026-03-05T01:31:00Z'], '2026/3/5 09:31:00'],
    [timestamp, [''], '尚未更新'],
    [timestamp, ['soon'], '尚未更新'],
    [timestamp, [undefined], '尚未更新'],
    // a number is a JSON number or a plain decimal text, its digits as sent at every magnitude
    [num, [' 1234.5 '], '1,234.5'], [num, [-0, 0], '0'], [num, [12345678901234.56], '12,345,678,901,234.56'],
    [num, [1e21, 0], '1,000,000,000,000,000,000,000'], [num, [1.005], '1.01'], [num, [5e-324], '0'],
    [num, ['0x1A'], '—'], [num, ['1_000'], '—'], [num, ['١٢'], '—'], [num, [[5]], '—'], [num, [true], '—'], [num, ['Infinity'], '—'],
    [pct, [' 2.5 '], '+2.50%'], [pct, [-0], '0.00%'], [pct, [12345678901234.56], '+12345678901234.56%'],
    [pct, ['0x1A'], '—'], [pct, ['12abc'], '—'], [pct, [{}], '—'],
    [timestamp, ['abc 5'], '尚未更新'], [timestamp, ['2026-02-30 01:31:00'], '尚未更新'],
    [timestamp, ['Thu, 05 Mar 2026 01:31:00 GMT'], '2026/3/5 09:31:00']
  ])('%o of %o is %s', (fn, args, expected) => {
    expect(fn(...args)).toBe(expected)
  })

  it('colours by tone only when the quote is fresh', () => {
    expect(tone(item('A0', 1), NOW)).toBe('up')
    expect(tone(item('A0', -1), NOW)).toBe('down')
    expect(tone(item('A0', 0), NOW)).toBe('neutral')
    expect(tone(item('A0', 1, { ageMs: 21 * 60000 }), NOW)).toBe('neutral')
  })
})

describe('symbolFromQuery and the notice', () => {
  it.each([['cu0', 'CU0'], ['AG0', 'AG0'], ['CU2405', 'CU0'], [undefined, 'CU0'], ['', 'CU0']])('%s selects %s', (query, symbol) => {
    expect(symbolFromQuery(query)).toBe(symbol)
  })

  it('takes the first notice that applies', () => {
    const base = { overviewError: '', loading: false, items: [], meta: {}, freshCount: 0 }
    expect(futuresNotice({ ...base, overviewError: 'E', loading: true })).toBe('E')
    expect(futuresNotice({ ...base, loading: true })).toBe('正在获取品种目录与行情…')
    expect(futuresNotice({ ...base, meta: { status: 'unavailable', stale: true } })).toMatch(/^行情源暂时不可用/)
    expect(futuresNotice({ ...base, meta: { stale: true } })).toMatch(/^行情源刷新失败/)
    expect(futuresNotice({ ...base, items: [1, 2, 3], freshCount: 2 })).toBe('当前 2/3 个品种有有效源行情。灰色行情为收盘、延迟或缺失快照，不参与异动触发。')
    expect(futuresNotice(base)).toBe('')
  })
})

describe('webAddress', () => {
  it.each([
    ['https://a.example/x', 'https://a.example/x'],
    [' http://a.example ', 'http://a.example'],
    ['javascript:alert(1)', null],
    ['data:text/html,x', null],
    ['//a.example', null],
    [undefined, null]
  ])('%s gives %s', (value, expected) => {
    expect(webAddress(value)).toBe(expected)
  })
})

const detail = (fields) => readFuturesDetail({ instrument: { symbol: 'CU0' }, ...fields })

describeListReads([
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
  ['futures', 'news tags', '库存', (l) => readFuturesNews({ items: [{ id: 'n1', tags: l }] }).items[0].tags]
])

describe('numbers of a reply', () => {
  it('reads a quote\'s, a bar\'s and the technical figures\' numbers as numbers or none', () => {
    const odd = { last: '3150.5', change_pct: '0x1A', volume: [5], open_interest: true }
    const overview = readFuturesOverview({ items: [{ symbol: 'CU0', quote: { ...odd, quote_at: 'x' } }] })
    expect(overview.items[0].quote).toEqual({ last: 3150.5, change_pct: null, volume: null, open_interest: null, quote_at: 'x' })
    const detail = readFuturesDetail({
      bars: [{ date: '2026-03-05', open: ' 1e3 ', high: '1_000', low: -0, close: 'NaN', volume: '12' }],
      technical: { ma20: '12.5', rsi14: 'abc', support: {}, label: 'L' }
    })
    expect(detail.bars).toEqual([{ date: '2026-03-05', open: 1000, high: null, low: 0, close: null, volume: 12 }])
    expect(detail.technical).toMatchObject({ ma20: 12.5, rsi14: null, support: null, label: 'L' })
    expect(Object.is(detail.bars[0].low, 0)).toBe(true)
  })
})

describe('number texts at every magnitude', () => {
  it.each([
    [pct(1e22), '+10000000000000000000000.00%']
  ])('%s is %s', (text, expected) => {
    expect(text).toBe(expected)
  })
})
