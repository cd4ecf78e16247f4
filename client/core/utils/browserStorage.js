// The browser's own storage areas, local and session storage, for what the client keeps there
// directly rather than through `appStorage`: the brand and policy caches, page preferences, the
// welcome dismissal and the workspace's session cache. Every access goes through here, and none
// throws: a page without the area, a browser that refuses it (storage switched off, a sandboxed
// frame), a refused read or write (quota) and a value that is not what the caller reads all
// give the function's "absent" answer.
//
// An `area` is its name, LOCAL or SESSION, or an area object itself (as `storageArea` gives it).
import { isPlainRecord } from './valueShape'

export const LOCAL = 'localStorage'
export const SESSION = 'sessionStorage'

// The area, or null when the page has none or may not use it. A browser can hand out the area
// and still refuse every read of it, so one read is tried before the area is given out.
export function storageArea (name) {
  try {
    const area = typeof window !== 'undefined' ? window[name] : undefined
    if (!area || typeof area.getItem !== 'function') return null
    area.getItem(name) // any key: only whether a read is allowed counts
    return area
  } catch (e) {
    return null
  }
}

function resolve (area) {
  return typeof area === 'string' ? storageArea(area) : area || null
}

// The stored text, or null when there is none or it cannot be read.
export function readText (area, key) {
  try {
    const store = resolve(area)
    const text = store ? store.getItem(key) : null
    return typeof text === 'string' ? text : null
  } catch (e) {
    return null
  }
}

// Stores the text; false when it could not be stored.
export function writeText (area, key, text) {
  try {
    const store = resolve(area)
    if (!store) return false
    store.setItem(key, text)
    return true
  } catch (e) {
    return false
  }
}

export function removeEntry (area, key) {
  try {
    const store = resolve(area)
    if (store) store.removeItem(key)
  } catch (e) { /* storage refused */ }
}

// The stored JSON value, or undefined when there is none, it cannot be read or it is not JSON.
export function readJson (area, key) {
  const text = readText(area, key)
  if (text === null) return undefined
  try {
    return JSON.parse(text)
  } catch (e) {
    return undefined
  }
}

// Stores the value as JSON; false when it could not be stored (also a value JSON cannot hold).
export function writeJson (area, key, value) {
  let text
  try {
    text = JSON.stringify(value)
  } catch (e) {
    return false
  }
  return typeof text === 'string' && writeText(area, key, text)
}

// A stored record (a small JSON document); any other value counts as absent.
export function readJsonRecord (area, key) {
  const value = readJson(area, key)
  return isPlainRecord(value) ? value : null
}
