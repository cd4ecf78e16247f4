import { describe, it, expect } from 'vitest'
import { signalQuery, signalMatchesFilters, emptyText, priceCell, readSignal, liveSignalAction, insertSignal, formatPlanPrice, techScoreColor, aiScoreColor, readSignals, firstReason, formatPrice } from './signalList'
import { describeListReads } from '@test/listReadTable'

const day = (text) => ({ format: () => text })

describe('the list query', () => {
  it('sends the page, and the filters when they are set', () => {
    const pagination = { current: 3, pageSize: 20 }
    expect(signalQuery({ pagination, range: [], search: '  ' })).toEqual({ page: 3, page_size: 20 })
    expect(signalQuery({ pagination, range: [day('2026-12-14'), day('2026-12-14')], search: ' 600519 ' }))
      .toEqual({ page: 3, page_size: 20, date_from: '2026-12-14', date_to: '2026-12-14', symbol: '600519' })
  })
})

describe('a live signal against the filters', () => {
  const range = ['2026-12-15', '2026-12-15']
  it.each([
    ['no filter', {}, { range: [], search: '' }, true],
    ['the same code', { symbol: '600519' }, { range: [], search: ' 600519' }, true],
    ['case counts', { symbol: 'abc' }, { range: [], search: 'ABC' }, false],
    // 17:30 UTC on the 14th is 01:30 on the 15th in Beijing: zone-less texts are UTC, as in the list
    ['a zone-less time, read as UTC', { created_at: '2026-12-14 17:30:00' }, { range, search: '' }, true],
    ['a zone-less time the day before in Beijing', { created_at: '2026-12-14 15:30:00' }, { range, search: '' }, false],
    ['a time with its zone', { created_at: '2026-12-15T23:30:00+08:00' }, { range, search: '' }, true],
    ['seconds since the epoch', { created_at: Date.UTC(2026, 11, 15, 2) / 1000 }, { range, search: '' }, true],
    ['a time that cannot be read', { created_at: 'soon' }, { range, search: '' }, false]
  ])('%s', (name, signal, filters, expected) => {
    const s = { symbol: '600519', ...signal }
    expect(signalMatchesFilters(s, filters)).toBe(expected)
  })
})

describe('what a live signal does to the list', () => {
  const rows = Array.from({ length: 20 }, (_, i) => ({ id: i + 1, symbol: 'S' + i }))
  const base = { rows, range: [], search: '', page: 1 }
  it.each([
    ['a row with its id is shown', { id: 5 }, base, 'duplicate'],
    ['no id is never a duplicate', { symbol: 'X' }, base, 'insert'],
    ['page 1, no filter', { id: 99 }, base, 'insert'],
    ['page 2', { id: 99 }, { ...base, page: 2 }, 'reload'],
    ['matches a search', { id: 99, symbol: 'X' }, { ...base, search: 'X' }, 'reload'],
    ['fails the search', { id: 99, symbol: 'Y' }, { ...base, search: 'X' }, 'skip']
  ])('%s', (name, signal, state, expected) => {
    expect(liveSignalAction(signal, state)).toBe(expected)
  })

  it('becomes the first row and pushes the last one off a full page', () => {
    const next = insertSignal(rows, { id: 99 }, 20)
    expect(next).toHaveLength(20)
    expect(next[0].id).toBe(99)
    expect(next[19].id).toBe(19)
    expect(insertSignal([], { id: 1 }, 20)).toEqual([{ id: 1 }])
  })
})

describe('the table cells', () => {
  it.each([
    ['a zero change has a plus and the flat colour', { price_at_signal: 12, change_pct: 0 }, { price: '12.00', change: '+0%', colorClass: 'tv-flat' }],
    ['a fall keeps its own minus', { price_at_signal: 9.456, change_pct: -1.5 }, { price: '9.46', change: '-1.5%', colorClass: 'tv-down' }],
    ['a rise', { price_at_signal: 1, change_pct: 2.25 }, { price: '1.00', change: '+2.25%', colorClass: 'tv-up' }],
    ['no change, no price', { price_at_signal: null }, { price: '-', change: '', colorClass: 'tv-flat' }],
    ['float noise in plain digits', { price_at_signal: 1e21, change_pct: 3.552713678800501e-15 }, { price: '1000000000000000000000.00', change: '+0.000000000000003552713678800501%', colorClass: 'tv-up' }],
    ['values that are no numbers', { price_at_signal: 'abc', change_pct: {} }, { price: '-', change: '', colorClass: 'tv-flat' }],
    ['numbers in other notations as none', { price_at_signal: '0x1A', change_pct: '0b11' }, { price: '-', change: '', colorClass: 'tv-flat' }],
    ['decimal texts', { price_at_signal: ' 12.345 ', change_pct: '-1.5' }, { price: '12.35', change: '-1.5%', colorClass: 'tv-down' }],
    ['digits as sent at every magnitude, a negative zero as 0', { price_at_signal: 12345678901234.56, change_pct: -0 }, { price: '12345678901234.56', change: '+0%', colorClass: 'tv-flat' }]
  ])('%s', (name, signal, expected) => {
    expect(priceCell(readSignal(signal))).toEqual(expected)
    expect(priceCell(signal)).toEqual(expected)
  })

  it.each([
    [{ range: ['2026-12-01', '2026-12-02'], search: 'x', isTradingTime: true }, '所选日期暂无符合条件的选股记录'],
    [{ range: [], search: ' x ', isTradingTime: true }, '未找到符合条件的选股记录'],
    [{ range: [], search: '', isTradingTime: true }, '暂无信号记录'],
    [{ range: [], search: '', isTradingTime: false }, '今天还没有选出股票']
  ])('empty text %#', (state, text) => {
    expect(emptyText(state)).toBe(text)
  })

  it('colours the scores and shows no plan price for 0', () => {
    expect([80, 60, 59].map(techScoreColor)).toEqual(['#e54545', '#faad14', '#d9d9d9'])
    expect([80, 70, 69].map(aiScoreColor)).toEqual(['#52c41a', '#1890ff', '#d9d9d9'])
    expect([0, undefined, 12.345].map(formatPlanPrice)).toEqual(['-', '-', '12.35'])
    expect(['0x1A', -0, '1.005', [12], true].map(formatPlanPrice)).toEqual(['-', '-', '1.01', '-', '-'])
  })
})

describe('a signal as the page keeps it', () => {
  it('reads its texts and numbers, and drops what can key no row or suggest no trade', () => {
    expect(readSignal({ id: {}, symbol: 600519, name: null, tech_score: '82', ai_score: 'abc', indicators: 'x', reasons: [1e21, 'a'], extra: 1 }))
      .toEqual({ symbol: '600519', name: '', tech_score: 82, ai_score: null, indicators: null, reasons: ['1000000000000000000000', 'a'], extra: 1 })
    expect(readSignal({ id: 5, indicators: { entry_suggestion: 7, target_price: '12.5', stop_loss: [], signals: [null, 'MACD'] } }))
      .toEqual({ id: 5, indicators: { entry_suggestion: '7', target_price: 12.5, stop_loss: null, signals: ['MACD'] } })
  })
})

describeListReads([
  ['scanner', 'signal list', { id: 3, symbol: '600519', change_pct: 1 }, (l) => readSignals(l) || [], (rows) => rows.forEach((row) => { priceCell(row); firstReason(row) })],
  ['scanner', 'signal reasons', '放量', (l) => readSignals([{ id: 3, reasons: l }])[0].reasons],
  ['scanner', 'trigger names', 'MACD', (l) => readSignals([{ id: 3, indicators: { signals: l } }])[0].indicators.signals]
])

describe('number texts at every magnitude', () => {
  it.each([
    [formatPrice(1e21), '1000000000000000000000.00']
  ])('%s is %s', (text, expected) => {
    expect(text).toBe(expected)
  })
})
