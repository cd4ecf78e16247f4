import { describe, it, expect } from 'vitest'
import { fixedDigits, plainNumber, finiteNumber, digitsOr, plainText, plainInputNumber } from './numberText'
import { formatMoney, formatCompactPrice, numberFormat } from './market'
import { formatCnyAmount } from '@/views/daily-funds/sectorModel.js'
import { formatCny, formatAmount, selectedCreditCny } from '@/views/billing/billingModel'
import { pct } from '@/views/domestic-futures/futuresModel'
import { formatPrice } from '@/views/stock-scanner/signalList'
import { countOf, textField, shownText, SHOWN_TEXT_MAX } from './numberText'
import { textsOf } from './listReads'
import { replyMessage } from '@/core/envelope'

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

  it('reads a text field as text, a number in it in plain digits, anything else as the missing text', () => {
    expect([plainText('0.2%'), plainText(''), plainText(600519), plainText(1e21), plainText(1e-7), plainText(NaN),
      plainText(null), plainText(undefined), plainText({}), plainText([]), plainText(true), plainText(null, '--')])
      .toEqual(['0.2%', '', '600519', '1000000000000000000000', '0.0000001', '', '', '', '', '', '', '--'])
  })

  it.each([
    ['NaN'], ['Infinity'], ['-Infinity'], [' +Infinity '], ['undefined'], ['null'], ['[object Object]'], ['1e999']
  ])('reads the text %j as no text: the platform\'s word for no value, or a number no double holds', (word) => {
    expect([plainText(word), plainText(word, '--'), textsOf(['a', word, 'b']), replyMessage({ msg: word, message: 'words' }), replyMessage({ msg: word }, '失败')])
      .toEqual(['', '--', ['a', 'b'], 'words', '失败'])
  })

  it.each([
    ['1e21', '1000000000000000000000'], ['1E+21', '1000000000000000000000'], ['-3.552713678800501e-15', '-0.000000000000003552713678800501'],
    ['2.5e3', '2500'], ['123456789012345678901234', '123456789012345678901234'], ['NaNa', 'NaNa'], ['null 值', 'null 值'],
    ['e5', 'e5'], ['1e', '1e'], ['600519', '600519'], ['', ''], [' ', ' ']
  ])('shows the text %j as %j: a number in exponent form in plain digits, any other text as it is', (text, shown) => {
    expect([plainText(text), textsOf([text])]).toEqual([shown, [shown]])
  })

  it('reads a field that must hold a text: a text as plainText reads it, anything else as missing', () => {
    expect([['words'], [' 1e21'], ['NaN'], [1e21], [12], [null], [{}], [['a']], [true]].map(([v]) => textField(v, '--')))
      .toEqual(['words', '1000000000000000000000', '--', '--', '--', '--', '--', '--', '--'])
  })

  it('writes negative zero as zero', () => {
    expect([fixedDigits(-0, 2), plainNumber(-0), digitsOr(-0), plainText(-0)]).toEqual(['0.00', '0', '0', '0'])
  })

  it('gives a number field plain digits for a value in exponent form and leaves a value being typed as it is', () => {
    expect([plainInputNumber(1e21), plainInputNumber('1e+21'), plainInputNumber('1.5e-7'), plainInputNumber(12.5), plainInputNumber('1.'),
      plainInputNumber(''), plainInputNumber(null), plainInputNumber('e')])
      .toEqual(['1000000000000000000000', '1000000000000000000000', '0.00000015', '12.5', '1.', '', '', 'e'])
  })
})

describe('shownText', () => {
  it('cuts a text beyond the limit with an ellipsis, never inside a character pair, and leaves the rest as it is', () => {
    const long = 'W'.repeat(100000)
    const pairAtCut = 'a'.repeat(SHOWN_TEXT_MAX - 1) + '😀' + 'b'
    expect([['short'], ['W'.repeat(SHOWN_TEXT_MAX)], [''], [12], [null]].map(([v]) => shownText(v))).toEqual(['short', 'W'.repeat(SHOWN_TEXT_MAX), '', 12, null])
    expect(shownText(long)).toBe('W'.repeat(SHOWN_TEXT_MAX) + '…')
    expect(shownText(pairAtCut)).toBe('a'.repeat(SHOWN_TEXT_MAX - 1) + '…')
    expect(shownText('abcdef', 3)).toBe('abc…')
  })
})
