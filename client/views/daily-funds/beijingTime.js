// Market time of the China-market pages: service date-times read by the user time helpers (a
// zone-less date-time is UTC), shown in Beijing time on a 24-hour clock.
import { serverTimeMs, zonedDateTimeFields } from '@/core/utils/userTime'
import { textField } from '@/core/utils/textReads'

export const BEIJING_ZONE = 'Asia/Shanghai'

// Milliseconds since the epoch of a service time, or NaN. Numbers below 1e12 are seconds, larger
// ones milliseconds.
export function parseServiceTime (value) {
  if (typeof value === 'string' && value.trim() === '') return NaN
  return serverTimeMs(value)
}

const pad = (n) => String(n).padStart(2, '0')

function beijingParts (value) {
  const p = zonedDateTimeFields(value, BEIJING_ZONE)
  return p && { ...p, time: `${pad(p.hour)}:${pad(p.minute)}:${pad(p.second)}` }
}

// HH:MM:SS of an instant (ms) in Beijing time; "" when it isn't a finite number.
export function beijingClock (ms) {
  const p = Number.isFinite(ms) ? beijingParts(new Date(ms)) : null
  return p ? p.time : ''
}

// A time field of a reply as the page keeps it: a text, or a number the time reader takes (seconds
// or milliseconds since the epoch); null for anything else.
export function serviceTimeOrNull (value) {
  if (typeof value === 'string') return value
  return Number.isFinite(parseServiceTime(value)) ? value : null
}

// "2026/3/5 09:31:00" for a service time; "—" when empty; a text that reads as no time as it is,
// any other unreadable value as "—".
export function beijingDateTime (value) {
  if (value === undefined || value === null || value === '') return '—'
  const p = beijingParts(value)
  if (!p) return textField(value) || '—'
  return `${p.year}/${p.month}/${p.day} ${p.time}`
}

// HH:MM:SS of a service time in Beijing time; "" when unreadable.
export function beijingTimeOfDay (value) {
  const p = beijingParts(value)
  return p ? p.time : ''
}
