import { describe, it, expect } from 'vitest'
import {
  changeColorClass, changeColorHex, changeBackground, formatMoney, formatSignedMoney, formatPlanPrice,
  decisionTagColor, sideTagColor, marketTagColor, formatCompactPrice, numberFormat
} from '@/core/utils/market'

describe('market colours', () => {
  it.each([
    [0, undefined, 'tv-flat'], ['abc', undefined, 'tv-flat'], [null, undefined, 'tv-flat'], ['', undefined, 'tv-flat'],
    [0, 'my-flat', 'my-flat'], [-0.01, undefined, 'tv-down'], ['3.2', undefined, 'tv-up'], [Infinity, undefined, 'tv-flat']
  ])('changeColorClass(%j, %j) = %s', (value, flat, expected) => {
    expect(changeColorClass(value, flat)).toBe(expected)
  })

  it('changeColorHex picks the rise, fall or flat colour, dark variants on request', () => {
    expect(changeColorHex(1)).toBe('#e54545')
    expect(changeColorHex(-1)).toBe('#00a870')
    expect(changeColorHex(1, { dark: true })).toBe('#ff4d4f')
    expect(changeColorHex(-1, { dark: true })).toBe('#3fb950')
    expect(changeColorHex('x')).toBe('#8c8c8c')
  })

  it.each([
    [10, 0.6, {}, 'rgba(229, 69, 69, 0.75)'],
    [-2.5, undefined, {}, 'rgba(0, 168, 112, 0.4)'],
    [5, 0, {}, 'rgba(229, 69, 69, 0.65)'],
    [-10, 0.5, { dark: true }, 'rgba(63, 185, 80, 0.65)'],
    [0, 0.5, {}, 'transparent'],
    ['n/a', 0.5, {}, 'transparent']
  ])('changeBackground(%j, %j, %j) = %s', (value, intensity, opts, expected) => {
    expect(changeBackground(value, intensity, opts)).toBe(expected)
  })
})

describe('money texts', () => {
  it.each([
    [undefined, {}, '--'], ['', {}, '--'], ['abc', {}, '--'], [0, {}, '¥0.00'],
    [123456789, { compact: true }, '¥1.23亿'], [-25000, { compact: true }, '¥-2.50万'],
    [9999, { compact: true }, '¥9,999.00'], [-1234.5, {}, '¥-1,234.50'],
    [1234567.891, { digits: 0 }, '¥1,234,568'], [5, { signed: true }, '+¥5.00'], [-5, { signed: true }, '¥-5.00'],
    [12, { symbol: '$', empty: 'n/a' }, '$12.00'], [null, { empty: 'n/a' }, 'n/a']
  ])('formatMoney(%j, %j) = %s', (value, options, expected) => {
    expect(formatMoney(value, options)).toBe(expected)
  })

  it('formatSignedMoney and formatPlanPrice', () => {
    expect(formatSignedMoney(5)).toBe('+¥5.00')
    expect(formatSignedMoney(0)).toBe('¥0.00')
    expect(formatPlanPrice(1699)).toBe('¥1,699.0')
  })

  it.each([
    [0, '', '¥0.0000'], [1500, 'cn_sectors', '1500'], [25.5, 'hk_stocks', 'HK$25.50'], [9999.6, '', '¥10000'],
    [12345, '', '¥12.3K'], [-3, '', '¥-3.0000'], [null, '', ''], ['x', '', '']
  ])('formatCompactPrice(%j, %j) = %s', (value, section, expected) => {
    expect(formatCompactPrice(value, section)).toBe(expected)
  })

  it.each([[0, '0'], ['', '0'], [undefined, '0'], [1000, '1,000'], [1234567, '1,234,567'], [999, '999']])(
    'NumberFormat(%j) = %s', (value, expected) => { expect(numberFormat(value)).toBe(expected) })
})

describe('tag colours', () => {
  it.each([
    ['buy', 'red'], ['OPEN_LONG', 'red'], ['add_long', 'red'], ['CLOSE_SHORT', 'red'],
    ['SELL', 'green'], ['open_short', 'green'], ['ADD_SHORT', 'green'], ['CLOSE_LONG', 'green'],
    ['HOLD', 'blue'], ['WAIT', 'blue'], [undefined, 'blue'], ['', 'blue']
  ])('decisionTagColor(%j) = %s', (value, expected) => { expect(decisionTagColor(value)).toBe(expected) })

  it.each([['LONG', 'red'], ['buy', 'red'], ['Short', 'green'], ['sell', 'green'], ['flat', 'default'], [null, 'default']])(
    'sideTagColor(%j) = %s', (value, expected) => { expect(sideTagColor(value)).toBe(expected) })

  it.each([
    ['USStock', 'green'], ['CNStock', 'blue'], ['HKStock', 'geekblue'], ['CNFutures', 'orange'], ['Crypto', 'purple'],
    ['Forex', 'gold'], ['Futures', 'cyan'], ['cnstock', 'default'], ['toString', 'default'], [undefined, 'default']
  ])('marketTagColor(%j) = %s', (value, expected) => { expect(marketTagColor(value)).toBe(expected) })
})
