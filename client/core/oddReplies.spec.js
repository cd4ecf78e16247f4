import { describe, it, expect } from 'vitest'
import { MISSING, ODD_VALUES, rawMarks, withEveryField, oddReplies } from './oddReplies'

describe('odd replies', () => {
  const sample = { code: 1, data: { items: [{ id: 7, name: 'CU0', price: 12.5, ok: true, tags: ['a', 'b'], deep: { at: '2026-01-01' } }], total: 3 } }

  it('puts the value in every number and text field at any depth, keeping named fields and booleans', () => {
    expect(withEveryField(sample, null, { keep: ['id', 'code'] })).toEqual({
      code: 1,
      data: { items: [{ id: 7, name: null, price: null, ok: true, tags: [null, null], deep: { at: null } }], total: null }
    })
    expect(withEveryField(sample, MISSING, { keep: ['id'] })).toEqual({ data: { items: [{ id: 7, ok: true, tags: [], deep: {} }] } })
    expect(sample.data.items[0].name).toBe('CU0')
  })

  it('gives one reply per odd value', () => {
    const table = oddReplies({ n: 1 })
    expect(table.map(([label]) => label)).toEqual(ODD_VALUES.map(([label]) => label))
    expect(table.find(([label]) => label === 'record')[1]).toEqual({ n: {} })
  })

  it.each([
    ['+3.552713678800501e-15%', ['exponent form']],
    ['今日剩余 0/undefined 次', ['undefined']],
    ['¥NaN', ['NaN']],
    ['+Infinity%', ['Infinity']],
    ['+null', ['null']],
    ['采集时间 [object Object]', ['[object Object]']],
    ['1E+21 只', ['exponent form']],
    ['¥1,000,000,000,000,000,000,000.00 nullable 0.0000001 Nullam', []]
  ])('finds the raw marks in %j', (text, names) => {
    expect(rawMarks(text).map((hit) => hit.split(':')[0])).toEqual(names)
  })
})
