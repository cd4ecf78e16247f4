import { describe, it, expect, vi, afterEach } from 'vitest'
import { mount } from '@vue/test-utils'
import RightContent, { signedInToken } from './RightContent.vue'
import AvatarDropdown from './AvatarDropdown.vue'
import { appStorage } from '@/core/storage'
import { makeLocalVue, makeStore, t, routerMock } from '@test/layoutMount'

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
