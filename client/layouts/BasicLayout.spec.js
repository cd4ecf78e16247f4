import { describe, it, expect, vi, afterEach } from 'vitest'
import { mount } from '@vue/test-utils'
import BasicLayout, { menuRecords } from './BasicLayout.vue'
import { constantRoutes } from '@/core/router/routes'
import { makeLocalVue, makeStore, t } from '@test/layoutMount'

const DISMISS = 'orvanti_welcome_closing_scan_20261109_dismissed'

// The pro layout drawn as its page area only, with the settings it was handed.
const ProLayoutStub = {
  name: 'ProLayout',
  functional: true,
  render: (h, ctx) => {
    const slots = ctx.slots()
    return h('div', { class: 'pro-stub', attrs: { 'data-theme': ctx.props.theme } }, [
      h('header', slots.menuHeaderRender),
      h('footer', slots.footerRender),
      ...(ctx.children || [])
    ])
  }
}

function mountLayout ({ path = '/daily-funds', store: storeOpts = {} } = {}) {
  const localVue = makeLocalVue()
  const store = makeStore(localVue, storeOpts)
  const route = { path, fullPath: path, query: {}, matched: [], meta: {} }
  const w = mount(BasicLayout, {
    localVue,
    store,
    mocks: { $t: t, $route: route, $router: { push: () => Promise.resolve() } },
    stubs: { ProLayout: ProLayoutStub, RouterView: { render: h => h('div', { class: 'page' }) }, RightContent: true, WelcomeIntroModal: true }
  })
  return { w, store, route }
}

afterEach(() => {
  vi.useRealTimers()
  localStorage.clear()
  document.body.className = ''
})

describe('menu records', () => {
  const paths = (list) => list.map(r => r.path)
  it.each([
    [true, 7],
    [1, 7],
    [false, 6],
    [0, 6],
    ['', 6],
    [null, 6]
  ])('market_enabled %s gives %s entries', (value, count) => {
    const list = menuRecords([], constantRoutes, { market_enabled: value })
    expect(list).toHaveLength(count)
    expect(paths(list).includes('/billing')).toBe(count === 7)
  })

  it('prefers a "/" record added at run time when it has children', () => {
    const added = [{ path: '/', children: [{ path: '/x' }] }]
    expect(paths(menuRecords(added, constantRoutes, { market_enabled: true }))).toEqual(['/x'])
    expect(menuRecords([{ path: '/', children: [] }], constantRoutes, { market_enabled: true })).toHaveLength(7)
  })

  it('drops billing when the brand configuration arrives late with the market off', async () => {
    const { w, store } = mountLayout()
    expect(w.vm.menus).toHaveLength(7)
    store.commit('SET_CONFIG', { ...store.state.brand.config, market_enabled: false })
    await w.vm.$nextTick()
    expect(paths(w.vm.menus)).not.toContain('/billing')
    w.destroy()
  })
})

describe('theme and logos', () => {
  it('marks the body and wrapper for realdark and shows the built-in dark logo', async () => {
    const { w, store } = mountLayout({ store: { app: { theme: 'realdark' } } })
    expect(document.body.classList.contains('dark')).toBe(true)
    expect(document.body.classList.contains('light')).toBe(false)
    expect(w.classes()).toEqual(expect.arrayContaining(['basic-layout-wrapper', 'realdark']))
    expect(w.vm.currentLogo).toMatch(/logo_dark/)
    store.commit('nav_theme', 'light')
    await w.vm.$nextTick()
    expect(document.body.className).toBe('light')
    expect(w.vm.currentLogo).not.toMatch(/logo_dark/)
    w.destroy()
  })

  it.each([['light', 'light'], ['dark', 'dark'], ['realdark', 'dark']])('hands the menus theme %s as %s', async (theme, kit) => {
    const { w } = mountLayout({ store: { app: { theme } } })
    expect(w.find('.pro-stub').attributes('data-theme')).toBe(kit)
    expect(w.vm.settings.theme).toBe(theme)
    w.destroy()
  })

  it('uses the brand logos when set', () => {
    const { w } = mountLayout({ store: { brand: { logos: { light: '/l.png', dark: '/d.png', collapsed: '/c.png' } } } })
    expect(w.vm.currentLogo).toBe('/l.png')
    expect(w.vm.collapsedLogo).toBe('/c.png')
    w.destroy()
  })
})

describe('logo and footer', () => {
  it('links the filing number to the lookup site in a new window, and leaves the bar empty without one', async () => {
    const { w, store } = mountLayout({ store: { brand: { icp_filing_number: '沪ICP备12345678号' } } })
    const link = w.find('footer .icp-footer a')
    expect(link.element.textContent).toBe(' 沪ICP备12345678号 ')
    expect(link.attributes('target')).toBe('_blank')
    expect(link.attributes('rel')).toBe('noopener noreferrer')
    expect(link.attributes('href')).toMatch(/^https:\/\//)
    store.commit('SET_CONFIG', { ...store.state.brand.config, icp_filing_number: '' })
    await w.vm.$nextTick()
    expect(w.find('footer').text()).toBe('')
    w.destroy()
  })

  it('shows the collapsed logo while the menu is collapsed, with the brand name as its text', async () => {
    const { w } = mountLayout({ store: { brand: { app_name: 'Brand X' } } })
    expect(w.find('header .sidebar-logo-wrapper img').classes()).toEqual(['sidebar-logo'])
    w.vm.handleCollapse(true)
    await w.vm.$nextTick()
    expect(w.find('header .sidebar-logo-wrapper').classes()).toContain('sidebar-logo-wrapper--collapsed')
    const img = w.find('header img')
    expect(img.classes()).toEqual(['sidebar-logo', 'sidebar-logo--collapsed'])
    expect(img.attributes('alt')).toBe('Brand X')
    w.destroy()
  })
})

describe('narrow arrangement and settings', () => {
  it('switches at screen-xs and commits the mobile flag', async () => {
    const { w, store } = mountLayout()
    w.vm.handleMediaQuery({ 'screen-xs': true })
    await w.vm.$nextTick()
    expect(w.vm.isMobile).toBe(true)
    expect(w.vm.collapsed).toBe(false)
    w.vm.handleCollapse(true)
    w.vm.handleMediaQuery({ 'screen-sm': true, 'screen-xs': false })
    await w.vm.$nextTick()
    expect(w.vm.isMobile).toBe(false)
    expect(w.vm.collapsed).toBe(false)
    expect(store.commits.filter(c => c[0] === 'is_mobile')).toEqual([['is_mobile', true], ['is_mobile', false]])
    w.destroy()
  })

  it('commits the drawer changes under the mutations named after their storage keys', () => {
    const { w, store } = mountLayout()
    w.vm.handleSettingChange({ type: 'theme', value: 'dark' })
    w.vm.handleSettingChange({ type: 'colorWeak', value: true })
    w.vm.handleSettingChange({ type: 'multiTab', value: true })
    expect(store.commits).toEqual([['nav_theme', 'dark'], ['weak', true], ['multi_tab', true]])
    expect(w.vm.settings).toMatchObject({ theme: 'dark', colorWeak: true, multiTab: true, layout: 'topmenu', contentWidth: 'Fluid', fixedHeader: true })
    w.destroy()
  })

  it('opens the drawer on the root event until destroyed, and re-creates the page on refresh', async () => {
    const { w } = mountLayout()
    w.vm.$root.$emit('show-setting-drawer')
    expect(w.vm.$refs.settingDrawer.visible).toBe(true)
    w.vm.refreshPage()
    w.vm.refreshPage()
    expect(w.vm.refreshKey).toBe(2)
    w.destroy()
    expect(w.vm.$root._events['show-setting-drawer'] || []).toHaveLength(0)
  })
})

describe('welcome dialog check', () => {
  it('opens 400 ms after mount on the start page', async () => {
    vi.useFakeTimers()
    const { w } = mountLayout({ path: '/ai-asset-analysis' })
    await w.vm.$nextTick()
    vi.advanceTimersByTime(399)
    expect(w.vm.showWelcomeIntro).toBe(false)
    vi.advanceTimersByTime(1)
    expect(w.vm.showWelcomeIntro).toBe(true)
    w.destroy()
  })

  it('does not open when the user leaves within 400 ms', async () => {
    vi.useFakeTimers()
    const { w, route } = mountLayout({ path: '/ai-asset-analysis' })
    await w.vm.$nextTick()
    route.path = '/daily-funds'
    w.vm.maybeShowWelcomeIntro()
    vi.advanceTimersByTime(1000)
    expect(w.vm.showWelcomeIntro).toBe(false)
    w.destroy()
  })

  it.each([
    ['1', false],
    ['', true]
  ])('a stored dismissal of %j opens it: %s', async (stored, opens) => {
    vi.useFakeTimers()
    localStorage.setItem(DISMISS, stored)
    const { w } = mountLayout({ path: '/stock-scanner' })
    await w.vm.$nextTick()
    vi.advanceTimersByTime(400)
    expect(w.vm.showWelcomeIntro).toBe(opens)
    w.destroy()
  })

  it('checks again when the brand\'s free access starts, and stops its clock on destroy', async () => {
    vi.useFakeTimers()
    localStorage.setItem(DISMISS, '1')
    const { w, store } = mountLayout({ path: '/ai-asset-analysis' })
    await w.vm.$nextTick()
    vi.advanceTimersByTime(400)
    expect(w.vm.showWelcomeIntro).toBe(false)
    localStorage.removeItem(DISMISS)
    const now = Date.now()
    const offer = { active: true, starts_at: new Date(now - 1000).toISOString(), ends_at: new Date(now + 3600000).toISOString() }
    store.commit('SET_CONFIG', { ...store.state.brand.config, free_access: offer })
    await w.vm.$nextTick()
    vi.advanceTimersByTime(400)
    expect(w.vm.showWelcomeIntro).toBe(true)
    w.destroy()
    expect(vi.getTimerCount()).toBe(0)
  })

  it('cancels the pending opening on destroy', async () => {
    vi.useFakeTimers()
    const { w } = mountLayout({ path: '/ai-asset-analysis' })
    await w.vm.$nextTick()
    w.destroy()
    expect(vi.getTimerCount()).toBe(0)
  })
})
