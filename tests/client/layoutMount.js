// Small stand-ins for the store, translator and router the layout components run on.
import { vi } from 'vitest'
import Vue from 'vue'
import Vuex from 'vuex'
import Base from 'ant-design-vue/es/base'
import { createLocalVue, mount } from '@vue/test-utils'

// the kit's directives (portals of dialogs and drawers), installed globally as the client does
Vue.use(Base)

export function makeLocalVue () {
  const localVue = createLocalVue()
  localVue.use(Vuex)
  return localVue
}

export function makeStore (localVue, { app = {}, brand = {}, user = {}, actions = {} } = {}) {
  const commits = []
  const record = (name) => (state, value) => {
    commits.push([name, value])
    if (name === 'nav_theme') state.theme = value
    if (name === 'weak') state.weak = value
    if (name === 'multi_tab') state.multiTab = value
    if (name === 'is_mobile') state.isMobile = value
    if (name === 'sidebar_type') state.sideCollapsed = value
  }
  const store = new Vuex.Store({
    modules: {
      app: {
        state: () => ({ theme: 'light', weak: false, multiTab: false, lang: 'zh-CN', isMobile: false, layout: 'topmenu', ...app }),
        mutations: Object.fromEntries(['nav_theme', 'weak', 'multi_tab', 'is_mobile', 'sidebar_type'].map(n => [n, record(n)]))
      },
      brand: {
        state: () => ({ config: { app_name: 'Orvanti AI', market_enabled: true, logos: {}, contact: {}, social_accounts: [], legal: {}, ...brand } }),
        mutations: { SET_CONFIG: (state, c) => { state.config = c } }
      },
      user: {
        state: () => ({ token: '', name: '', avatar: '', ...user })
      },
      permission: { state: () => ({ addRouters: [] }) }
    },
    getters: {
      token: s => s.user.token,
      nickname: s => s.user.name,
      avatar: s => s.user.avatar,
      addRouters: s => s.permission.addRouters,
      brandConfig: s => s.brand.config,
      lang: s => s.app.lang
    },
    actions
  })
  store.commits = commits
  return store
}

export const t = (key, values) => (values ? `${key}:${JSON.stringify(values)}` : key)

export function routerMock (path = '/ai-asset-analysis', fullPath = path) {
  const pushes = []
  return {
    $route: { path, fullPath, query: {}, matched: [], meta: {} },
    $router: { push: (to) => { pushes.push(to); return Promise.resolve() } },
    pushes
  }
}

export const flush = () => new Promise(resolve => setTimeout(resolve, 0))

// Mounts a part of the frame on a store, translator and router of its own, router links as plain links.
export function mountFramePart (component, { store: storeOpts = {}, propsData = {}, path = '/ai-asset-analysis', stubs = {} } = {}) {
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

// What a test of a frame part leaves behind: mocks, storage, the page's nodes and classes.
export function resetPage () {
  vi.restoreAllMocks()
  localStorage.clear()
  document.body.innerHTML = ''
  document.body.className = ''
}
