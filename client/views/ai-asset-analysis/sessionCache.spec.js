import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { sessionCache, mergeHeatmapSections, isDomesticHeatmapFresh, scheduleIdle } from './sessionCache'
import { describeListReads } from '@test/listReadTable'

const T0 = Date.UTC(2026, 11, 15, 8, 0, 0)
const key = (name) => 'tv:cache:' + name

describe('sessionCache', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] })
    vi.setSystemTime(T0)
    sessionStorage.clear()
  })
  afterEach(() => {
    vi.useRealTimers()
    sessionStorage.clear()
  })

  it('stores {v, e} under the prefixed key; a bad lifetime expires at once', () => {
    sessionCache.write('a', [1, 2], 1000)
    expect(JSON.parse(sessionStorage.getItem(key('a')))).toEqual({ v: [1, 2], e: T0 + 1000 })
    sessionCache.write('b', 1)
    expect(sessionCache.expiresAt('b')).toBe(T0 + 300000)
    for (const bad of [-5, 'soon', NaN]) {
      sessionCache.write('c', 1, bad)
      expect(sessionCache.expiresAt('c')).toBe(T0)
      expect(sessionCache.isFresh('c')).toBe(false)
    }
  })

  // [lifetime, grace, ms after writing, read gives value, fresh, item kept]
  it.each([
    ['fresh', 2000, 0, 1999, true, true, true],
    ['at its expiry: readable, not fresh', 2000, 0, 2000, true, false, true],
    ['past its expiry, no grace', 2000, 0, 2001, false, false, false],
    ['stale within grace', 2000, 5000, 6000, true, false, true],
    ['at the end of the grace', 2000, 5000, 7000, true, false, true],
    ['gone after grace', 2000, 5000, 7001, false, false, false],
    ['lifetime 0 with a grace', 0, 1000, 999, true, false, true],
    ['lifetime 0 past the grace', 0, 1000, 1001, false, false, false]
  ])('%s', (_, lifetime, grace, later, readable, fresh, kept) => {
    sessionCache.write('x', { n: 1 }, lifetime)
    vi.setSystemTime(T0 + later)
    expect(sessionCache.isFresh('x')).toBe(fresh)
    expect(sessionCache.read('x', grace)).toEqual(readable ? { n: 1 } : null)
    expect(sessionStorage.getItem(key('x')) !== null).toBe(kept)
  })

  it.each([
    ['not JSON', '{oops', true],
    ['a list', '[1,2]', true],
    ['a text', '"hello"', true],
    ['no numeric e', '{"v":1,"e":"tomorrow"}', false],
    ['no e at all', '{"v":1}', false]
  ])('a foreign value (%s) reads as absent and is never thrown', (_, raw, survives) => {
    sessionStorage.setItem(key('y'), raw)
    expect(sessionCache.read('y', 1000)).toBeNull()
    expect(sessionCache.expiresAt('y')).toBe(0)
    expect(sessionCache.isFresh('y')).toBe(false)
    expect(sessionStorage.getItem(key('y')) !== null).toBe(survives)
  })

  it('a failing storage is silent: writes do nothing, reads give null and nothing is fresh', () => {
    const spy = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => { throw new Error('QuotaExceededError') })
    const get = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => { throw new Error('SecurityError') })
    try {
      expect(() => sessionCache.write('z', 1, 1000)).not.toThrow()
      expect(sessionCache.read('z')).toBeNull()
      expect(sessionCache.expiresAt('z')).toBe(0)
      expect(() => sessionCache.invalidate('z')).not.toThrow()
    } finally {
      spy.mockRestore()
      get.mockRestore()
    }
  })

  it('invalidate removes the item', () => {
    sessionCache.write('w', 1, 1000)
    sessionCache.invalidate('w')
    expect(sessionStorage.getItem(key('w'))).toBeNull()
  })
})

describe('mergeHeatmapSections', () => {
  const cell = (name, value) => ({ name, value, price: 1 })
  const previous = {
    profile: 'domestic',
    sections: { cn_stocks: { status: 'fresh', updated_at: 'p1' }, cn_sectors: { status: 'fresh', updated_at: 'p2' } },
    cn_stocks: [cell('old-a', 1)],
    cn_sectors: [cell('old-sector', 2)],
    hk_stocks: []
  }

  it('keeps old cells, stale, for a section that came back empty', () => {
    const incoming = {
      sections: { cn_stocks: { status: 'fresh', updated_at: 'n1' }, cn_sectors: { status: 'fresh', updated_at: 'n2' }, hk_stocks: { status: 'fresh', updated_at: 'n3' } },
      cn_stocks: [cell('new-a', 3)],
      cn_sectors: [],
      hk_stocks: [cell('hk', -1)],
      extra: 'dropped'
    }
    const merged = mergeHeatmapSections(previous, incoming)
    expect(merged.cn_stocks).toEqual([cell('new-a', 3)])
    expect(merged.sections.cn_stocks).toEqual({ status: 'fresh', updated_at: 'n1' })
    expect(merged.cn_sectors).toEqual([cell('old-sector', 2)])
    expect(merged.sections.cn_sectors).toEqual({ status: 'stale', updated_at: 'p2' })
    expect(merged.sections.us_stocks).toEqual({ status: 'unavailable', updated_at: undefined })
    expect(merged.forex).toEqual([])
    expect(merged.profile).toBe('domestic')
    expect(merged).not.toHaveProperty('extra')
    expect(isDomesticHeatmapFresh(merged)).toBe(false)
  })

  it('a non-empty section the service marks stale stays stale; an empty one with nothing kept is unavailable', () => {
    const merged = mergeHeatmapSections({}, {
      profile: 'global',
      sections: { cn_stocks: { status: 'stale' } },
      cn_stocks: [cell('a', 1)],
      cn_sectors: []
    })
    expect(merged.sections.cn_stocks.status).toBe('stale')
    expect(merged.sections.cn_sectors.status).toBe('unavailable')
    expect(merged.profile).toBe('global')
  })

  it('with only a previous value every section turns stale or unavailable, time stamps kept', () => {
    const merged = mergeHeatmapSections(previous)
    expect(merged.sections.cn_stocks).toEqual({ status: 'stale', updated_at: 'p1' })
    expect(merged.sections.hk_stocks.status).toBe('unavailable')
    expect(merged.cn_stocks).toEqual(previous.cn_stocks)
    expect(mergeHeatmapSections().profile).toBe('domestic')
  })

  it('isDomesticHeatmapFresh needs all three domestic sections fresh with cells', () => {
    const full = mergeHeatmapSections({}, { cn_stocks: [cell('a', 1)], cn_sectors: [cell('b', 1)], hk_stocks: [cell('c', 1)] })
    expect(isDomesticHeatmapFresh(full)).toBe(true)
    expect(isDomesticHeatmapFresh(mergeHeatmapSections(full))).toBe(false)
    expect(isDomesticHeatmapFresh(null)).toBe(false)
  })
})

describe('scheduleIdle', () => {
  afterEach(() => {
    vi.useRealTimers()
    delete window.requestIdleCallback
  })

  it('queues on the idle callback with its time-out, else runs from a 60 ms timer', () => {
    const idle = vi.fn(() => 7)
    window.requestIdleCallback = idle
    const cb = vi.fn()
    expect(scheduleIdle(cb)).toBe(7)
    expect(idle).toHaveBeenCalledWith(cb, { timeout: 800 })
    delete window.requestIdleCallback

    vi.useFakeTimers()
    scheduleIdle(cb)
    vi.advanceTimersByTime(59)
    expect(cb).not.toHaveBeenCalled()
    vi.advanceTimersByTime(1)
    expect(cb).toHaveBeenCalledTimes(1)
  })
})

describeListReads([
  ['workspace', 'market heatmap cells', { name: '恒生科技', change: 1 }, (l) => mergeHeatmapSections({}, { hk_stocks: l }).hk_stocks]
])
