// Display texts for the service's times, in the user's chosen zone. The service writes zone-less
// date-times in UTC; numbers below 1e12 are seconds since the epoch, larger ones milliseconds.
// No state of its own: the stored user record is read on every call.
import { appStorage, USER_INFO } from '@/core/storage'

const EPOCH_MS_THRESHOLD = 1e12
// YYYY-MM-DD (or with "/"), blank or "T", HH:mm, optional :ss, optional fraction, no zone
const ZONELESS_DATE_TIME = /^\d{4}[-/]\d{1,2}[-/]\d{1,2}[ T]\d{1,2}:\d{2}(?::\d{2}(?:\.\d+)?)?$/

function isValidTimeZone (zone) {
  if (typeof zone !== 'string' || zone === '') return false
  try {
    new Intl.DateTimeFormat('en-US', { timeZone: zone }).format(new Date())
    return true
  } catch (e) {
    return false
  }
}

function profileTimeZone () {
  try {
    const info = appStorage.get(USER_INFO)
    if (info && typeof info === 'object' && typeof info.timezone === 'string') return info.timezone.trim()
  } catch (e) { /* an unreadable record counts as none */ }
  return ''
}

function browserTimeZone () {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || ''
  } catch (e) {
    return ''
  }
}

export function resolveTimeZone (explicitZone) {
  const explicit = typeof explicitZone === 'string' ? explicitZone.trim() : ''
  if (isValidTimeZone(explicit)) return explicit
  const profile = profileTimeZone()
  if (isValidTimeZone(profile)) return profile
  const browser = browserTimeZone()
  if (isValidTimeZone(browser)) return browser
  return ''
}

function validDate (date) {
  return date instanceof Date && !Number.isNaN(date.getTime()) ? date : null
}

function fromEpochNumber (n) {
  if (!Number.isFinite(n)) return null
  return validDate(new Date(n < EPOCH_MS_THRESHOLD ? n * 1000 : n))
}

export function parseDateValue (value) {
  if (value === null || value === undefined || value === '') return null
  if (value instanceof Date) return validDate(value)
  if (typeof value === 'number') return fromEpochNumber(value)
  if (typeof value === 'string') {
    const text = value.trim()
    if (text === '') return null
    if (/^\d+$/.test(text)) return fromEpochNumber(parseInt(text, 10))
    return validDate(new Date(text))
  }
  return null
}

export function parseServerDateTime (value) {
  const text = typeof value === 'string' ? value.trim() : ''
  if (ZONELESS_DATE_TIME.test(text)) {
    let iso = text.replace(/\//g, '-').replace(' ', 'T')
    if (/T\d{1,2}:\d{2}$/.test(iso)) iso += ':00'
    // single-digit parts would not parse as ISO; pad them
    iso = iso.replace(/^(\d{4})-(\d{1,2})-(\d{1,2})T(\d{1,2}):/, (m, y, mo, d, h) =>
      `${y}-${mo.padStart(2, '0')}-${d.padStart(2, '0')}T${h.padStart(2, '0')}:`)
    return validDate(new Date(iso + 'Z'))
  }
  return parseDateValue(value)
}

function pickLocale (locale) {
  if (locale) return locale
  if (typeof navigator !== 'undefined' && navigator.language) return navigator.language
  return 'zh-CN'
}

function pickFallback (fallback) {
  return fallback === null || fallback === undefined ? '-' : fallback
}

function fields (withSeconds) {
  const out = { year: 'numeric', month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit', hourCycle: 'h23' }
  if (withSeconds) out.second = '2-digit'
  return out
}

export function formatUserDateTime (value, options = {}) {
  const { locale, withSeconds = false, timeZone, fallback } = options || {}
  const date = parseServerDateTime(value)
  if (!date) return pickFallback(fallback)
  const loc = pickLocale(locale)
  const zone = resolveTimeZone(timeZone)
  const opts = fields(withSeconds)
  try {
    return new Intl.DateTimeFormat(loc, zone ? { ...opts, timeZone: zone } : opts).format(date)
  } catch (e) {
    try {
      return new Intl.DateTimeFormat(loc, opts).format(date)
    } catch (e2) {
      return date.toLocaleString()
    }
  }
}

export function formatUserDateTimeSeconds (value, options = {}) {
  return formatUserDateTime(value, { ...(options || {}), withSeconds: true })
}

export function formatLocalDateTime (value, options = {}) {
  const { locale, withSeconds = false, fallback } = options || {}
  const date = parseDateValue(value)
  if (!date) return pickFallback(fallback)
  try {
    return new Intl.DateTimeFormat(pickLocale(locale), fields(withSeconds)).format(date)
  } catch (e) {
    return date.toLocaleString()
  }
}

// Milliseconds since the epoch of a server time (read as `parseServerDateTime` reads it), or NaN.
export function serverTimeMs (value) {
  const date = parseServerDateTime(value)
  return date ? date.getTime() : NaN
}

const zonedFormatters = new Map()

function zonedFormatter (zone) {
  let formatter = zonedFormatters.get(zone)
  if (!formatter) {
    const opts = { year: 'numeric', month: 'numeric', day: 'numeric', hour: 'numeric', minute: 'numeric', second: 'numeric', hourCycle: 'h23' }
    formatter = new Intl.DateTimeFormat('en-US', zone ? { ...opts, timeZone: zone } : opts)
    zonedFormatters.set(zone, formatter)
  }
  return formatter
}

// The calendar fields (numbers) of a server time in a zone: `year`, `month` (1-12), `day`,
// `hour` (0-23), `minute`, `second`; null when the value is no readable time. The zone is resolved
// as for display, so an unknown zone name falls back to the user's zone.
export function zonedDateTimeFields (value, timeZone) {
  const date = parseServerDateTime(value)
  if (!date) return null
  const out = {}
  for (const { type, value: part } of zonedFormatter(resolveTimeZone(timeZone)).formatToParts(date)) {
    if (type !== 'literal' && type !== 'dayPeriod') out[type] = Number(part)
  }
  if (out.hour === 24) out.hour = 0
  return out
}
