// Waits the service asks a page for: a number of seconds until the next read, or an instant (the
// next phase change) to wait for. A reply can hold any value there, and a browser timer holds at
// most 2^31 - 1 ms: past that it fires at once, so a wait of a month would become a read at once,
// again and again. Every such wait is armed here, in timers of at most that length one after
// another, and never ends before its time.
import { finiteNumber } from './numberReads'

export const LONGEST_TIMER_MS = 2147483647

// A wait given in seconds, in ms: at least `least` seconds; a missing, zero or unreadable value
// (anything but a finite number or a text that reads as one) counts as `fallback` seconds.
export function secondsDelayMs (value, { least = 0, fallback = 0 } = {}) {
  const n = finiteNumber(value)
  const seconds = n === null || n === 0 ? fallback : n
  return Math.max(least, seconds) * 1000
}

// The wait in ms until `instant` (ms since the epoch on the server's clock, which runs `offset` ms
// ahead of the device's) and `after` ms more, at least `least` ms; null without a finite instant.
export function instantDelayMs (instant, { now, offset = 0, after = 0, least = 0 }) {
  const d = instant - now - offset
  return Number.isFinite(d) ? Math.max(least, d + after) : null
}

// Runs `action` once `ms` have passed (at once for a wait that is not above 0; never for an
// infinite one). Returns the handle `cancelDelay` takes.
export function armDelay (action, ms) {
  const wait = { timer: null }
  let left = ms > 0 ? ms : 0
  const step = () => {
    const part = Math.min(left, LONGEST_TIMER_MS)
    left -= part
    wait.timer = setTimeout(() => {
      if (left > 0) return step()
      wait.timer = null
      action()
    }, part)
  }
  step()
  return wait
}

// Stops a wait armed by `armDelay` (null and an ended wait are fine).
export function cancelDelay (wait) {
  if (wait && wait.timer !== null) clearTimeout(wait.timer)
  if (wait) wait.timer = null
}
