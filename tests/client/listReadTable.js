// The list reads of a page's model, as a table: a reply whose list holds a valid entry beside
// null, an empty record, a text, a number and a nested list keeps the valid entry only, and what
// the page derives from it for drawing runs without an error.
import { describe, it, expect } from 'vitest'

// a text list (reasons, tags, dates) takes texts: there a string is an entry like the valid one
const withJunk = (valid) => (typeof valid === 'object' ? [valid, null, {}, 'text', 7, [valid]] : [valid, null, {}, [valid], true])

// reads: [page, list field, valid entry, read: list -> the entries the page keeps, draw: kept -> anything,
// fallback: what the read gives for no list (default [])]
export function describeListReads (reads) {
  describe('list reads', () => {
    it.each(reads)('%s: %s keeps the valid entry only', (page, field, valid, read, draw) => {
      const kept = read(withJunk(valid))
      expect(kept).toHaveLength(1)
      if (typeof valid === 'object') expect(kept[0]).toMatchObject(valid)
      else expect(kept[0]).toBe(valid)
      if (draw) expect(() => draw(kept)).not.toThrow()
    })

    it.each(reads)('%s: %s draws nothing (or its default) when the field is no list', (page, field, valid, read, draw, fallback = []) => {
      for (const value of [undefined, null, 'rows', 3, { 0: valid }]) expect(read(value)).toEqual(fallback)
    })
  })
}
