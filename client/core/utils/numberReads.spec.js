import { describe, it, expect } from 'vitest'
import { fixedDigits, plainNumber, finiteNumber, digitsOr, plainInputNumber, scaledDigits, upToDigits, groupedDigits } from './numberReads'
import { formatMoney, formatCompactPrice, numberFormat } from './market'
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
    [formatMoney(-1e30, { compact: true }), '¥-10000000000000000000000.00亿'],
    [formatCompactPrice(1e25), '¥10000000000000000000000.0K'],
    [numberFormat(1e21), '1,000,000,000,000,000,000,000']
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

  // the one reading: a JSON number, or a text that is a plain decimal number; with `leading`, a
  // text that starts with one and goes on with what no number notation continues with
  it.each([
    ['a decimal text', '12.5', 12.5, 12.5], ['blanks around it', ' 12\n', 12, 12], ['a sign and an exponent', '-1.5e3', -1500, -1500],
    ['a plus sign, no whole part', '+.5', 0.5, 0.5], ['a point and nothing after', '5.', 5, 5], ['a negative zero', -0, 0, 0],
    ['a negative zero as text', '-0', 0, 0], ['the least double', 5e-324, 5e-324, 5e-324], ['past the exact integers', 2 ** 53 + 1, 2 ** 53, 2 ** 53],
    ['a text of more digits than a double holds', '123456789012345678901234', 1.2345678901234568e23, 1.2345678901234568e23],
    ['hexadecimal', '0x1A', null, null], ['binary', '0b11', null, null], ['octal', '0o7', null, null], ['digit groups', '1_000', null, null],
    ['digits grouped by commas', '1,000', null, null], ['a fraction', '1/2', null, null], ['a time of day', '12:30', null, null],
    ['a list of figures', '12, 13', null, 12], ['Arabic-Indic digits', '١٢', null, null], ['full-width digits', '１２', null, null],
    ['a word for infinity', 'Infinity', null, null], ['beyond a double', '1e400', null, null], ['letters after the digits', '12abc', null, null],
    ['a unit after the digits', '12.5%', null, 12.5], ['a unit after a blank', '3 元', null, 3], ['two points', '1.2.3', null, null],
    ['an exponent without digits', '12e', null, null], ['a sign alone', '-', null, null], ['a point alone', '.', null, null],
    ['a one-element list', [5], null, null], ['a boolean', true, null, null], ['a record', { valueOf: () => 5 }, null, null]
  ])('%s: %j reads as %j, and as %j from its start', (name, value, plain, leading) => {
    expect(finiteNumber(value)).toBe(plain)
    expect(finiteNumber(value, { leading: true })).toBe(leading)
  })

  // a figure's digits are its double's shortest text, rounded in decimal, half away from zero
  it.each([
    [fixedDigits(12345678901234.56, 2), '12345678901234.56'], [fixedDigits(1.005, 2), '1.01'], [fixedDigits(2.675, 2), '2.68'],
    [fixedDigits(-2.5, 0), '-3'], [fixedDigits(-0.004, 2), '0.00'], [fixedDigits(0.995, 2), '1.00'], [fixedDigits(123456789012345680000, 0), '123456789012345680000'],
    [fixedDigits(5e-324, 2), '0.00'], [fixedDigits('0x1A', 2), 'NaN'], [fixedDigits(' 2.5 ', 0), '3'],
    [scaledDigits(12345678901234.56, -8, 2), '123456.79'], [scaledDigits(99999999, -4, 2), '10000.00'], [scaledDigits(0.0012, -2, 4), '0.0000'],
    [scaledDigits(0.285, 2, 0), '29'], [scaledDigits(-1e30, -8, 2), '-10000000000000000000000.00'], [scaledDigits(-4999, -4, 0), '0'],
    [upToDigits(1.5, 3), '1.5'], [upToDigits(2, 2), '2'], [upToDigits(-0.001, 2), '0'], [upToDigits(1.00005, 4, 2), '1.0001'], [upToDigits(3, 4, 2), '3.00'],
    [groupedDigits('-1234567.891'), '-1,234,567.891'], [groupedDigits('123'), '123'], [groupedDigits('1000000000000000000000.00'), '1,000,000,000,000,000,000,000.00'],
    [groupedDigits('NaN'), 'NaN']
  ])('%s is %s', (text, expected) => {
    expect(text).toBe(expected)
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
