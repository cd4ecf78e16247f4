import { describe, it, expect, afterEach, vi } from 'vitest'
import { createCountdown, RESEND_SECONDS } from './countdown'

describe('createCountdown', () => {
  afterEach(() => vi.useRealTimers())

  it('counts down once a second from 60 to 0, then stops its timer', () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] })
    const seen = []
    const countdown = createCountdown((v) => seen.push(v))
    countdown.start()
    expect(RESEND_SECONDS).toBe(60)
    expect(seen).toEqual([60])
    vi.advanceTimersByTime(59000)
    expect(seen.at(-1)).toBe(1)
    expect(countdown.running).toBe(true)
    vi.advanceTimersByTime(1000)
    expect(seen.at(-1)).toBe(0)
    expect(countdown.running).toBe(false)
    expect(vi.getTimerCount()).toBe(0)
    vi.advanceTimersByTime(5000)
    expect(seen).toHaveLength(61)
  })

  it('a new start begins again from the top; stop keeps the value and leaves no timer', () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] })
    const seen = []
    const countdown = createCountdown((v) => seen.push(v), 3)
    countdown.start()
    vi.advanceTimersByTime(2000)
    countdown.start()
    expect(seen).toEqual([3, 2, 1, 3])
    expect(vi.getTimerCount()).toBe(1)
    countdown.stop()
    countdown.stop()
    vi.advanceTimersByTime(3000)
    expect(seen).toEqual([3, 2, 1, 3])
    expect(countdown.running).toBe(false)
    expect(vi.getTimerCount()).toBe(0)
  })
})
