import { describe, it, expect } from 'vitest'
import { plainText, textField, cutText, SHOWN_TEXT_MAX, wholeText, withCutTexts, wholeTextOf } from './textReads'
import { STACKED_MARKS_MAX } from './markStacks'
import { textsOf, hasKey, recordsOf, withKeys } from './listReads'
import { NO_VALUE_WORDS, isNoValueWord } from './noValueWords'
import { replyMessage } from '@/core/envelope'

describe('text fields of a reply', () => {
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
    expect(plainText(-0)).toBe('0')
  })
})

describe('the words for no value', () => {
  // every form a platform writes for a value it does not have, in any case, blanks around it
  const words = [...NO_VALUE_WORDS, 'nan', 'NULL', 'Null', 'UNDEFINED', 'Invalid date', 'INFINITY', '-Inf', '+Inf', ' null ', '[object Array]', '[object Null]']
  it.each(words.map((word) => [word]))('reads %j as none in every text reader', (word) => {
    expect([isNoValueWord(word), plainText(word), plainText(word, '--'), textField(word, '--'), hasKey(word), textsOf([word, 'a'])])
      .toEqual([true, '', '--', '--', false, ['a']])
    expect(recordsOf([{ id: word }, { id: 'x' }], withKeys('id'))).toEqual([{ id: 'x' }])
  })

  it.each([['无'], ['None'], ['nullable'], ['NaN元'], ['Nanjing'], ['info'], ['null 值'], ['[object]'], ['0'], ['-']])(
    'keeps %j as a text', (text) => {
      expect([isNoValueWord(text), plainText(text), hasKey(text)]).toEqual([false, text, true])
    })
})

describe('cutText', () => {
  it('cuts a text beyond the limit with an ellipsis, never inside a character pair, and leaves the rest as it is', () => {
    const long = 'W'.repeat(100000)
    const pairAtCut = 'a'.repeat(SHOWN_TEXT_MAX - 1) + '😀' + 'b'
    expect([['short'], ['W'.repeat(SHOWN_TEXT_MAX)], [''], [12], [null]].map(([v]) => cutText(v))).toEqual(['short', 'W'.repeat(SHOWN_TEXT_MAX), '', 12, null])
    expect(cutText(long)).toBe('W'.repeat(SHOWN_TEXT_MAX) + '…')
    expect(cutText(pairAtCut)).toBe('a'.repeat(SHOWN_TEXT_MAX - 1) + '…')
    expect(cutText('abcdef', 3)).toBe('abc…')
  })

  // the bound itself, written out: every other test reads it from the module
  it('draws 500 characters of a 100,000-character text, then the mark', () => {
    const shown = cutText('字'.repeat(100000))
    expect(shown).toHaveLength(501)
    expect(shown).toBe('字'.repeat(500) + '…')
    expect([cutText('a'.repeat(500)), cutText('a'.repeat(501))]).toEqual(['a'.repeat(500), 'a'.repeat(500) + '…'])
  })
})

describe('the whole text of a cut line, for its hover', () => {
  const long = 'W'.repeat(100000)
  const stacked = 'a' + '\u0301'.repeat(2000)

  it('keeps a record\'s cut texts whole beside it, read and bounded as the line\'s, and no field more', () => {
    const record = { id: 1, remark: long, name: 1e21, note: stacked + long, code: long, empty: null }
    const out = withCutTexts(record, ['remark', 'name', 'note', 'empty', 'absent'])
    expect(out).toEqual({ id: 1, remark: cutText(long), name: '1000000000000000000000', note: cutText('a\u0301\u0301\u0301\u0301' + long), code: long, empty: '' })
    expect(['remark', 'name', 'note', 'empty', 'code', 'absent'].map((field) => wholeTextOf(out, field)))
      .toEqual([long, '1000000000000000000000', 'a\u0301\u0301\u0301\u0301' + long, '', long, undefined])
    // the record given is left as it was, and holds no whole text of its own
    expect(record.remark).toBe(long)
    expect(wholeTextOf({ ...out }, 'remark')).toBe(cutText(long))
  })

  it('reads a text without a record whole, its marks bounded; anything else as it is', () => {
    expect([wholeText(long), wholeText(stacked), wholeText(12), wholeText(null), wholeTextOf(null, 'a'), wholeTextOf({ a: stacked }, 'a')])
      .toEqual([long, 'a\u0301\u0301\u0301\u0301', 12, null, undefined, 'a\u0301\u0301\u0301\u0301'])
  })
})

describe('stacks of combining marks', () => {
  const acute = '\u0301'
  const below = '\u0316'
  // [what, text, shown]: the scripts' own stacks whole, a stack past four marks on one character cut to its first four
  it.each([
    ['accented Latin', 'café naïve Ångström', 'café naïve Ångström'],
    ['Vietnamese, composed', 'Tiếng Việt ệ Ấ', 'Tiếng Việt ệ Ấ'],
    ['Vietnamese, decomposed', 'Tiếng Việt ệ Ấ'.normalize('NFD'), 'Tiếng Việt ệ Ấ'.normalize('NFD')],
    ['Devanagari with nukta, vowel sign and candrabindu', 'हिन्दी ड़ीं क्ष्म्य', 'हिन्दी ड़ीं क्ष्म्य'],
    ['Thai vowels and tone marks', 'ที่นั่น กั้ ปั๊ม', 'ที่นั่น กั้ ปั๊ม'],
    ['Tibetan stacks', 'བསྒྲུབས ཧཱུྃ ཀྵྨྱཱ', 'བསྒྲུབས ཧཱུྃ ཀྵྨྱཱ'],
    ['pointed Hebrew', 'שָּׁלוֹם בְּרֵאשִׁית', 'שָּׁלוֹם בְּרֵאשִׁית'],
    ['emoji: skin tones, joined sequences, keycaps, flags', '👩🏽‍💻 👨‍👩‍👧‍👦 🏳️‍🌈 👁️‍🗨️ 1️⃣ #️⃣ 🇨🇳 🏴󠁧󠁢󠁥󠁮󠁧󠁿', '👩🏽‍💻 👨‍👩‍👧‍👦 🏳️‍🌈 👁️‍🗨️ 1️⃣ #️⃣ 🇨🇳 🏴󠁧󠁢󠁥󠁮󠁧󠁿'],
    ['Hangul, composed and in conjoining jamo', '한국어 \u1112\u1161\u11ab\u1100\u1173\u11af', '한국어 \u1112\u1161\u11ab\u1100\u1173\u11af'],
    ['four marks on one letter', 'a' + acute.repeat(4), 'a' + acute.repeat(4)],
    ['a mark at the start', acute + 'abc', acute + 'abc'],
    ['marks after each of many letters', ('a' + acute + below).repeat(2000), ('a' + acute + below).repeat(2000)],
    ['five marks on one letter', 'a' + acute.repeat(5) + 'b', 'a\u0301\u0301\u0301\u0301b'],
    ['2,000 marks on one letter', 'a' + acute.repeat(2000), 'a\u0301\u0301\u0301\u0301'],
    ['2,000 marks above and below', 'a' + (acute + below).repeat(1000) + 'z', 'a\u0301\u0316\u0301\u0316z'],
    ['marks at the start', acute.repeat(2000) + 'abc', '\u0301\u0301\u0301\u0301abc'],
    ['stacks on every letter', ('x' + acute.repeat(30)).repeat(3), 'x\u0301\u0301\u0301\u0301'.repeat(3)],
    ['enclosing marks and variation selectors count too', '1' + '\u20e3\ufe0f'.repeat(10), '1\u20e3\ufe0f\u20e3\ufe0f'],
    ['marks of the astral planes, each a character pair', 'a' + '\u{1d167}'.repeat(10) + 'b', 'a\u{1d167}\u{1d167}\u{1d167}\u{1d167}b'],
    // what draws nothing or takes its own room does not end a stack: the marks after it still stack
    ['marks parted by joiners', 'a' + (acute + '\u200c').repeat(6), 'a' + (acute + '\u200c').repeat(4) + '\u200c\u200c'],
    ['marks parted by a spacing vowel sign', 'a' + (acute + '\u093e').repeat(6), 'a' + (acute + '\u093e').repeat(4) + '\u093e\u093e']
  ])('%s', (what, text, shown) => {
    expect(plainText(text)).toBe(shown)
  })

  it('is applied by every reading of a reply text and by the cut', () => {
    const stacked = 'a' + '\u0301'.repeat(2000)
    const bounded = 'a\u0301\u0301\u0301\u0301'
    expect([plainText(stacked), textField(stacked), textsOf([stacked]), cutText(stacked), cutText('x'.repeat(SHOWN_TEXT_MAX - 1) + stacked)])
      .toEqual([bounded, bounded, [bounded], bounded, 'x'.repeat(SHOWN_TEXT_MAX - 1) + 'a…'])
    expect(STACKED_MARKS_MAX).toBe(4)
  })
})
