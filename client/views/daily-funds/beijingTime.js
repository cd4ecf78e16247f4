// Market time of the China-market pages: service date-times read as instants, shown in Beijing
// time (UTC+8 all year, no daylight saving) on a 24-hour clock.
const BEIJING_OFFSET_MS = 8 * 3600 * 1000
const ZONELESS = /^(\d{4}-\d{2}-\d{2})[T ](\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?)$/

// Milliseconds since the epoch of a service time, or NaN. Numbers below 1e12 are seconds, larger
// ones milliseconds; ISO 8601 texts without a zone are UTC, as every service date-time.
export function parseServiceTime (value) {
  if (typeof value === 'number') return Number.isFinite(value) ? (Math.abs(value) < 1e12 ? value * 1000 : value) : NaN
  if (typeof value !== 'string' || value.trim() === '') return NaN
  const textValue = value.trim()
  const zoneless = ZONELESS.exec(textValue)
  return Date.parse(zoneless ? `${zoneless[1]}T${zoneless[2]}Z` : textValue)
}

const pad = (n) => String(n).padStart(2, '0')

function beijingParts (ms) {
  const d = new Date(ms + BEIJING_OFFSET_MS)
  return {
    year: d.getUTCFullYear(),
    month: d.getUTCMonth() + 1,
    day: d.getUTCDate(),
    time: `${pad(d.getUTCHours())}:${pad(d.getUTCMinutes())}:${pad(d.getUTCSeconds())}`
  }
}

// HH:MM:SS of an instant (ms) in Beijing time; "" when it isn't a finite number.
export function beijingClock (ms) {
  return Number.isFinite(ms) ? beijingParts(ms).time : ''
}

// "2026/3/5 09:31:00" for a service time; "—" when empty; the text itself when unreadable.
export function beijingDateTime (value) {
  if (value === undefined || value === null || value === '') return '—'
  const ms = parseServiceTime(value)
  if (!Number.isFinite(ms)) return String(value)
  const p = beijingParts(ms)
  return `${p.year}/${p.month}/${p.day} ${p.time}`
}

// HH:MM:SS of a service time in Beijing time; "" when unreadable.
export function beijingTimeOfDay (value) {
  return beijingClock(parseServiceTime(value))
}
