import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { LONGEST_TIMER_MS, secondsDelayMs, instantDelayMs, armDelay, cancelDelay } from './serviceDelay'

const DAY_MS = 86400000
// the money-flow rule: max(5, poll_after) seconds, 30 s when missing, zero or unreadable
const POLL_RULE = { least: 5, fallback: 30 }

beforeEach(() => {
  vi.useFakeTimers({ now: 0, toFake: ['setTimeout', 'clearTimeout', 'Date'] })
})

afterEach(() => {
  expect(vi.getTimerCount()).toBe(0)
  vi.useRealTimers()
})

// Arms `ms` and checks that the action runs exactly then: not a millisecond before, at once after.
// A wait longer than 100 of the longest timers is only checked not to end within them.
async function firesAt (ms) {
  const action = vi.fn()
  const wait = armDelay(action, ms)
  const horizon = Math.min(ms, 100 * LONGEST_TIMER_MS)
  if (horizon > 0) await vi.advanceTimersByTimeAsync(horizon - 1)
  expect(action).not.toHaveBeenCalled()
  if (ms > horizon) {
    await vi.advanceTimersByTimeAsync(1)
    expect(action).not.toHaveBeenCalled()
    cancelDelay(wait)
    return
  }
  await vi.advanceTimersByTimeAsync(1)
  expect(action).toHaveBeenCalledTimes(1)
  await vi.advanceTimersByTimeAsync(3 * LONGEST_TIMER_MS)
  expect(action).toHaveBeenCalledTimes(1)
}

describe('waits the service gives in seconds', () => {
  it.each([
    ['missing', undefined, 30000],
    ['null', null, 30000],
    ['0', 0, 30000],
    ['negative', -3, 5000],
    ['NaN', NaN, 30000],
    ['text', 'abc', 30000],
    ['a record', {}, 30000],
    ['true', true, 30000],
    ['a number as text', '12', 12000],
    ['a hexadecimal text', '0x1A', 30000],
    ['a binary text', '0b110000', 30000],
    ['a list of one number', [45], 30000],
    ['a negative zero', -0, 30000],
    ['below the least', 2, 5000],
    ['45 s', 45, 45000],
    ['3e6 s (past the longest timer)', 3e6, 3e9],
    ['1e21 s', 1e21, 1e24],
    ['1e307 s (Infinity in ms)', 1e307, Infinity]
  ])('%s: poll_after %j waits %d ms and ends exactly then', async (label, value, ms) => {
    expect(secondsDelayMs(value, POLL_RULE)).toBe(ms)
    await firesAt(ms)
  })
})

describe('waits for an instant on the server clock', () => {
  const now = Date.parse('2026-03-05T01:00:00Z')
  it.each([
    ['3 s ahead', now + 3000, 0, 3100],
    ['3 s ahead by a server 90 s ahead of the device', now + 93000, 90000, 3100],
    ['already past', now - 60000, 0, 100],
    ['30 days ahead', now + 30 * DAY_MS, 0, 30 * DAY_MS + 100],
    ['60 days ahead', now + 60 * DAY_MS, 0, 60 * DAY_MS + 100]
  ])('%s', async (label, instant, offset, ms) => {
    expect(instantDelayMs(instant, { now, offset, after: 100, least: 100 })).toBe(ms)
    await firesAt(ms)
  })

  it('gives no wait without a finite instant', () => {
    for (const instant of [NaN, Infinity, undefined]) expect(instantDelayMs(instant, { now, after: 100, least: 100 })).toBe(null)
  })
})

describe('armed waits', () => {
  it('run at once for a wait that is not above 0, and never once cancelled, also between their timers', async () => {
    for (const ms of [0, -5, NaN]) await firesAt(ms)
    const action = vi.fn()
    const wait = armDelay(action, 2 * LONGEST_TIMER_MS + 10)
    await vi.advanceTimersByTimeAsync(LONGEST_TIMER_MS + 5)
    cancelDelay(wait)
    cancelDelay(wait)
    cancelDelay(null)
    await vi.advanceTimersByTimeAsync(3 * LONGEST_TIMER_MS)
    expect(action).not.toHaveBeenCalled()
  })
})
