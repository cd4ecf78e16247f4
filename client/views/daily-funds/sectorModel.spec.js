import { describe, it, expect } from 'vitest'
import { classifySectorLabel, compareSectorOrder, splitSectorRows, rankSectorFlows, formatCnyAmount, percent, tone } from './sectorModel.js'

describe('classifySectorLabel', () => {
  it.each([
    ['银行', null], ['半导体概念', null], ['st', null], ['新股概念板块', null], [undefined, null], ['人工智能', null],
    ['沪深300', 'index'], ['hs300_', 'index'], ['中证500指数', 'index'], ['MSCI中国', 'index'], ['msci中国', 'index'],
    ['创业板50', 'index'], ['科创50', 'index'], ['北证综指', 'index'], ['上证 50', 'index'], ['光伏成分股', 'index'],
    ['融资融券概念', 'trading'], ['ST板块', 'trading'], ['ＳＴ', 'trading'], ['*ST股', 'trading'], ['GDR', 'trading'],
    ['机构重仓', 'market_label'], ['qfii增持股', 'market_label'], ['2025年报预增', 'market_label'],
    ['昨日涨停_含一字', 'market_label'], ['大盘价值', 'market_label'], ['微盘精选', 'market_label'], ['业绩扭亏', 'market_label']
  ])('%s is %s', (name, kind) => {
    expect(classifySectorLabel(name)).toBe(kind)
  })
})

describe('sector order', () => {
  it('compares codes by their numbers, then names by pinyin', () => {
    const rows = [{ code: '300', name: 'a' }, { code: '9', name: 'b' }, { code: '1000', name: 'c' }]
    expect(rows.sort(compareSectorOrder).map((r) => r.code)).toEqual(['9', '300', '1000'])
    const same = [{ code: 'BK1', name: '银行' }, { code: 'BK1', name: '半导体' }]
    expect(same.sort(compareSectorOrder).map((r) => r.name)).toEqual(['半导体', '银行'])
  })

  it('splits label boards off, leaves out rows without code or name, and sorts both lists', () => {
    const { rows, excluded } = splitSectorRows([
      { code: 'BK20', name: '银行' },
      { code: 'BK3', name: '沪深300' },
      null,
      { code: 'BK5', name: '' },
      { code: '', name: '证券' },
      { code: 'BK10', name: '半导体' },
      { code: 'BK1', name: '融资融券' }
    ])
    expect(rows.map((r) => r.code)).toEqual(['BK10', 'BK20'])
    expect(excluded).toEqual([
      { code: 'BK1', name: '融资融券', exclusion_reason: 'trading' },
      { code: 'BK3', name: '沪深300', exclusion_reason: 'index' }
    ])
    expect(splitSectorRows(undefined)).toEqual({ rows: [], excluded: [] })
  })

  it('ranks inflows and outflows largest first, equal amounts in input order, rows without amount in neither', () => {
    const list = [
      { code: 'a', main_net: 5 }, { code: 'b', main_net: -9 }, { code: 'c', main_net: 5 },
      { code: 'd', main_net: null }, { code: 'e', main_net: 0 }, { code: 'f', main_net: 8 }, { code: 'g', main_net: -1 }
    ]
    expect(rankSectorFlows(list, 'in').map((r) => r.code)).toEqual(['f', 'a', 'c'])
    expect(rankSectorFlows(list, 'out').map((r) => r.code)).toEqual(['b', 'g'])
  })
})

describe('formats', () => {
  it.each([
    [123456789, '+1.23亿'], [-56780, '\u22125.68万'], [11250, '+1.13万'], [999, '+999.00元'], [0, '0.00元'],
    [99999999, '+10000.00万'], [100000000, '+1.00亿'], [9999, '+9999.00元'], [10000, '+1.00万'], [-10000, '\u22121.00万'],
    [-100000000, '\u22121.00亿'], [-0.004, '\u22120.00元'], [1.005, '+1.01元'], ['', '0.00元'], [null, '—'], [undefined, '—'],
    ['abc', '—'], [Infinity, '—'],
    // only a plain decimal number counts, and its digits stay those sent at every magnitude
    ['12.5', '+12.50元'], [' -3e4 ', '\u22123.00万'], ['0x1A', '—'], ['1_000', '—'], ['١٢', '—'], [' ', '—'], [[5], '—'],
    [true, '—'], [{}, '—'], [-0, '0.00元'], [12345678901234.56, '+123456.79亿'], [1.2345e21, '+12345000000000.00亿']
  ])('formatCnyAmount(%s) is %s', (value, text) => {
    expect(formatCnyAmount(value)).toBe(text)
  })

  it.each([
    [1.234, '+1.23%'], [-0.5, '-0.50%'], [0, '0.00%'], [-0.001, '-0.00%'], [0.005, '+0.01%'], [-0.005, '-0.01%'],
    [null, '—'], [undefined, '—'],
    // past two decimals' reach a double is written in its digits: never "+Infinity%" or an exponent
    [1e307, '+1' + '0'.repeat(307) + '.00%'], [-1e30, '-1' + '0'.repeat(30) + '.00%'], [1e-7, '+0.00%'], [3.552713678800501e-15, '+0.00%'],
    [12345678901234.56, '+12345678901234.56%'], [2.675, '+2.68%'], [-0, '0.00%'], ['-1.5', '-1.50%'], ['0x1A', '—'],
    ['Infinity', '—'], ['', '—'], [[5], '—'], [false, '—']
  ])('percent(%s) is %s', (value, text) => {
    expect(percent(value)).toBe(text)
  })

  it.each([[3, 'positive'], [-0.1, 'negative'], [0, 'neutral'], [null, 'neutral'], [undefined, 'neutral'], ['x', 'neutral']])('tone(%s) is %s', (value, cls) => {
    expect(tone(value)).toBe(cls)
  })
})

describe('number texts at every magnitude', () => {
  it.each([
    [formatCnyAmount(-1e30), '\u221210000000000000000000000.00亿'],
    [formatCnyAmount(1e21), '+10000000000000.00亿'],
    [formatCnyAmount(12345.678), '+1.23万']
  ])('%s is %s', (text, expected) => {
    expect(text).toBe(expected)
  })
})
