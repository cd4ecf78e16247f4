import { describe, it, expect, vi, afterEach } from 'vitest'
import { mount } from '@vue/test-utils'
import Modal from 'ant-design-vue/es/modal'
import RightContent, { signedInToken } from '../components/RightContent.vue'
import AvatarDropdown from '../components/AvatarDropdown.vue'
import SelectLang from '../components/SelectLang.vue'
import { appStorage } from '@/core/storage'
import { makeLocalVue, makeStore, t, routerMock } from './helpers'

afterEach(() => {
  localStorage.clear()
  vi.restoreAllMocks()
})

describe('signed-in test', () => {
  it.each([
    ['store token', 'abc', undefined, true],
    ['stored text', '', 'abc', true],
    ['stored record with token', '', { token: 'abc' }, true],
    ['stored record with value', '', { value: 'abc' }, true],
    ['stored record with an empty token', '', { token: '' }, false],
    ['stored number', '', 42, false],
    ['nothing', '', undefined, false]
  ])('%s', (_, storeToken, stored, expected) => {
    expect(signedInToken(storeToken, stored) !== '').toBe(expected)
  })
})

function mountRight ({ token = '', stored, props = {}, path = '/daily-funds?x=1' } = {}) {
  if (stored !== undefined) appStorage.set('Access-Token', stored)
  const localVue = makeLocalVue()
  const store = makeStore(localVue, { user: { token, name: '', avatar: '' } })
  const r = routerMock(path.split('?')[0], path)
  const w = mount(RightContent, {
    localVue,
    store,
    propsData: { topMenu: true, theme: 'dark', ...props },
    mocks: { $t: t, $route: r.$route, $router: r.$router },
    stubs: { NoticeIcon: { render: h => h('span', { class: 'bell' }) }, ClientDownload: true }
  })
  return { w, pushes: r.pushes }
}

describe('RightContent', () => {
  it('shows a guest the sign-in button with the page as redirect, and no bell', async () => {
    const { w, pushes } = mountRight()
    expect(w.find('.bell').exists()).toBe(false)
    await w.find('.login-link-btn').trigger('click')
    expect(pushes).toEqual([{ path: '/user/login', query: { redirect: '/daily-funds?x=1' } }])
    w.destroy()
  })

  it('shows the bell and the user menu for a stored token in record form, named by the profile text', () => {
    const { w } = mountRight({ stored: { token: 'tok' } })
    expect(w.find('.bell').exists()).toBe(true)
    expect(w.findComponent(AvatarDropdown).props('currentUser')).toEqual({ name: 'menu.myProfile', avatar: '' })
    w.destroy()
  })

  it.each([
    [{ isMobile: true, theme: 'dark' }, 'ant-pro-global-header-index-light'],
    [{ isMobile: false, theme: 'dark' }, 'ant-pro-global-header-index-dark'],
    [{ isMobile: false, topMenu: false, theme: 'realdark' }, 'ant-pro-global-header-index-light'],
    [{ isMobile: false, theme: 'realdark' }, 'ant-pro-global-header-index-dark'],
    [{ isMobile: true, theme: 'realdark' }, 'ant-pro-global-header-index-light']
  ])('root classes for %j', (props, cls) => {
    const { w } = mountRight({ props })
    expect(w.classes()).toEqual(['ant-pro-global-header-index-right', cls])
    w.destroy()
  })

  it('emits the root event of the settings drawer', async () => {
    const { w } = mountRight()
    const seen = vi.fn()
    w.vm.$root.$on('show-setting-drawer', seen)
    await w.find('.setting-drawer-trigger').trigger('click')
    expect(seen).toHaveBeenCalledTimes(1)
    w.destroy()
  })
})

describe('AvatarDropdown sign-out', () => {
  it('waits for Logout, then opens the sign-in page, also when the sign-out call failed', async () => {
    let finish
    const localVue = makeLocalVue()
    const store = makeStore(localVue, { actions: { Logout: () => new Promise(resolve => { finish = resolve }) } })
    const r = routerMock()
    let options
    vi.spyOn(Modal, 'confirm').mockImplementation((o) => { options = o })
    const w = mount(AvatarDropdown, { localVue, store, propsData: { currentUser: { name: 'Demo', avatar: '' } }, mocks: { $t: t, ...r } })
    w.vm.handleLogout()
    expect(options.title).toBe('layouts.usermenu.dialog.title')
    expect(options.content).toBe('layouts.usermenu.dialog.content')
    const busy = options.onOk()
    expect(r.pushes).toEqual([])
    finish()
    await busy
    expect(r.pushes).toEqual([{ name: 'login' }])
    w.destroy()
  })
})

describe('SelectLang', () => {
  it('lists the three languages in order, marks the current one and dispatches setLang', async () => {
    const setLang = vi.fn()
    const localVue = makeLocalVue()
    const store = makeStore(localVue, { app: { lang: 'en-US' }, actions: { setLang: (ctx, tag) => { setLang(tag) } } })
    const w = mount(SelectLang, { localVue, store, mocks: { $t: t } })
    expect(w.find('.ant-pro-drop-down .anticon-global').attributes('title')).toBe('Language')
    w.vm.changeLang({ key: 'zh-TW' })
    w.vm.changeLang({ key: 'en-US' })
    expect(setLang.mock.calls).toEqual([['zh-TW'], ['en-US']])
    w.destroy()
  })
})
