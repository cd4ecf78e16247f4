import { describe, it, expect, vi, afterEach } from 'vitest'
import { mount } from '@vue/test-utils'
import SettingDrawer from '../components/SettingDrawer.vue'
import UserLayout from '../UserLayout.vue'
import WelcomeIntroModal from '../components/WelcomeIntroModal.vue'
import ClientDownload, { qrLibrary } from '../components/ClientDownload.vue'
import { makeLocalVue, makeStore, t, routerMock, flush } from './helpers'

afterEach(() => {
  vi.restoreAllMocks()
  localStorage.clear()
  document.body.innerHTML = ''
  document.body.className = ''
})

function mountWith (component, { store: storeOpts = {}, propsData = {}, path = '/ai-asset-analysis', stubs = {} } = {}) {
  const localVue = makeLocalVue()
  const store = makeStore(localVue, storeOpts)
  const r = routerMock(path)
  const w = mount(component, {
    localVue, store, propsData, attachTo: document.body,
    mocks: { $t: t, ...r },
    stubs: { RouterLink: { props: ['to'], render (h) { return h('a', { class: 'router-link', attrs: { 'data-to': this.to } }, this.$slots.default) } }, RouterView: true, ...stubs }
  })
  return { w, store, pushes: r.pushes }
}

describe('SettingDrawer', () => {
  it('puts the check mark on the light tile for realdark and emits the dark style', async () => {
    const { w } = mountWith(SettingDrawer, { propsData: { settings: { theme: 'realdark' } } })
    w.vm.showDrawer()
    await w.vm.$nextTick()
    const tile = (style) => document.querySelector(`.setting-drawer-style-tile[data-style="${style}"]`)
    expect(tile('light').querySelector('.setting-drawer-index-selectIcon')).not.toBeNull()
    expect(tile('dark').querySelector('.setting-drawer-index-selectIcon')).toBeNull()
    tile('dark').click()
    expect(w.emitted('change')).toEqual([[{ type: 'theme', value: 'dark' }]])
    w.destroy()
  })

  it('applies a stored weak-colour choice when mounted, and toggles it', () => {
    const app = document.createElement('div')
    app.id = 'app'
    document.body.appendChild(app)
    const { w } = mountWith(SettingDrawer, { propsData: { settings: { colorWeak: true } } })
    expect(app.classList.contains('colorWeak')).toBe(true)
    w.vm.onColorWeak(false)
    expect(app.classList.contains('colorWeak')).toBe(false)
    expect(w.emitted('change')).toEqual([[{ type: 'colorWeak', value: false }]])
    w.vm.onMultiTab(true)
    expect(w.emitted('change')[1]).toEqual([{ type: 'multiTab', value: true }])
    w.destroy()
  })

  it('lists the social accounts without the two QR platforms, with their icons', async () => {
    const social = [
      { name: 'Douyin', url: 'https://d.example', icon: 'douyin' },
      { name: 'GitHub', url: 'https://g.example', icon: 'github' },
      { name: 'Home', url: 'https://h.example', icon: 'mastodon' }
    ]
    const { w } = mountWith(SettingDrawer, { store: { brand: { social_accounts: social, contact: { email: 'a@b.c', support_url: '', live_chat_url: 'https://chat.example', feature_request_url: '' } } } })
    w.vm.showDrawer()
    await w.vm.$nextTick()
    const links = [...document.querySelectorAll('.social-link-item')]
    expect(links.map(a => a.title)).toEqual(['GitHub', 'Home'])
    expect(links[0].querySelector('.anticon-github')).not.toBeNull()
    expect(links[1].querySelector('.anticon-link')).not.toBeNull()
    expect(links[0].rel).toBe('noopener noreferrer')
    expect(document.querySelectorAll('.social-qr-item')).toHaveLength(2)
    expect([...document.querySelectorAll('.contact-item a')].map(a => a.textContent.trim())).toEqual(['a@b.c', '在线客服'])
    w.destroy()
  })
})

describe('UserLayout', () => {
  it('toggles the catalogue privacy text when the brand has no address or text', async () => {
    const { w } = mountWith(UserLayout)
    expect(document.body.classList.contains('userLayout')).toBe(true)
    const toggle = w.find('.privacy-toggle')
    expect(toggle.text()).toBe('user.login.privacy.view')
    await toggle.trigger('click')
    expect(w.find('.privacy-text .privacy-title').text()).toBe('user.login.privacy.title')
    expect(w.find('.privacy-content').text()).toBe('user.login.privacy.content')
    expect(w.find('.privacy-toggle').text()).toBe('user.login.privacy.collapse')
    await w.find('.privacy-toggle').trigger('click')
    expect(w.find('.privacy-text').exists()).toBe(false)
    w.destroy()
    expect(document.body.classList.contains('userLayout')).toBe(false)
  })

  it('shows the brand text, or only a link when the brand names an address', async () => {
    const text = mountWith(UserLayout, { store: { brand: { legal: { privacy_policy_text: 'Our policy' } } } })
    await text.w.find('.privacy-toggle').trigger('click')
    expect(text.w.find('.privacy-content').text()).toBe('Our policy')
    text.w.destroy()
    const url = mountWith(UserLayout, { store: { brand: { legal: { privacy_policy_url: 'https://p.example' } } } })
    const link = url.w.find('.privacy-link')
    expect(link.attributes('href')).toBe('https://p.example')
    expect(link.attributes('rel')).toBe('noopener noreferrer')
    await link.trigger('click')
    expect(url.w.find('.privacy-text').exists()).toBe(false)
    url.w.destroy()
  })

  it('keeps the light logo under a dark theme and shows the filing link only with a number', () => {
    const { w } = mountWith(UserLayout, { store: { app: { theme: 'dark' }, brand: { icp_filing_number: '京ICP备00000000号', logos: { dark: '/d.png' } } } })
    expect(w.find('img.logo').attributes('src')).not.toBe('/d.png')
    expect(w.find('.router-link').attributes('data-to')).toBe('/ai-asset-analysis')
    const filing = w.find('.filing-line a')
    expect(filing.text()).toBe('京ICP备00000000号')
    expect(filing.attributes('target')).toBe('_blank')
    w.destroy()
  })
})

describe('WelcomeIntroModal', () => {
  it.each([
    ['/ai-asset-analysis', ['/stock-scanner']],
    ['/stock-scanner', []]
  ])('"view signals" on %s stores the dismissal, closes and navigates %j', (path, expected) => {
    const { w, pushes } = mountWith(WelcomeIntroModal, { path, propsData: { visible: false } })
    w.vm.handleViewSignals()
    expect(localStorage.getItem('orvanti_welcome_closing_scan_20261109_dismissed')).toBe('1')
    expect(w.emitted('close')).toHaveLength(1)
    expect(pushes).toEqual(expected)
    w.destroy()
  })

  it('closes even when storage refuses the write', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => { throw new Error('quota') })
    const { w } = mountWith(WelcomeIntroModal)
    w.vm.handleClose()
    expect(w.emitted('close')).toHaveLength(1)
    w.destroy()
  })

  it('shows the free-period block only while the brand offer is active', async () => {
    const offer = { active: true, starts_at: '2000-01-01T00:00:00Z', ends_at: '2999-01-01T00:00:00Z' }
    const { w, store } = mountWith(WelcomeIntroModal, { store: { brand: { free_access: offer } }, propsData: { visible: true } })
    await flush()
    expect(document.querySelector('.free-period')).not.toBeNull()
    store.commit('SET_CONFIG', { ...store.state.brand.config, free_access: { ...offer, active: false } })
    await w.vm.$nextTick()
    expect(document.querySelector('.free-period')).toBeNull()
    w.destroy()
  })
})

describe('ClientDownload', () => {
  it('in a plain browser offers both cards and draws the QR code once', async () => {
    const toDataURL = vi.fn().mockResolvedValue('data:image/png;base64,AAAA')
    vi.spyOn(qrLibrary, 'load').mockResolvedValue({ toDataURL })
    const { w } = mountWith(ClientDownload)
    expect(w.find('.client-download-trigger').attributes('title')).toBe('clientDownload.entry')
    expect(w.find('.anticon-download').exists()).toBe(true)
    w.vm.openDownloads()
    await flush()
    await w.vm.$nextTick()
    const windows = document.querySelector('.windows-download-card a.ant-btn')
    expect(windows.getAttribute('href')).toMatch(/\/Orvanti_3\.0\.19_x64-setup\.exe$/)
    expect([windows.getAttribute('target'), windows.getAttribute('rel')]).toEqual(['_blank', 'noopener noreferrer'])
    expect(document.querySelector('.client-download-qr img').getAttribute('src')).toBe('data:image/png;base64,AAAA')
    expect(toDataURL).toHaveBeenCalledWith(expect.stringMatching(/\/app-release\.apk$/), { width: 240, margin: 4, errorCorrectionLevel: 'M' })
    w.vm.visible = false
    w.vm.openDownloads()
    await flush()
    expect(toDataURL).toHaveBeenCalledTimes(1)
    w.destroy()
  })

  it('shows the error block with a retry after a failed drawing', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const load = vi.spyOn(qrLibrary, 'load').mockRejectedValueOnce(new Error('offline'))
    const { w } = mountWith(ClientDownload)
    w.vm.openDownloads()
    await flush()
    await w.vm.$nextTick()
    const error = document.querySelector('.client-download-qr-error')
    expect(error.getAttribute('role')).toBe('alert')
    expect(console.error.mock.calls[0][0]).toBe('Android download QR code generation failed:')
    load.mockResolvedValue({ toDataURL: () => Promise.resolve('data:image/png;base64,BBBB') })
    error.querySelector('button').click()
    await flush()
    await w.vm.$nextTick()
    expect(document.querySelector('.client-download-qr img')).not.toBeNull()
    w.destroy()
  })

  it('in the desktop shell offers the Android card only, with a QR icon', async () => {
    Object.defineProperty(window, '__ORVANTI_DESKTOP__', { value: true, configurable: true })
    try {
      vi.spyOn(qrLibrary, 'load').mockResolvedValue({ toDataURL: () => Promise.resolve('data:,') })
      const { w } = mountWith(ClientDownload)
      expect(w.find('.client-download-trigger').attributes('title')).toBe('clientDownload.androidEntry')
      expect(w.find('.anticon-qrcode').exists()).toBe(true)
      w.vm.openDownloads()
      await flush()
      expect(document.querySelector('.windows-download-card')).toBeNull()
      expect(document.querySelector('.client-download-cards').classList.contains('android-only')).toBe(true)
      w.destroy()
    } finally {
      delete window.__ORVANTI_DESKTOP__
    }
  })
})
