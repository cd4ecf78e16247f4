// The workspace's market data kept for the window's session: small entries in session storage
// under "tv:cache:<name>", each {"v": value, "e": expiry in epoch ms}. No storage failure ever
// reaches a caller: a broken or foreign value reads as absent.
import { recordsOf, hasKey } from '@/core/utils/listReads'
import { readJsonRecord, writeJson, removeEntry, SESSION } from '@/core/utils/browserStorage'
import { readHeatmapCell, readProfile } from './market-overview/overviewModel'

const PREFIX = 'tv:cache:'
const DEFAULT_LIFETIME_MS = 300000

export const marketCacheKeys = {
  sentiment: 'aiAnalysis.market.sentiment',
  indices: 'aiAnalysis.market.indices',
  heatmap: 'aiAnalysis.market.heatmap.domestic.v1',
  calendar: 'aiAnalysis.market.calendar'
}

export const MARKET_CACHE_TTL = {
  sentiment: 300000,
  indices: 120000,
  heatmap: 120000,
  calendar: 600000
}

// A stale heatmap is still shown for a day after its expiry.
export const HEATMAP_GRACE_MS = 86400000

function entry (name) {
  return readJsonRecord(SESSION, PREFIX + name)
}

function remove (name) {
  removeEntry(SESSION, PREFIX + name)
}

export const sessionCache = {
  write (name, value, lifetime = DEFAULT_LIFETIME_MS) {
    const ms = typeof lifetime === 'number' && Number.isFinite(lifetime) ? Math.max(0, lifetime) : 0
    writeJson(SESSION, PREFIX + name, { v: value, e: Date.now() + ms })
  },

  read (name, grace = 0) {
    const item = entry(name)
    if (!item) return null
    const g = typeof grace === 'number' && Number.isFinite(grace) ? Math.max(0, grace) : 0
    if (typeof item.e !== 'number' || Date.now() > item.e + g) {
      remove(name)
      return null
    }
    return item.v === undefined ? null : item.v
  },

  expiresAt (name) {
    const item = entry(name)
    return item && typeof item.e === 'number' ? item.e : 0
  },

  isFresh (name) {
    return this.expiresAt(name) > Date.now()
  },

  invalidate (name) {
    remove(name)
  }
}

export const HEATMAP_SECTIONS = ['cn_stocks', 'cn_sectors', 'hk_stocks', 'us_stocks', 'crypto', 'commodities', 'sectors', 'forex']
export const DOMESTIC_HEATMAP_SECTIONS = HEATMAP_SECTIONS.slice(0, 3)

function isRecord (value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value)
}

// Merges a heatmap reply into the shown heatmap: a section that came back empty keeps its old
// cells, marked stale, so a partial refresh never blanks what the user saw.
// a heatmap cell is drawn under one of its names
const namedCell = (cell) => hasKey(cell.name) || hasKey(cell.name_cn) || hasKey(cell.fullName)

export function mergeHeatmapSections (previous = {}, incoming = {}) {
  const prev = isRecord(previous) ? previous : {}
  const next = isRecord(incoming) ? incoming : {}
  const prevSections = isRecord(prev.sections) ? prev.sections : {}
  const nextSections = isRecord(next.sections) ? next.sections : {}
  const merged = { profile: readProfile(next.profile) || readProfile(prev.profile) || 'domestic', sections: {} }
  for (const id of HEATMAP_SECTIONS) {
    const fresh = recordsOf(next[id], namedCell).map(readHeatmapCell)
    const old = recordsOf(prev[id], namedCell).map(readHeatmapCell)
    const meta = isRecord(nextSections[id]) ? nextSections[id] : null
    const kept = fresh.length ? fresh : old
    let status = 'unavailable'
    if (fresh.length && (!meta || meta.status === 'fresh')) status = 'fresh'
    else if (kept.length) status = 'stale'
    const prevMeta = isRecord(prevSections[id]) ? prevSections[id] : {}
    merged.sections[id] = { status, updated_at: fresh.length ? (meta ? meta.updated_at : undefined) : prevMeta.updated_at }
    merged[id] = kept
  }
  return merged
}

export function isDomesticHeatmapFresh (heatmap) {
  if (!isRecord(heatmap)) return false
  const sections = isRecord(heatmap.sections) ? heatmap.sections : {}
  return DOMESTIC_HEATMAP_SECTIONS.every((id) =>
    isRecord(sections[id]) && sections[id].status === 'fresh' && Array.isArray(heatmap[id]) && heatmap[id].length > 0)
}

export function heatmapHasCells (heatmap) {
  return isRecord(heatmap) && HEATMAP_SECTIONS.some((id) => Array.isArray(heatmap[id]) && heatmap[id].length > 0)
}

export function scheduleIdle (callback, timeout = 800) {
  if (typeof window !== 'undefined' && typeof window.requestIdleCallback === 'function') {
    return window.requestIdleCallback(callback, { timeout })
  }
  return setTimeout(callback, 60)
}
