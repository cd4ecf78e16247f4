// The lists of the service's replies as the pages may draw them. A reply's list can hold anything
// (null, text, numbers, nested lists, records missing their key fields); a page reads a list only
// through these helpers, where the reply enters its model, so a malformed entry costs that entry
// and never the page.
import { isPlainRecord } from './valueShape'
import { plainNumber } from './numberReads'
import { plainText } from './textReads'

// The record entries of a list that `usable` accepts (every record without one); [] when the value
// is no list.
export function recordsOf (value, usable) {
  if (!Array.isArray(value)) return []
  return value.filter((entry) => isPlainRecord(entry) && (!usable || usable(entry)))
}

// The entries of a list that are texts (as `plainText` reads them: the platform's word for no
// value is none), or finite numbers written as texts in plain digits (1e21 shows as its 22 digits);
// [] when the value is no list.
export function textsOf (value) {
  if (!Array.isArray(value)) return []
  const out = []
  for (const entry of value) {
    if (typeof entry === 'string') {
      const text = plainText(entry)
      if (text !== '' || entry === '') out.push(text)
    } else if (typeof entry === 'number' && Number.isFinite(entry)) out.push(plainNumber(entry))
  }
  return out
}

// A field that can name or key an entry: a text that is not blank and not a word for no value (as
// `plainText` reads it), or a finite number.
export function hasKey (value) {
  if (typeof value === 'string') return plainText(value).trim() !== ''
  return typeof value === 'number' && Number.isFinite(value)
}

// A test for `recordsOf`: every named field can key the entry.
export function withKeys (...fields) {
  return (entry) => fields.every((field) => hasKey(entry[field]))
}

// The entries of a list whose key (`keyOf`, written as text) no earlier entry has: the first of
// each key stays, in its place. For lists a page keys its entries by.
export function distinctBy (list, keyOf) {
  const seen = new Set()
  return list.filter((entry) => {
    const key = String(keyOf(entry))
    if (seen.has(key)) return false
    seen.add(key)
    return true
  })
}
