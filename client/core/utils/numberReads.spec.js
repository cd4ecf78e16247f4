import { describe, it, expect } from 'vitest'
import { fixedDigits, plainNumber, finiteNumber, digitsOr, plainInputNumber } from './numberReads'
import { formatMoney, formatCompactPrice, numberFormat } from './market'
import { formatCnyAmount } from '@/views/daily-funds/sectorModel.js'
import { formatCny, formatAmount, selectedCreditCny } from '@/views/billing/billingModel'
import { pct } from '@/views/domestic-futures/futuresModel'
import { formatPrice } from '@/views/stock-scanner/signalList'
import { countOf } from './numberReads'

const EXPONENT = /e[+-]?\d/i

describe('number texts at every magnitude', () => {
  it.each([
    [fixedDigits(1e21, 2), '1000000000000000000000.00'],
    [fixedDigits(-1.5e22, 0), '-15000000000000000000000'],
    [fixedDigits(Number.MAX_VALUE, 1), '17976931348623157' + '0'.repeat(292) + '.0'],
    [fixedDigits(1234.567, 2), '1234.57'],
    [fixedDigits(NaN, 2), 'NaN'],
    [plainNumber(1e21), '1000000000000000000000'],
    [plainNumber(1.25e-7), '0.000000125'],
    [plainNumber(42), '42'],
    [plainNumber(null), ''],
    [formatCnyAmount(-1e30), '\u221210000000000000000000000.00亿'],
    [formatCnyAmount(1e21), '+10000000000000.00亿'],
    [formatCnyAmount(12345.678), '+1.23万'],
    [formatCny(1e21), '1000000000000000000000'],
    [formatCny(29.9), '29.90'],
    [formatAmount(1e21), ' ¥1000000000000000000000.00'],
    [selectedCreditCny({ credits_unit_cny: 1e21 }, 2), '2000000000000000000000'],
    [formatMoney(-1e30, { compact: true }), '¥-10000000000000000000000.00亿'],
    [formatCompactPrice(1e25), '¥10000000000000000000000.0K'],
    [numberFormat(1e21), '1,000,000,000,000,000,000,000'],
    [pct(1e22), '+10000000000000000000000.00%'],
    [formatPrice(1e21), '1000000000000000000000.00']
  ])('%s is %s', (text, expected) => {
    expect(text).toBe(expected)
  })

  it('grouped money keeps plain digits too', () => {
    expect(formatMoney(1e30)).not.toMatch(EXPONENT)
    expect(formatMoney(-1e300, { digits: 0 })).not.toMatch(EXPONENT)
  })
})

describe('counts of a reply', () => {
  it.each([
    [12, 12], ['12.9', 12], [0, 0], [2 ** 53 - 1, 2 ** 53 - 1], [1e-7, 0],
    [2 ** 53, 0], [1e21, 0], [-1e30, 0], [-1, 0], [null, 0], ['abc', 0], [{}, 0], [[], 0], [true, 0]
  ])('counts %j as %j', (value, count) => {
    expect(countOf(value)).toBe(count)
  })

  it('gives another fallback for an unreadable count', () => {
    expect([countOf('abc', 1), countOf(7, 1), countOf(1e21, 1)]).toEqual([1, 7, 1])
  })
})

describe('number fields of a reply', () => {
  it.each([
    [12.5, 12.5], ['12.5', 12.5], [' 3 ', 3], [0, 0], [1e21, 1e21],
    [NaN, null], [Infinity, null], ['1e999', null], ['abc', null], ['', null], ['  ', null],
    [null, null], [undefined, null], [true, null], [{}, null], [[], null], [[5], null]
  ])('%j reads as %j', (value, expected) => {
    expect(finiteNumber(value)).toBe(expected)
  })

  it('writes the digits of a number, the missing text for anything else', () => {
    expect([digitsOr(1e-7, 2), digitsOr('2.345', 1), digitsOr(1e21), digitsOr([]), digitsOr('abc', 2, ''), digitsOr(null, 0, 0)])
      .toEqual(['0.00', '2.3', '1000000000000000000000', '--', '', 0])
  })

  it('writes negative zero as zero', () => {
    expect([fixedDigits(-0, 2), plainNumber(-0), digitsOr(-0)]).toEqual(['0.00', '0', '0'])
  })

  it('gives a number field plain digits for a value in exponent form and leaves a value being typed as it is', () => {
    expect([plainInputNumber(1e21), plainInputNumber('1e+21'), plainInputNumber('1.5e-7'), plainInputNumber(12.5), plainInputNumber('1.'),
      plainInputNumber(''), plainInputNumber(null), plainInputNumber('e')])
      .toEqual(['1000000000000000000000', '1000000000000000000000', '0.00000015', '12.5', '1.', '', '', 'e'])
  })
})
