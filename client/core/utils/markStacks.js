// How many combining marks a text may stack on one character. A nonspacing or enclosing mark (a
// combining accent, a vowel sign drawn above or below, a variation selector) takes no room of its
// own: the browser draws each over or under the one before it, so a letter carrying thousands of
// them draws a column of ink through everything above and below its line. No script needs more
// than a few on one character (Vietnamese two, Thai, Devanagari and Tibetan stacks three), and the
// security mechanisms of Unicode (UTS #39, 5.4) name four as the most a sequence should carry; the
// marks past it are dropped. Plain JS without imports, so the tests' sweeps (run by node too) read
// the same rule.

// The most nonspacing and enclosing marks one character keeps.
export const STACKED_MARKS_MAX = 4

// A nonspacing or enclosing mark; a spacing mark (which takes room on the line, as a Devanagari
// vowel sign does) and a character that draws nothing (a joiner, a soft hyphen) neither count nor
// end a stack, since the marks after them still stack on the same character.
const ANY_MARK = /[\p{Mn}\p{Me}]/u
const MARK_RUNS = /[\p{Mn}\p{Me}]+/gu
const WITHIN_STACK = /^[\p{Mc}\p{Default_Ignorable_Code_Point}]*$/u

// Where the marks of `text` past the bound lie, as [start, end] of each run of them, in order: one
// pass over its runs of marks (a text without any, nearly every one, in one search).
function excessMarks (text) {
  const excess = []
  if (typeof text !== 'string' || !ANY_MARK.test(text)) return excess
  let stacked = 0
  let after = -1
  MARK_RUNS.lastIndex = 0
  for (let m = MARK_RUNS.exec(text); m; m = MARK_RUNS.exec(text)) {
    if (after < 0 || !WITHIN_STACK.test(text.slice(after, m.index))) stacked = 0
    after = m.index + m[0].length
    // the run's marks one by one (a mark of the astral planes is a character pair) up to the bound
    let at = m.index
    while (at < after && stacked < STACKED_MARKS_MAX) {
      const code = text.charCodeAt(at)
      at += code >= 0xd800 && code <= 0xdbff ? 2 : 1
      stacked++
    }
    if (at < after) excess.push([at, after])
  }
  return excess
}

// Where `text` first stacks a mark past STACKED_MARKS_MAX on a character, or -1.
export function overStackedAt (text) {
  const excess = excessMarks(text)
  return excess.length ? excess[0][0] : -1
}

// `text` with each character's stack of marks cut to its first STACKED_MARKS_MAX; a text within
// the bound (nearly every one) is returned as it is.
export function boundMarkStacks (text) {
  const excess = excessMarks(text)
  if (!excess.length) return text
  let out = ''
  let from = 0
  for (const [start, end] of excess) {
    out += text.slice(from, start)
    from = end
  }
  return out + text.slice(from)
}
