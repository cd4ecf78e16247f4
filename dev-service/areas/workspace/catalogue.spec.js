// @vitest-environment node
import { describe, it, expect } from 'vitest'
import { hotSymbols, lookup, quoteOf, searchSymbols } from './catalogue.js'

describe('the catalogue', () => {
  it.each([
    ['a code', 'CNStock', '600', 20, ['600519', '600036']],
    ['a name, in any case', 'HKStock', '-w', 20, ['09988', '03690', '01810']],
    ['up to the limit', 'CNStock', '0', 2, ['600519', '000001']],
    ['nothing for a blank keyword', 'CNStock', '  ', 20, []],
    ['nothing in a market without a catalogue', 'USStock', 'a', 20, []]
  ])('finds symbols by %s', (what, market, keyword, limit, symbols) => {
    expect(searchSymbols(market, keyword, limit).map((r) => r.symbol)).toEqual(symbols)
  })

  it('names the hot symbols of a market', () => {
    expect(hotSymbols('CNFutures', 2)).toEqual([
      { market: 'CNFutures', symbol: 'AG0', name: '沪银主连', exchange: 'SHFE' },
      { market: 'CNFutures', symbol: 'AU0', name: '沪金主连', exchange: 'SHFE' }
    ])
  })

  it('gives a symbol it does not hold a stable base price, and every quote within 5 % of the base', () => {
    const unknown = lookup('USStock', 'AAPL')
    expect(unknown).toEqual(lookup('USStock', 'AAPL'))
    expect(unknown).toMatchObject({ name: '', exchange: '' })
    expect(unknown.base).toBeGreaterThanOrEqual(5)
    expect(unknown.base).toBeLessThan(205)
    for (const [market, symbol] of [['CNStock', '600519'], ['CNFutures', 'CU0'], ['USStock', 'AAPL']]) {
      const { base } = lookup(market, symbol)
      const q = quoteOf(market, symbol)
      expect(Math.abs(q.changePercent)).toBeLessThanOrEqual(5)
      expect(Math.abs(q.price / base - 1)).toBeLessThanOrEqual(0.0501)
    }
  })
})
