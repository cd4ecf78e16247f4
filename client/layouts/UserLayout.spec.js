import { describe, it, expect, afterEach } from 'vitest'
import UserLayout from './UserLayout.vue'
import { mountFramePart, resetPage } from '@test/layoutMount'

afterEach(resetPage)

describe('UserLayout', () => {
  it('toggles the catalogue privacy text when the brand has no address or text', async () => {
    const { w } = mountFramePart(UserLayout)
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
    const text = mountFramePart(UserLayout, { store: { brand: { legal: { privacy_policy_text: 'Our policy' } } } })
    await text.w.find('.privacy-toggle').trigger('click')
    expect(text.w.find('.privacy-content').text()).toBe('Our policy')
    text.w.destroy()
    const url = mountFramePart(UserLayout, { store: { brand: { legal: { privacy_policy_url: 'https://p.example' } } } })
    const link = url.w.find('.privacy-link')
    expect(link.attributes('href')).toBe('https://p.example')
    expect(link.attributes('rel')).toBe('noopener noreferrer')
    await link.trigger('click')
    expect(url.w.find('.privacy-text').exists()).toBe(false)
    url.w.destroy()
  })

  it('keeps the light logo under a dark theme and shows the filing link only with a number', () => {
    const { w } = mountFramePart(UserLayout, { store: { app: { theme: 'dark' }, brand: { icp_filing_number: '京ICP备00000000号', logos: { dark: '/d.png' } } } })
    expect(w.find('img.logo').attributes('src')).not.toBe('/d.png')
    expect(w.find('.router-link').attributes('data-to')).toBe('/ai-asset-analysis')
    const filing = w.find('.filing-line a')
    expect(filing.text()).toBe('京ICP备00000000号')
    expect(filing.attributes('target')).toBe('_blank')
    w.destroy()
  })
})
