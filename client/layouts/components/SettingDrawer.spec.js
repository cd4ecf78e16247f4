import { describe, it, expect, afterEach } from 'vitest'
import SettingDrawer from './SettingDrawer.vue'
import { mountFramePart, resetPage } from '@test/layoutMount'

afterEach(resetPage)

describe('SettingDrawer', () => {
  it('puts the check mark on the light tile for realdark and emits the dark style', async () => {
    const { w } = mountFramePart(SettingDrawer, { propsData: { settings: { theme: 'realdark' } } })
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
    const { w } = mountFramePart(SettingDrawer, { propsData: { settings: { colorWeak: true } } })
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
    const { w } = mountFramePart(SettingDrawer, { store: { brand: { social_accounts: social, contact: { email: 'a@b.c', support_url: '', live_chat_url: 'https://chat.example', feature_request_url: '' } } } })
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
