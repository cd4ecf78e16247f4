// The one reading of a reply's texts: what a text field shows, and which texts hold none.
import { isNoValueWord } from './noValueWords'
import { finiteNumber, plainNumber } from './numberReads'
import { boundMarkStacks } from './markStacks'

// A number written in exponent form, as some services write floats ("1e+21", "3.5e-15").
const EXPONENT_NUMBER = /^[+-]?(?:\d+\.?\d*|\.\d+)e[+-]?\d+$/i

// A text field of a reply as text: a text as it is, a finite number in plain digits (a code or a
// figure the service sent as a number); `missing` ("" unless given) for anything else (null, a
// record, a list, a boolean, NaN), a text that is only a word for no value ("NaN", "undefined",
// "Invalid Date", see noValueWords) included. A text that is a number in exponent form shows in
// plain digits, as the number would. A character's stack of combining marks keeps its first few
// (see markStacks): no box can hold the ink of more.
export function plainText (value, missing = '') {
  if (typeof value === 'string') {
    if (isNoValueWord(value)) return missing
    const word = value.trim()
    if (EXPONENT_NUMBER.test(word)) {
      const n = finiteNumber(word)
      return n === null ? missing : plainNumber(n)
    }
    return boundMarkStacks(value)
  }
  if (typeof value === 'number' && Number.isFinite(value)) return plainNumber(value)
  return missing
}

// A reply's field that must hold a text (a message, a name, a label, an address): the text as
// `plainText` reads it; `missing` ("" unless given) for anything that is no text, a number included.
export function textField (value, missing = '') {
  return typeof value === 'string' ? plainText(value, missing) : missing
}

// A copy of a reply's record whose named fields, where present, are texts by `plainText` (a
// record, list or boolean in a text field becomes the empty text).
export function withTexts (record, fields) {
  const out = { ...record }
  for (const field of fields) if (field in record) out[field] = plainText(record[field])
  return out
}

// The most of one reply text a page draws where a name, a label or a table's line belongs: none
// comes near it, and a text of 100,000 characters laid out in full (wrapped into thousands of
// lines of a narrow column, or shaped whole on one cut line) keeps the browser busy for seconds.
export const SHOWN_TEXT_MAX = 500

// `text` as such a place draws it: a longer text cut to its first SHOWN_TEXT_MAX characters
// followed by "…" (a character pair never split), its stacks of marks first bounded as
// `plainText` bounds them (a text may reach the place by another way); anything else as it is.
export function cutText (value, max = SHOWN_TEXT_MAX) {
  if (typeof value !== 'string') return value
  const text = boundMarkStacks(value)
  if (text.length <= max) return text
  const code = text.charCodeAt(max - 1)
  return text.slice(0, code >= 0xd800 && code <= 0xdbff ? max - 1 : max) + '…'
}

// What a line drawn cut (`cutText`) shows on hover: the whole text, its stacks of marks bounded as
// the cut bounds them (a tooltip holds their ink no better than a line does); anything else as it
// is.
export function wholeText (value) {
  return typeof value === 'string' ? boundMarkStacks(value) : value
}

// The whole texts of the records a view model cut for their lines, beside each record (its fields
// keep only what the line draws): what the line's hover shows.
const WHOLE_TEXTS = new WeakMap()

// A copy of `record` whose named fields, where present, are texts by `plainText`, cut as their lines
// draw them; the whole of each stays beside the copy, for `wholeTextOf`.
export function withCutTexts (record, fields) {
  const out = { ...record }
  const whole = {}
  for (const field of fields) {
    if (!(field in record)) continue
    whole[field] = plainText(record[field])
    out[field] = cutText(whole[field])
  }
  WHOLE_TEXTS.set(out, whole)
  return out
}

// The hover text of the line of `record`'s `field`: the whole text `withCutTexts` cut, else the
// field's own text whole (`wholeText`).
export function wholeTextOf (record, field) {
  if (record === null || typeof record !== 'object') return undefined
  const whole = WHOLE_TEXTS.get(record)
  return whole && Object.prototype.hasOwnProperty.call(whole, field) ? whole[field] : wholeText(record[field])
}
