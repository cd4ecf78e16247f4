import { describe, it, expect } from 'vitest'
import { recordsOf, textsOf, hasKey, withKeys, distinctBy } from './listReads'

const record = { id: 1, name: 'a' }
// what a reply's list may hold beside its records
const JUNK = [null, undefined, 'text', '', 7, 0, NaN, true, [record], [], () => record]

describe('recordsOf', () => {
  it.each([
    ['no list', { list: [record] }, undefined, []],
    ['a text', 'text', undefined, []],
    ['nothing', null, undefined, []],
    ['only the records, without a usable test', [record, ...JUNK, {}], undefined, [record, {}]],
    ['only the records the test accepts', [record, ...JUNK, {}, { id: 2 }], withKeys('id'), [record, { id: 2 }]]
  ])('of %s', (name, list, usable, kept) => {
    expect(recordsOf(list, usable)).toEqual(kept)
  })

  it('keeps the entries themselves, in their order, and never calls the test on a non-record', () => {
    const second = { id: 2 }
    const seen = []
    const kept = recordsOf([second, null, record, 'x'], (entry) => { seen.push(entry); return true })
    expect(kept[0]).toBe(second)
    expect(kept[1]).toBe(record)
    expect(seen).toEqual([second, record])
  })
})

describe('textsOf', () => {
  it.each([
    ['no list', 'a,b', []],
    ['texts as they are, blank ones too', ['a', '', ' ', '贵州茅台'], ['a', '', ' ', '贵州茅台']],
    ['numbers written in plain digits', [7, 0, -1.5, 1e21, -1e-7, 3.552713678800501e-15],
      ['7', '0', '-1.5', '1000000000000000000000', '-0.0000001', '0.000000000000003552713678800501']],
    ['no other value', [NaN, Infinity, -Infinity, null, undefined, true, {}, [], ['a']], []]
  ])('of %s', (name, list, texts) => {
    expect(textsOf(list)).toEqual(texts)
  })
})

describe('hasKey and withKeys', () => {
  it.each([
    ['a text', 'CNStock', true],
    ['the text 0', '0', true],
    ['a number', 600519, true],
    ['zero', 0, true],
    ['a negative fraction', -1.5, true],
    ['an empty text', '', false],
    ['a blank text', ' \t\n', false],
    ['NaN', NaN, false],
    ['Infinity', Infinity, false],
    ['-Infinity', -Infinity, false],
    ['null', null, false],
    ['nothing', undefined, false],
    ['a boolean', true, false],
    ['a record', {}, false],
    ['a list', ['a'], false]
  ])('%s %s key an entry', (name, value, keys) => {
    expect(hasKey(value)).toBe(keys)
    expect(withKeys('market', 'symbol')({ market: 'CNStock', symbol: value })).toBe(keys)
    expect(withKeys('symbol', 'market')({ market: 'CNStock', symbol: value })).toBe(keys)
  })

  it('needs every field it names', () => {
    expect(withKeys('market', 'symbol')({ market: 'CNStock' })).toBe(false)
    expect(withKeys()({})).toBe(true)
  })
})

describe('distinctBy', () => {
  const a = { id: 1, v: 'a' }
  const b = { id: 2, v: 'b' }
  it.each([
    ['an empty list', [], []],
    ['the first entry of each key, in its place', [a, b, { id: 1, v: 'later' }], [a, b]],
    ['a number and its text as one key', [{ id: 7 }, { id: '7' }], [{ id: 7 }]],
    ['keys that only look alike kept apart', [{ id: '01' }, { id: 1 }, { id: ' 1' }], [{ id: '01' }, { id: 1 }, { id: ' 1' }]]
  ])('keeps %s', (name, list, kept) => {
    expect(distinctBy(list, (entry) => entry.id)).toEqual(kept)
  })

  it('keeps the entries themselves and leaves the list as it was', () => {
    const list = [a, b, { ...a }]
    const kept = distinctBy(list, (entry) => entry.v)
    expect(kept[0]).toBe(a)
    expect(kept[1]).toBe(b)
    expect(list).toHaveLength(3)
  })
})
