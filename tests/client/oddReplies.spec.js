import { describe, it, expect } from 'vitest'
import { MISSING, ODD_VALUES, STACKED_MARK_VALUES, rawMarks, withEveryField, oddReplies, oddReplyRounds, screenText, stepLog } from './oddReplies'
import { NO_VALUE_WORDS } from '@/core/utils/noValueWords'
import { plainText } from '@/core/utils/textReads'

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
    const rounds = oddReplyRounds({ id: 1, n: 1 }, [['id'], []])
    expect(rounds).toContainEqual(['null, keeping id', ['id'], { id: 1, n: null }])
    expect(rounds).toContainEqual(['null, keeping nothing', [], { id: null, n: null }])
    expect(rounds).toHaveLength(2 * ODD_VALUES.length)
  })

  it.each([
    ['+3.552713678800501e-15%', ['exponent form']],
    ['今日剩余 0/undefined 次', ['undefined']],
    ['¥NaN', ['NaN']],
    ['+Infinity%', ['Infinity']],
    ['+null', ['null']],
    ['采集时间 [object Object]', ['[object Object]']],
    ['1E+21 只', ['exponent form']],
    ['到期 Invalid Date', ['Invalid Date']],
    ['标签：[] 备注：{ }', ['written record or list', 'written record or list']],
    ['{}', ['written record or list']],
    ['¥1,000,000,000,000,000,000,000.00 nullable 0.0000001 Nullam items[] {a}', []],
    ['余额 nan 元', ['NaN']], ['-inf%', ['inf']], ['到期 Invalid date', ['Invalid Date']], ['NULL 次', ['null']], ['¥∞', ['∞']],
    ['[object Array]', ['[object Object]']], ['Financial Nanjing information infinite', []]
  ])('finds the raw marks in %j', (text, names) => {
    expect(rawMarks(text).map((hit) => hit.split(':')[0])).toEqual(names)
  })

  it('sends texts whose marks stack, and finds each on a page as sent, never as the text reader reads it', () => {
    expect(ODD_VALUES).toEqual(expect.arrayContaining(STACKED_MARK_VALUES))
    for (const [, text] of STACKED_MARK_VALUES) {
      expect(rawMarks('名称 ' + text + ' 元').map((hit) => hit.split(':')[0])).toEqual(['more than 4 marks on one character'])
      expect(rawMarks('名称 ' + plainText(text) + ' 元')).toEqual([])
    }
    expect(rawMarks('Tiếng Việt ệ'.normalize('NFD') + ' ड़ीं བསྒྲུབས 1️⃣ 👨‍👩‍👧‍👦 ' + 'a\u0301\u0301\u0301\u0301')).toEqual([])
  })

  it('reads what a user can read: texts, field values, titles, labels, placeholders, image texts', () => {
    document.title = 'Orvanti'
    document.body.innerHTML = '<div id="part"><p>余额 12</p><input placeholder="金额"><textarea></textarea>' +
      '<span title="完整名称"></span><i aria-label="关闭"></i><img alt="头像"></div><p>页脚</p>'
    document.querySelector('input').value = '100'
    document.querySelector('textarea').value = '备注'
    const part = screenText(document.getElementById('part'))
    for (const shown of ['余额 12', '100', '金额', '备注', '完整名称', '关闭', '头像']) expect(part).toContain(shown)
    expect(part).not.toMatch(/页脚|Orvanti/)
    expect(screenText()).toMatch(/^Orvanti\n[\s\S]*页脚/)
    document.body.innerHTML = ''
    document.title = ''
  })

  it('records each step of a walk with the marks read at it', async () => {
    const texts = { clean: '¥12.00', odd: '¥NaN 于 Invalid Date' }
    const log = stepLog(async (name) => texts[name])
    await log.look('opened', 'clean')
    await log.look('dialog', 'odd')
    expect(log.reached).toEqual(['opened', 'dialog'])
    expect(log.shown).toEqual([texts.clean, texts.odd])
    expect(log.found.map((hit) => hit.split(':')[0])).toEqual(['dialog | NaN', 'dialog | Invalid Date'])
  })

  it('sends each word for no value as a text, and finds each on a page, as the text reader reads none of them', () => {
    const texts = ODD_VALUES.map(([, value]) => value)
    for (const word of NO_VALUE_WORDS) {
      expect(texts).toContain(word)
      expect(rawMarks('余额 ' + word + ' 元')).toHaveLength(1)
      expect([plainText(word), plainText(' ' + word.toUpperCase() + ' ')]).toEqual(['', ''])
    }
  })
})
