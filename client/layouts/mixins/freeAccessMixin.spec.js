import { describe, it, expect, vi, afterEach } from 'vitest'
import { mount } from '@vue/test-utils'
import { isFreeAccessActive, freeAccessMixin } from './freeAccessMixin'
import { makeLocalVue, makeStore } from '../testHelpers'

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

describe('freeAccessMixin', () => {
  afterEach(() => { vi.useRealTimers() })

  const endingOffer = { active: true, starts_at: start, ends_at: end }

  // a bare host of the mixin over a store whose brand configuration carries `brandOffer`
  function host (brandOffer, extra = {}) {
    const localVue = makeLocalVue()
    const store = makeStore(localVue, { brand: { free_access: brandOffer } })
    return mount({
      mixins: [freeAccessMixin],
      render: h => h('div'),
      ...extra
    }, { localVue, store })
  }

  it('takes the host entitlements first, even an inactive offer, then quota, then the brand', async () => {
    const offer = { active: true, starts_at: '2000-01-01T00:00:00Z', ends_at: '2999-01-01T00:00:00Z' }
    const w = host(offer, { data: () => ({ entitlements: null, quota: null }) })
    expect(w.vm.freeAccessActive).toBe(true)
    w.setData({ quota: { free_access: { ...offer, active: false } } })
    await w.vm.$nextTick()
    expect(w.vm.freeAccessActive).toBe(false)
    w.setData({ entitlements: { free_access: offer } })
    await w.vm.$nextTick()
    expect(w.vm.freeAccessActive).toBe(true)
    w.destroy()
  })

  it('reloads the host once when the offer ends, at the next tick or window focus', async () => {
    vi.useFakeTimers()
    vi.setSystemTime(at(end) - 10000)
    const loadEntitlements = vi.fn()
    const fetchStatus = vi.fn()
    const w = host(endingOffer, { data: () => ({ entitlements: null }), methods: { loadEntitlements, fetchStatus } })
    expect(w.vm.freeAccessActive).toBe(true)
    vi.setSystemTime(at(end) + 1)
    window.dispatchEvent(new Event('focus'))
    await w.vm.$nextTick()
    expect(w.vm.freeAccessActive).toBe(false)
    expect(loadEntitlements).toHaveBeenCalledTimes(1)
    expect(fetchStatus).toHaveBeenCalledTimes(1)
    // the reload answers with an inactive offer: no further reload
    w.setData({ entitlements: { free_access: { active: false } } })
    vi.advanceTimersByTime(30000)
    await w.vm.$nextTick()
    expect(loadEntitlements).toHaveBeenCalledTimes(1)
    w.destroy()
  })

  it('notices the end at the 30 s tick and stops the clock on destroy', async () => {
    vi.useFakeTimers()
    vi.setSystemTime(at(end) - 1000)
    const fetchStatus = vi.fn()
    const w = host(endingOffer, { methods: { fetchStatus } })
    vi.advanceTimersByTime(29999)
    await w.vm.$nextTick()
    expect(w.vm.freeAccessActive).toBe(true)
    vi.advanceTimersByTime(1)
    await w.vm.$nextTick()
    expect(fetchStatus).toHaveBeenCalledTimes(1)
    w.destroy()
    expect(vi.getTimerCount()).toBe(0)
  })
})
