import { describe, it, expect, vi, beforeEach } from 'vitest'
import Vue from 'vue'
import Vuex from 'vuex'
import { mount, createLocalVue } from '@vue/test-utils'

vi.mock('@/core/store', () => ({ default: {} }))

const { Initializer } = await import('@/core/initializer')
const { swallowResizeObserverLoop } = await import('@/core/utils/resizeObserverErrors')
const { appStorage } = await import('@/core/storage')
const { default: app } = await import('@/core/store/modules/app')
const { default: App } = await import('@/App.vue')
const { i18n } = await import('@/core/i18n')

Vue.use(Vuex)

function initializerStore () {
  const store = new Vuex.Store({
    modules: {
      app,
      user: { state: () => ({ token: '' }), mutations: { SET_TOKEN (s, t) { s.token = t } } }
    }
  })
  store.dispatched = []
  const dispatch = store.dispatch.bind(store)
  store.dispatch = (name, ...rest) => {
    store.dispatched.push([name, ...rest])
    return name === 'setLang' ? dispatch(name, ...rest) : Promise.reject(new Error('offline'))
  }
  return store
}

beforeEach(() => { localStorage.clear() })

describe('Initializer', () => {
  it('a first start stores the defaults of every layout key that has one, and no others', async () => {
    const store = initializerStore()
    Initializer(store)
    expect(appStorage.get('layout')).toBe('topmenu')
    expect(appStorage.get('fixed_header')).toBe(true)
    expect(appStorage.get('fixed_sidebar')).toBe(false)
    expect(appStorage.get('content_width')).toBe('Fluid')
    expect(appStorage.get('nav_theme')).toBe('light')
    expect(appStorage.get('weak')).toBe(false)
    expect(appStorage.get('color')).toBe('#13C2C2')
    expect(localStorage.getItem('auto_hide_header')).toBeNull()
    expect(localStorage.getItem('multi_tab')).toBeNull()
    expect(localStorage.getItem('sidebar_type')).toBeNull()
    expect(store.state.app.multiTab).toBeUndefined()
    expect(store.state.user.token).toBeNull()
    expect(store.dispatched.map((d) => d[0])).toEqual(['setLang', 'LoadBrandConfig', 'LoadBrokerMarketPolicy'])
    expect(store.dispatched[0][1]).toBe('zh-CN')
    await Promise.resolve()
    expect(appStorage.get('app_language')).toBe('zh-CN')
    expect(appStorage.get('lang')).toBe('zh-CN')
  })

  it.each([
    ['zh-tw', 'zh-CN'], ['ja-JP', 'zh-CN'], [42, 'zh-CN'], ['en-US', 'en-US']
  ])('a stored app_language %j starts in %s', (stored, expected) => {
    appStorage.set('app_language', stored)
    const store = initializerStore()
    Initializer(store)
    expect(store.dispatched[0][1]).toBe(expected)
    i18n.locale = 'zh-CN'
  })

  it.each([
    [{ token: 'abc' }, 'abc'], [{ value: 'v' }, 'v'], ['plain', 'plain'], [7, null]
  ])('a stored token %j becomes %j', (stored, expected) => {
    appStorage.set('Access-Token', stored)
    const store = initializerStore()
    Initializer(store)
    expect(store.state.user.token).toBe(expected)
  })

  it('stored choices survive a restart', () => {
    appStorage.set('multi_tab', true)
    appStorage.set('nav_theme', 'realdark')
    const store = initializerStore()
    Initializer(store)
    expect(store.state.app.multiTab).toBe(true)
    expect(store.state.app.theme).toBe('realdark')
  })
})

describe('error swallowing', () => {
  it.each([
    [{ message: 'ResizeObserver loop limit exceeded' }, true],
    [{ message: 'ResizeObserver loop completed with undelivered notifications.' }, true],
    [{ reason: new Error('ResizeObserver loop limit exceeded') }, true],
    [{ message: 'TypeError: x is undefined' }, false],
    [{ reason: 'plain text' }, false]
  ])('%j swallowed: %s', (fields, swallowed) => {
    const event = { ...fields, preventDefault: vi.fn(), stopImmediatePropagation: vi.fn() }
    const result = swallowResizeObserverLoop(event)
    expect(event.preventDefault).toHaveBeenCalledTimes(swallowed ? 1 : 0)
    expect(result).toBe(swallowed ? false : undefined)
  })
})

describe('root component', () => {
  function mountApp (theme, lang = 'zh-CN') {
    const localVue = createLocalVue()
    localVue.use(Vuex)
    const store = new Vuex.Store({
      state: { app: { theme } },
      getters: { lang: () => lang },
      mutations: { theme (s, t) { s.app.theme = t } }
    })
    return mount(App, {
      localVue,
      store,
      i18n,
      mocks: { $route: { meta: {} } },
      stubs: {
        'a-config-provider': { props: ['locale'], template: '<div class="cp"><slot /></div>' },
        'router-view': true
      }
    })
  }

  it('keeps exactly one of the body classes dark and light', async () => {
    const wrapper = mountApp('dark')
    expect(document.body.className).toBe('dark')
    for (const [theme, cls] of [['light', 'light'], ['realdark', 'dark'], ['anything', 'light']]) {
      wrapper.vm.$store.commit('theme', theme)
      await wrapper.vm.$nextTick()
      expect(document.body.classList.contains(cls)).toBe(true)
      expect(document.body.classList.contains(cls === 'dark' ? 'light' : 'dark')).toBe(false)
    }
    wrapper.destroy()
  })

  it('hands the UI kit the locale pack of the current language', () => {
    const en = mountApp('light', 'en-US')
    expect(en.findComponent({ name: 'App' }).vm.locale.locale).toBe('en')
    const zh = mountApp('light', 'zh-CN')
    expect(zh.vm.locale.locale).toBe('zh-cn')
    expect(zh.find('#app').exists()).toBe(true)
  })
})
