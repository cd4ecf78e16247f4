import { describe, it, expect } from 'vitest'
import { formatDate } from './helpersPlugin'

describe('the date filters', () => {
  it.each([
    ['2026-03-05 09:31:00', undefined, '2026-03-05 09:31:00'],
    ['2026-03-05T09:31', 'YYYY/MM/DD HH:mm', '2026/03/05 09:31'],
    [new Date(2026, 2, 5, 9, 31), 'YYYY-MM-DD', '2026-03-05'],
    ['2026-03-05T12:00:00Z', 'YYYY-MM-DD', '2026-03-05'],
    // no text, no time: never a made-up date or the library's "Invalid date"
    ['abc 5', undefined, ''], ['2026-02-30 09:31:00', undefined, ''], ['soon', undefined, ''],
    [undefined, undefined, ''], [null, undefined, ''], ['', undefined, ''], [NaN, undefined, '']
  ])('%j under %s is %j', (value, pattern, text) => {
    expect(formatDate(value, pattern)).toBe(text)
  })
})
