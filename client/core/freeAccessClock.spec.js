import { describe, it, expect, vi, afterEach } from 'vitest'
import Vue from 'vue'
import { isFreeAccessActive, firstOffer, createFreeAccessClock } from './freeAccessClock'

const start = '2026-01-10T00:00:00Z'
const end = '2026-01-20T00:00:00Z'
const at = (iso) => new Date(iso).getTime()

describe('isFreeAccessActive', () => {
  it.each([
    ['now equal to the start', { active: true, starts_at: start, ends_at: end }, at(start), true],
    ['one ms before the start', { active: true, starts_at: start, ends_at: end }, at(start) - 1, false],
    ['one ms before the end', { active: true, starts_at: start, ends_at: end }, at(end) - 1, true],
    ['now equal to the end', { active: true, starts_at: start, ends_at: end }, at(end), false],
    ['switched off', { active: false, starts_at: start, ends_at: end }, at(start) + 1, false],
    ['active as 0', { active: 0, starts_at: start, ends_at: end }, at(start) + 1, false],
    ['an end that does not parse', { active: true, starts_at: start, ends_at: 'soon' }, at(start) + 1, false],
    ['a missing start', { active: true, ends_at: end }, at(start) + 1, false],
    ['no offer', null, at(start) + 1, false]
  ])('%s', (_, offer, now, expected) => {
    expect(isFreeAccessActive(offer, now)).toBe(expected)
  })
})

describe('firstOffer', () => {
  const on = { active: true, starts_at: start, ends_at: end }
  const off = { active: false }
  it.each([
    ['the first holder with an offer, even an inactive one', [{ free_access: off }, { free_access: on }], off],
    ['past holders not loaded, cleared or without one', [null, undefined, {}, { free_access: null }, { free_access: on }], on],
    ['past an offer that is no record', [{ free_access: 'yes' }, { free_access: on }], on],
    ['none anywhere', [null, { free_access: [] }], null]
  ])('%s', (_, holders, expected) => {
    expect(firstOffer(...holders)).toEqual(expected)
  })
})

describe('createFreeAccessClock', () => {
  let clock
  afterEach(() => {
    if (clock) clock.dispose()
    clock = null
    vi.useRealTimers()
  })

  const endingOffer = { active: true, starts_at: start, ends_at: end }

  // a clock over a host record holding `offer`, with the callbacks it is handed recorded
  function clockOver (offer) {
    const host = Vue.observable({ entitlements: { free_access: offer } })
    const onEnd = vi.fn()
    const onChange = vi.fn()
    clock = createFreeAccessClock({ offer: () => firstOffer(host.entitlements), onEnd, onChange })
    return { host, onEnd, onChange }
  }

  it('calls nothing when made, whatever the offer; the end at a window focus reloads once', async () => {
    vi.useFakeTimers()
    vi.setSystemTime(at(end) - 10000)
    const { host, onEnd, onChange } = clockOver(endingOffer)
    clock.start()
    expect(clock.active).toBe(true)
    expect(clock.offer).toBe(host.entitlements.free_access)
    await Vue.nextTick()
    expect(onChange).not.toHaveBeenCalled()
    vi.setSystemTime(at(end) + 1)
    window.dispatchEvent(new Event('focus'))
    await Vue.nextTick()
    expect(clock.active).toBe(false)
    expect(onEnd).toHaveBeenCalledTimes(1)
    expect(onChange).toHaveBeenCalledWith(false)
    // the reload answers with an inactive offer: no further reload
    host.entitlements = { free_access: { active: false } }
    vi.advanceTimersByTime(30000)
    await Vue.nextTick()
    expect(onEnd).toHaveBeenCalledTimes(1)
  })

  it('notices the end at the 30 s tick', async () => {
    vi.useFakeTimers()
    vi.setSystemTime(at(end) - 1000)
    const { onEnd } = clockOver(endingOffer)
    clock.start()
    vi.advanceTimersByTime(29999)
    await Vue.nextTick()
    expect(clock.active).toBe(true)
    vi.advanceTimersByTime(1)
    await Vue.nextTick()
    expect(onEnd).toHaveBeenCalledTimes(1)
  })

  it('follows the host record: a reloaded inactive offer ends it, a start only tells the change', async () => {
    const now = Date.now()
    const running = { active: true, starts_at: new Date(now - 1000).toISOString(), ends_at: new Date(now + 3600000).toISOString() }
    const { host, onEnd, onChange } = clockOver(null)
    expect(clock.active).toBe(false)
    host.entitlements = { free_access: running }
    await Vue.nextTick()
    expect(clock.active).toBe(true)
    expect(onChange.mock.calls).toEqual([[true]])
    expect(onEnd).not.toHaveBeenCalled()
    host.entitlements = { free_access: { ...running, active: false } }
    await Vue.nextTick()
    expect(onEnd).toHaveBeenCalledTimes(1)
  })

  it('stops its timer, its focus listener and its watching when disposed', async () => {
    vi.useFakeTimers()
    vi.setSystemTime(at(end) - 1000)
    const { host, onEnd, onChange } = clockOver(endingOffer)
    const removed = vi.spyOn(window, 'removeEventListener')
    clock.start()
    clock.start()
    expect(vi.getTimerCount()).toBe(1)
    clock.dispose()
    expect(vi.getTimerCount()).toBe(0)
    expect(removed).toHaveBeenCalledWith('focus', expect.any(Function))
    vi.setSystemTime(at(end) + 1)
    window.dispatchEvent(new Event('focus'))
    host.entitlements = null
    await Vue.nextTick()
    expect(onEnd).not.toHaveBeenCalled()
    expect(onChange).not.toHaveBeenCalled()
    // a disposed clock does not start again
    clock.start()
    expect(vi.getTimerCount()).toBe(0)
  })
})
