import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import {
  storageArea, readText, writeText, removeEntry, readJson, writeJson, readJsonRecord, LOCAL, SESSION
} from './browserStorage'

// A storage area of its own: `fail` names the operations that throw, as a browser's do when it
// refuses access or the quota is reached.
function fakeArea (entries = {}, fail = []) {
  const data = new Map(Object.entries(entries))
  const guard = (op) => { if (fail.includes(op)) throw new Error('SecurityError') }
  return {
    data,
    getItem: (k) => { guard('getItem'); return data.has(k) ? data.get(k) : null },
    setItem: (k, v) => { guard('setItem'); data.set(k, String(v)) },
    removeItem: (k) => { guard('removeItem'); data.delete(k) }
  }
}

beforeEach(() => { localStorage.clear(); sessionStorage.clear() })
afterEach(() => vi.restoreAllMocks())

describe('storageArea', () => {
  it('gives the window\'s local and session storage', () => {
    expect(storageArea(LOCAL)).toBe(window.localStorage)
    expect(storageArea(SESSION)).toBe(window.sessionStorage)
  })

  it.each([
    ['the page has no such area', () => vi.spyOn(window, 'localStorage', 'get').mockReturnValue(undefined)],
    ['the browser refuses the area itself', () => vi.spyOn(window, 'localStorage', 'get').mockImplementation(() => { throw new Error('SecurityError') })],
    ['the area refuses every read', () => vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => { throw new Error('SecurityError') })]
  ])('is null when %s, and every read and write through the name answers "absent"', (_label, breakIt) => {
    localStorage.setItem('k', '{"a":1}')
    breakIt()
    expect(storageArea(LOCAL)).toBeNull()
    expect(readText(LOCAL, 'k')).toBeNull()
    expect(readJson(LOCAL, 'k')).toBeUndefined()
    expect(readJsonRecord(LOCAL, 'k')).toBeNull()
    expect(writeText(LOCAL, 'k', 'x')).toBe(false)
    expect(writeJson(LOCAL, 'k', { a: 2 })).toBe(false)
    expect(() => removeEntry(LOCAL, 'k')).not.toThrow()
  })
})

describe('reading', () => {
  it.each([
    ['a missing entry', undefined, null, undefined, null],
    ['the empty text', '', '', undefined, null],
    ['text that is not JSON', '{oops', '{oops', undefined, null],
    ['a plain text', 'yes', 'yes', undefined, null],
    ['a number', '1', '1', 1, null],
    ['null', 'null', 'null', null, null],
    ['a list', '["a"]', '["a"]', ['a'], null],
    ['a record', '{"a":1}', '{"a":1}', { a: 1 }, { a: 1 }]
  ])('%s', (_label, stored, text, json, record) => {
    const area = fakeArea(stored === undefined ? {} : { k: stored })
    expect(readText(area, 'k')).toBe(text)
    expect(readJson(area, 'k')).toEqual(json)
    expect(readJsonRecord(area, 'k')).toEqual(record)
  })

  it('reads an area by its name as well as the area itself', () => {
    sessionStorage.setItem('k', '{"a":1}')
    expect(readJsonRecord(SESSION, 'k')).toEqual({ a: 1 })
    expect(readJsonRecord(window.sessionStorage, 'k')).toEqual({ a: 1 })
    expect(readJsonRecord(LOCAL, 'k')).toBeNull()
  })

  it('answers "absent" for an area that throws on reading and for no area at all', () => {
    for (const area of [fakeArea({ k: '{"a":1}' }, ['getItem']), null, undefined]) {
      expect(readText(area, 'k')).toBeNull()
      expect(readJson(area, 'k')).toBeUndefined()
      expect(readJsonRecord(area, 'k')).toBeNull()
    }
  })
})

describe('writing', () => {
  it('stores texts as they are and values as their JSON text; removes an entry', () => {
    const area = fakeArea()
    expect(writeText(area, 't', '1')).toBe(true)
    expect(writeJson(area, 'j', { favorites: ['CU0'], threshold: 2 })).toBe(true)
    expect(area.data.get('t')).toBe('1')
    expect(area.data.get('j')).toBe('{"favorites":["CU0"],"threshold":2}')
    removeEntry(area, 'j')
    expect(area.data.has('j')).toBe(false)
  })

  it('reports a refused write, stores nothing for a value JSON cannot hold, and never throws', () => {
    const cyclic = {}
    cyclic.self = cyclic
    const area = fakeArea()
    expect(writeJson(area, 'c', cyclic)).toBe(false)
    expect(writeJson(area, 'u', undefined)).toBe(false)
    expect(area.data.size).toBe(0)

    const full = fakeArea({ k: 'old' }, ['setItem', 'removeItem'])
    expect(writeText(full, 'k', 'new')).toBe(false)
    expect(writeJson(full, 'k', [1])).toBe(false)
    expect(() => removeEntry(full, 'k')).not.toThrow()
    expect(full.data.get('k')).toBe('old')

    expect(writeText(null, 'k', 'x')).toBe(false)
    expect(() => removeEntry(null, 'k')).not.toThrow()
  })
})
