// Display texts for the service's times, in the user's chosen zone. The service writes zone-less
// date-times in UTC; numbers below 1e12 are seconds since the epoch, larger ones milliseconds.
// No state of its own: the stored user record is read on every call.
import { appStorage, USER_INFO } from '@/core/storage'

const EPOCH_MS_THRESHOLD = 1e12
// YYYY-MM-DD (or with "/"), blank or "T", HH:mm, optional :ss, optional fraction
const DATE_TIME = '(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d+))?)?'
// ... with no zone: the service's own form, which it writes in UTC
const ZONELESS_DATE_TIME = new RegExp('^' + DATE_TIME + '$')
// ... followed by its zone: "Z", or an offset +hh:mm, +hhmm or +hh (ISO 8601)
const ZONED_DATE_TIME = new RegExp('^' + DATE_TIME + '(?:([Zz])|([+-])(\\d{2})(?::?(\\d{2}))?)$')
// a date alone, YYYY-MM-DD, which the platform reads as the start of that day in UTC
const DATE_ONLY = /^(\d{4})-(\d{2})-(\d{2})$/
// ... and in the service's looser form ("/" or single digits), a server date being UTC as well
const SERVER_DATE_ONLY = /^(\d{4})[-/](\d{1,2})[-/](\d{1,2})$/
// the e-mail and HTTP date form: "Tue, 05 Jan 2024 08:30:00 GMT", "5 Jan 2024 16:30 +0800"
const MAIL_DATE = /^(?:[a-z]{3},\s*)?(\d{1,2})\s+([a-z]{3})\s+(\d{4})\s+(\d{2}):(\d{2})(?::(\d{2}))?\s+(?:(gmt|ut|utc)|([+-])(\d{2})(\d{2}))$/i
const MONTHS = ['jan', 'feb', 'mar', 'apr', 'may', 'jun', 'jul', 'aug', 'sep', 'oct', 'nov', 'dec']

// Whether a text names a time zone the platform knows ("Asia/Shanghai", "UTC"); no blanks around it.
export function isValidTimeZone (zone) {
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

// The calendar fields of a text's date and time as numbers [year, month (1-12), day, hour,
// minute, second, ms], or null when one is out of its range (month 13, 30 February, hour 24), so
// that no text turns into another day than the one it names.
function calendarFields (year, month, day, hour = '0', minute = '0', second = '0', fraction = '') {
  const out = [year, month, day, hour, minute, second].map(Number)
  out.push(Number((fraction + '00').slice(0, 3)))
  const [y, mo, d, h, mi, s] = out
  const monthDays = mo === 2 ? (y % 4 === 0 && (y % 100 !== 0 || y % 400 === 0) ? 29 : 28) : [4, 6, 9, 11].includes(mo) ? 30 : 31
  return mo >= 1 && mo <= 12 && d >= 1 && d <= monthDays && h <= 23 && mi <= 59 && s <= 59 ? out : null
}

function utcMs ([y, mo, d, h, mi, s, ms]) {
  const date = new Date(0)
  date.setUTCFullYear(y, mo - 1, d)
  date.setUTCHours(h, mi, s, ms)
  return date.getTime()
}

// The instant of a text in one of the standard forms that carry their zone (ISO 8601 with "Z" or
// an offset, the e-mail and HTTP date form), or of a date alone (the start of that day in UTC);
// null for any other text. The platform's own parser is not asked: it makes a date of texts that
// are none ("abc 5" is 1 May 2001 in one engine and nothing in another).
function zonedDate (text) {
  let fields = null
  let offsetMinutes = 0
  let m = ZONED_DATE_TIME.exec(text)
  if (m) {
    fields = calendarFields(m[1], m[2], m[3], m[4], m[5], m[6], m[7])
    if (!m[8]) {
      const hours = Number(m[10])
      const minutes = Number(m[11] || 0)
      if (hours > 23 || minutes > 59) return null
      offsetMinutes = (m[9] === '-' ? -1 : 1) * (hours * 60 + minutes)
    }
  } else if ((m = DATE_ONLY.exec(text))) {
    fields = calendarFields(m[1], m[2], m[3])
  } else if ((m = MAIL_DATE.exec(text))) {
    const month = MONTHS.indexOf(m[2].toLowerCase()) + 1
    fields = month ? calendarFields(m[3], month, m[1], m[4], m[5], m[6]) : null
    if (m[8]) {
      const hours = Number(m[9])
      const minutes = Number(m[10])
      if (hours > 23 || minutes > 59) return null
      offsetMinutes = (m[8] === '-' ? -1 : 1) * (hours * 60 + minutes)
    }
  }
  return fields ? validDate(new Date(utcMs(fields) - offsetMinutes * 60000)) : null
}

// The calendar fields of a zone-less server date-time, or null for another text.
function zonelessFields (text) {
  const m = ZONELESS_DATE_TIME.exec(text)
  return m ? calendarFields(m[1], m[2], m[3], m[4], m[5], m[6], m[7]) : null
}

// A text's time in the device's own zone: a zone-less date-time as local time, a text with its
// zone or a date alone as `zonedDate` reads it; null for any other text.
function localTextDate (text) {
  const local = zonelessFields(text)
  if (!local) return zonedDate(text)
  const [y, mo, d, h, mi, s, ms] = local
  const date = new Date(y, mo - 1, d, h, mi, s, ms)
  if (y < 100) date.setFullYear(y)
  return validDate(date)
}

// A time value read in the device's own zone: a date, an epoch number (below 1e12 seconds, else
// ms) or its digits, a zone-less date-time as local time, or a text with its zone; else null.
export function parseDateValue (value) {
  if (value === null || value === undefined || value === '') return null
  if (value instanceof Date) return validDate(value)
  if (typeof value === 'number') return fromEpochNumber(value)
  if (typeof value === 'string') {
    const text = value.trim()
    if (text === '') return null
    if (/^\d+$/.test(text)) return fromEpochNumber(parseInt(text, 10))
    return localTextDate(text)
  }
  return null
}

// A time value for the pages that show a reply's times in the device's zone (the profile, billing,
// quick trade, the market overview): a date, a number as ms since the epoch (never seconds), a text
// as `parseDateValue` reads one (a zone-less date-time is local time); null for anything else, a
// text of digits alone included.
export function dateFromMsOrText (value) {
  if (value instanceof Date) return validDate(value)
  if (typeof value === 'number') return Number.isFinite(value) ? validDate(new Date(value)) : null
  if (typeof value !== 'string') return null
  return localTextDate(value.trim())
}

// A server time: as `parseDateValue`, except that a zone-less date-time is UTC.
export function parseServerDateTime (value) {
  const text = typeof value === 'string' ? value.trim() : ''
  const day = SERVER_DATE_ONLY.exec(text)
  const fields = day ? calendarFields(day[1], day[2], day[3]) : zonelessFields(text)
  if (fields) return validDate(new Date(utcMs(fields)))
  return day ? null : parseDateValue(value)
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
