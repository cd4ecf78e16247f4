import { describe, it, expect, vi, afterEach } from 'vitest'
import WelcomeIntroModal from './WelcomeIntroModal.vue'
import { flush, mountFramePart, resetPage } from '@test/layoutMount'

afterEach(resetPage)

describe('WelcomeIntroModal', () => {
  it.each([
    ['/ai-asset-analysis', ['/stock-scanner']],
    ['/stock-scanner', []]
  ])('"view signals" on %s stores the dismissal, closes and navigates %j', (path, expected) => {
    const { w, pushes } = mountFramePart(WelcomeIntroModal, { path, propsData: { visible: false } })
    w.vm.handleViewSignals()
    expect(localStorage.getItem('orvanti_welcome_closing_scan_20261109_dismissed')).toBe('1')
    expect(w.emitted('close')).toHaveLength(1)
    expect(pushes).toEqual(expected)
    w.destroy()
  })

  it('closes even when storage refuses the write', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => { throw new Error('quota') })
    const { w } = mountFramePart(WelcomeIntroModal)
    w.vm.handleClose()
    expect(w.emitted('close')).toHaveLength(1)
    w.destroy()
  })

  it('shows the free-period block only while the brand offer is active', async () => {
    const offer = { active: true, starts_at: '2000-01-01T00:00:00Z', ends_at: '2999-01-01T00:00:00Z' }
    const { w, store } = mountFramePart(WelcomeIntroModal, { store: { brand: { free_access: offer } }, propsData: { visible: true } })
    await flush()
    expect(document.querySelector('.free-period')).not.toBeNull()
    store.commit('SET_CONFIG', { ...store.state.brand.config, free_access: { ...offer, active: false } })
    await w.vm.$nextTick()
    expect(document.querySelector('.free-period')).toBeNull()
    w.destroy()
  })
})
