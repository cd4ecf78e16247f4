// Number texts in plain digits at every magnitude a double holds. The platform writes numbers of
// 1e21 and above (and String() tiny ones) in exponent form, which no amount on screen may show.

// "1.5e+22" -> "15000000000000000000000", "-2e-7" -> "-0.0000002"; any other text unchanged.
function expandExponent (text) {
  const m = /^(-?)(\d)(?:\.(\d+))?e([+-]\d+)$/.exec(text)
  if (!m) return text
  const [, sign, lead, fraction = '', exponentText] = m
  const digits = lead + fraction
  const exponent = Number(exponentText)
  if (exponent < 0) return sign + '0.' + '0'.repeat(-exponent - 1) + digits
  const whole = exponent + 1
  return digits.length > whole
    ? sign + digits.slice(0, whole) + '.' + digits.slice(whole)
    : sign + digits.padEnd(whole, '0')
}

// `Number.prototype.toFixed` without the exponent form. A value that is not finite gives the
// platform's own text ("NaN", "Infinity"), as toFixed does.
export function fixedDigits (value, digits = 0) {
  const n = Number(value)
  const d = Math.max(0, Math.min(100, Math.floor(Number(digits) || 0)))
  if (!Number.isFinite(n)) return String(n)
  if (Math.abs(n) < 1e21) return n.toFixed(d)
  // a double this large is a whole number: only zeros follow the point
  return expandExponent(String(n)) + (d > 0 ? '.' + '0'.repeat(d) : '')
}

// `String(n)` of a number without the exponent form; a missing value gives "" (as a template
// shows it), any other value its String() text.
export function plainNumber (value) {
  if (value === undefined || value === null) return ''
  return typeof value === 'number' && Number.isFinite(value) ? expandExponent(String(value)) : String(value)
}

// A copy of a reply's record whose named fields, where present, are texts by `plainText` (a
// record, list or boolean in a text field becomes the empty text).
export function withTexts (record, fields) {
  const out = { ...record }
  for (const field of fields) if (field in record) out[field] = plainText(record[field])
  return out
}

// A number field of a reply as a number: a finite number, or a text that reads as one ("12.5");
// null for anything else (missing, null, "", "abc", a record, a list, a boolean, NaN, Infinity).
export function finiteNumber (value) {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null
  if (typeof value !== 'string' || value.trim() === '') return null
  const n = Number(value)
  return Number.isFinite(n) ? n : null
}

// A count of a reply (a total, a page number) as a whole number from 0 to the largest integer a
// double holds exactly; `fallback` for anything else, a count no page can hold included.
export function countOf (value, fallback = 0) {
  const n = finiteNumber(value)
  return n === null || n < 0 || n > Number.MAX_SAFE_INTEGER ? fallback : Math.floor(n)
}

// `fixedDigits` of a number field, or `missing` ("--" unless given) when it holds no number.
export function digitsOr (value, digits = 0, missing = '--') {
  const n = finiteNumber(value)
  return n === null ? missing : fixedDigits(n, digits)
}

// The platform's own words for no value, as a service writes them when it turns a missing or
// broken number or record into text ("NaN", "Infinity", "undefined", "null", "[object Object]").
const NO_VALUE_WORDS = /^(?:[+-]?(?:NaN|Infinity)|undefined|null|\[object \w+\])$/
// A number written in exponent form, as some services write floats ("1e+21", "3.5e-15").
const EXPONENT_NUMBER = /^[+-]?(?:\d+\.?\d*|\.\d+)e[+-]?\d+$/i

// A text field of a reply as text: a text as it is, a finite number in plain digits (a code or a
// figure the service sent as a number); `missing` ("" unless given) for anything else (null, a
// record, a list, a boolean, NaN), a text that is only the platform's word for no value included.
// A text that is a number in exponent form shows in plain digits, as the number would.
export function plainText (value, missing = '') {
  if (typeof value === 'string') {
    const word = value.trim()
    if (NO_VALUE_WORDS.test(word)) return missing
    if (EXPONENT_NUMBER.test(word)) {
      const n = Number(word)
      return Number.isFinite(n) ? plainNumber(n) : missing
    }
    return value
  }
  if (typeof value === 'number' && Number.isFinite(value)) return plainNumber(value)
  return missing
}

// A reply's field that must hold a text (a message, a name, a label, an address): the text as
// `plainText` reads it; `missing` ("" unless given) for anything that is no text, a number included.
export function textField (value, missing = '') {
  return typeof value === 'string' ? plainText(value, missing) : missing
}

// What a number field shows for its value: plain digits where the value's own text is in exponent
// form (1e21 would show "1e+21"), anything else as it is, so a value being typed stays untouched.
export function plainInputNumber (value) {
  if (value === undefined || value === null) return ''
  const text = String(value)
  if (!/e/i.test(text)) return text
  const n = Number(text)
  return Number.isFinite(n) ? plainNumber(n) : text
}

// The most of one reply text a page draws where a name, a label or a table's line belongs: none
// comes near it, and a text of 100,000 characters laid out in full (wrapped into thousands of
// lines of a narrow column, or shaped whole on one cut line) keeps the browser busy for seconds.
export const SHOWN_TEXT_MAX = 500

// `text` as such a place draws it: a longer text cut to its first SHOWN_TEXT_MAX characters
// followed by "…" (a character pair never split), anything else as it is.
export function shownText (text, max = SHOWN_TEXT_MAX) {
  if (typeof text !== 'string' || text.length <= max) return text
  const code = text.charCodeAt(max - 1)
  return text.slice(0, code >= 0xd800 && code <= 0xdbff ? max - 1 : max) + '…'
}
