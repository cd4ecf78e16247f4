// Small JSON documents kept directly in local or session storage. A missing, unparsable or
// non-object value counts as absent; reads and writes never throw.
import { isPlainRecord } from './valueShape'

function storageArea (name) {
  try {
    return typeof window !== 'undefined' ? window[name] : undefined
  } catch (e) {
    return undefined
  }
}

export function readJsonRecord (areaName, key) {
  try {
    const area = storageArea(areaName)
    if (!area) return null
    const text = area.getItem(key)
    if (!text) return null
    const value = JSON.parse(text)
    return isPlainRecord(value) ? value : null
  } catch (e) {
    return null
  }
}

export function writeJsonRecord (areaName, key, value) {
  try {
    const area = storageArea(areaName)
    if (area) area.setItem(key, JSON.stringify(value))
  } catch (e) { /* storage full or refused */ }
}
