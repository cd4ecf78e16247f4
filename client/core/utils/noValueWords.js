// The words a program writes in place of a value it does not have: the platform's texts for a
// missing value, a failed number, an infinite one (also as the number formatter writes it), a date
// that holds no time and a record turned into text, and the forms other runtimes write for the
// same ("nan", "-inf", "NULL", "Invalid date"). A reply's text that is only one of them holds no
// text; the odd-reply sweeps send each as a text and look for each on the pages.
// Plain JS without imports: the end-to-end tests load it in node as it is.
export const NO_VALUE_WORDS = Object.freeze([
  'NaN', 'Infinity', '-Infinity', '+Infinity', '-NaN', 'inf', '-inf', '+inf', '∞', '-∞',
  'undefined', 'null', 'Invalid Date', '[object Object]'
])

const WORDS = new Set(NO_VALUE_WORDS.map((word) => word.toLowerCase()))
// "[object Array]", "[object Null]": what the platform's own toString writes of other values
const RECORD_TEXT = /^\[object [a-z]+\]$/

// True when `text`, trimmed, is one of the words in any case.
export function isNoValueWord (text) {
  if (typeof text !== 'string') return false
  const word = text.trim().toLowerCase()
  return WORDS.has(word) || RECORD_TEXT.test(word)
}
