// Test support for the pages' odd-reply sweeps: a sample reply of the service is turned into
// replies whose numbers and texts are replaced by values a page must never show raw, and a page's
// text is searched for what a raw value leaves on screen. Plain JS whose imports (the core's list
// of the words for no value and its bound on stacked marks, themselves without imports) node loads
// as they are, so that both the component tests (vitest) and the end-to-end tests (node) use the
// one copy.
import { NO_VALUE_WORDS } from '../../client/core/utils/noValueWords.js'
import { STACKED_MARKS_MAX, overStackedAt } from '../../client/core/utils/markStacks.js'

// the most marks a character keeps, for the sweeps that measure their ink
export { STACKED_MARKS_MAX }

// What a reply's number or text field may hold instead: huge and tiny magnitudes, float noise, a
// text where a number belongs, the wrong types, a blank text, each word for no value (the list the
// client's text reader holds) as a text, a number of more digits than a double holds and one in
// exponent form, both as texts, and a text far wider than any window with no place to break.
// MISSING removes the field.
export const MISSING = Symbol('missing')
export const ODD_VALUES = [
  ['1e21', 1e21],
  ['-1e30', -1e30],
  ['1e-7', 1e-7],
  ['float noise', 3.552713678800501e-15],
  ['1e307', 1e307],
  ['text', 'abc'],
  ['null', null],
  ['missing', MISSING],
  ['record', {}],
  ['list', []],
  ['true', true],
  ['blank text', ' '],
  ...NO_VALUE_WORDS.map((word) => [word + ' text', word]),
  ['long digits', '123456789012345678901234'],
  ['exponent text', '1e21'],
  ['long text', 'W'.repeat(3000)],
  // Values a number control cannot hold as they come: more decimals than any number box writes
  // out (the kit's box takes its decimals from the value's own) and the smallest double.
  ['1e-101', 1e-101],
  ['5e-324', 5e-324]
]

// ---------- texts whose combining marks stack ----------
// One letter carrying 2,000 marks, above it only or above and below it in turn, and marks parted
// by characters that draw nothing: shown as sent, each draws a column of ink through whatever lies
// above and below its line.
export const STACKED_MARK_VALUES = [
  ['stacked marks', 'a' + '\u0301'.repeat(2000)],
  ['marks above and below', 'a' + '\u0301\u0316\u0342\u0323\u036b\u0330'.repeat(334)],
  ['marks between joiners', 'W' + '\u0308\u200c'.repeat(1000)]
]
ODD_VALUES.push(...STACKED_MARK_VALUES)
// ---------- end of the texts whose marks stack ----------

// The marks a raw value leaves in a text: each word for no value, in any case and whatever sign
// stands before it, as a word of its own (so "nan" in "Financial" is none), a record's String() of
// any kind, a number in exponent form ("1e+21", "3.5e-15"), and a record or list written out as
// such ("{}", "[]", as a template writes them).
const escaped = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')
const wordMarks = () => {
  const seen = new Set()
  const marks = []
  for (const word of NO_VALUE_WORDS) {
    const stem = word.replace(/^[+-]/, '')
    if (seen.has(stem.toLowerCase())) continue
    seen.add(stem.toLowerCase())
    if (stem.startsWith('[object ')) marks.push([stem, /\[object \w+\]/i])
    else if (/^[a-z ]+$/i.test(stem)) marks.push([stem, new RegExp('(?<![A-Za-z])' + escaped(stem) + '(?![A-Za-z])', 'i')])
    else marks.push([stem, new RegExp(escaped(stem))])
  }
  return marks
}
const RAW_MARKS = [
  ...wordMarks(),
  ['exponent form', /\d(?:\.\d+)?e[+-]?\d/i],
  ['written record or list', /(?:^|[^\w])(?:\{\s*\}|\[\s*\])/]
]

// The raw marks found in `text`, each with a little of the text around it; [] when clean.
export function rawMarks (text) {
  const found = []
  const source = String(text)
  for (const [name, pattern] of RAW_MARKS) {
    const global = new RegExp(pattern.source, pattern.flags.includes('g') ? pattern.flags : pattern.flags + 'g')
    let m
    while ((m = global.exec(source)) !== null) {
      const from = Math.max(0, m.index - 30)
      found.push(`${name}: …${source.slice(from, m.index + m[0].length + 30).replace(/\s+/g, ' ')}…`)
      if (found.length > 20) return found
    }
  }
  // a character carrying more marks than the client's reading keeps: a text that did not pass it
  const stacked = overStackedAt(source)
  if (stacked >= 0) {
    const around = source.slice(Math.max(0, stacked - 30), stacked).replace(/[\p{Mn}\p{Me}]/gu, '').replace(/\s+/g, ' ')
    found.push(`more than ${STACKED_MARKS_MAX} marks on one character: …${around}…`)
  }
  return found
}

const isRecord = (v) => v !== null && typeof v === 'object' && !Array.isArray(v)

// A deep copy of `sample` in which every number and text field (in records at any depth, and the
// entries of lists of numbers or texts) holds `value` instead, MISSING removing record fields.
// Fields named in `keep` (a record field's name, anywhere) and booleans stay as they are, so a
// sweep can keep what makes a row a row (its id, code or date) and still reach every other field.
export function withEveryField (sample, value, { keep = [] } = {}) {
  const kept = new Set(keep)
  const walk = (node) => {
    if (Array.isArray(node)) {
      const out = []
      for (const entry of node) {
        if (typeof entry === 'number' || typeof entry === 'string') {
          if (value !== MISSING) out.push(value)
        } else out.push(walk(entry))
      }
      return out
    }
    if (!isRecord(node)) return node
    const out = {}
    for (const [key, entry] of Object.entries(node)) {
      if (kept.has(key) || (typeof entry !== 'number' && typeof entry !== 'string')) {
        out[key] = kept.has(key) ? entry : walk(entry)
      } else if (value !== MISSING) {
        out[key] = value
      }
    }
    return out
  }
  return walk(sample)
}

// A page's table of replies ({ name: reply }) with withEveryField applied to each.
export function withEveryFieldOfEach (replies, value, options) {
  return Object.fromEntries(Object.entries(replies).map(([name, reply]) => [name, withEveryField(reply, value, options)]))
}

// The table of a page's sweep: [label, reply] for each odd value, every field at once.
export function oddReplies (sample, options) {
  return ODD_VALUES.map(([label, value]) => [label, withEveryField(sample, value, options)])
}

// The table of a sweep in rounds, each keeping the fields one entry of `keeps` names:
// ["label, keeping names", keep, reply] for each round and odd value.
export function oddReplyRounds (sample, keeps) {
  return keeps.flatMap((keep) => oddReplies(sample, { keep })
    .map(([label, reply]) => [`${label}, keeping ${keep.join(' ') || 'nothing'}`, keep, reply]))
}

// What a user can read of `root` (the whole page by default): its text, the values of its fields,
// and the tooltips, labels, placeholders and image texts of the elements in it (a tile's full line
// is only in its title); of the whole page, the window's title too. It refers to nothing outside
// itself, so that an end-to-end test can hand it to the browser to run in the page.
export function screenText (root = document.body) {
  const doc = root.ownerDocument
  const parts = [root === doc.body ? doc.title : '', root.textContent]
  for (const el of root.querySelectorAll('input, textarea')) parts.push(el.value)
  for (const el of root.querySelectorAll('[title], [aria-label], [placeholder], [alt]')) {
    for (const name of ['title', 'aria-label', 'placeholder', 'alt']) if (el.hasAttribute(name)) parts.push(el.getAttribute(name))
  }
  return parts.filter(Boolean).join('\n')
}

// The record of a sweep's walk: `look(step, ...args)` reads what the user can read then
// (`read(...args)`, which may return a promise) and records the step as reached, the text it read
// in `shown`, and each raw mark in it as "step | mark" in `found`.
export function stepLog (read) {
  const log = { reached: [], found: [], shown: [] }
  log.look = async (step, ...args) => {
    const text = await read(...args)
    log.reached.push(step)
    log.shown.push(text)
    for (const mark of rawMarks(text)) log.found.push(`${step} | ${mark}`)
  }
  return log
}
