// Test support of the pages' odd-reply sweeps in component tests. A page is mounted as the
// client starts it (the UI kit with its messages and dialogs, the shared helpers, the store, the
// catalogues), the service is answered at the `request` level from a table of replies, and the
// page is read as its user reads it: the text of the whole document (dialogs, drawers, messages
// and notifications included), the values and placeholders of its inputs, the titles of its
// elements and the titles of its tooltips and pop-overs, shown or not.
import Vue from 'vue'
import MockAdapter from 'axios-mock-adapter'
import { mount, createLocalVue } from '@vue/test-utils'
import message from 'ant-design-vue/es/message'
import notification from 'ant-design-vue/es/notification'
import request from '@/core/request'
import { kitProvide } from '@/testKit'
import { installUiKit } from '@/core/ui'
import { installSharedHelpers } from '@/core/utils/helpersPlugin'
import { i18n, setI18nLanguage } from '@/core/i18n'
import { createStore } from '@/core/store'
import { appStorage, ACCESS_TOKEN, USER_INFO } from '@/core/storage'
import { ODD_VALUES, rawMarks, withEveryField } from '@/core/oddReplies'

installUiKit(Vue)
installSharedHelpers(Vue)

// What the page said on the console while it was drawn: Vue's errors (a render or watcher that
// threw, which the built client logs too) and its warnings (a property of the wrong type: a value
// that reached a component without passing the model). Emptied by `clearPage`.
export const pageConsole = { errors: [], warnings: [] }
Vue.config.errorHandler = (error, vm, info) => {
  pageConsole.errors.push(`${info}: ${error && error.stack ? error.stack.split('\n').slice(0, 3).join(' | ') : error}`)
}
Vue.config.warnHandler = (msg, vm, trace) => {
  pageConsole.warnings.push(msg + (trace ? trace.split('\n').slice(0, 3).join(' ') : ''))
}

// Answers every request of `routes` ([method, path or RegExp, reply or (config) => reply]) with
// HTTP 200 and that reply; a reply that is an Error makes the request fail. Requests no route
// names are answered 404 and listed in `unmatched`, so a sweep knows it reached every read.
export function serveReplies (routes) {
  const mock = new MockAdapter(request)
  const unmatched = []
  const seen = []
  for (const [method, path, reply] of routes) {
    const on = mock['on' + method[0].toUpperCase() + method.slice(1).toLowerCase()]
    on.call(mock, path).reply((config) => {
      seen.push(config)
      const body = typeof reply === 'function' ? reply(config) : reply
      if (body instanceof Error) return Promise.reject(body)
      return [200, JSON.parse(JSON.stringify(body === undefined ? null : body))]
    })
  }
  mock.onAny().reply((config) => {
    unmatched.push((config.method || 'get').toUpperCase() + ' ' + config.url)
    return [404, { code: 404, msg: 'Not found' }]
  })
  return { seen, unmatched, restore: () => mock.restore() }
}

// The sweep table of a page that reads several replies: [label, { name: reply }] for each odd
// value, every reply of `samples` ({ name: reply }) turned odd at once, each keeping the fields
// `keep` names for all replies plus those `keepOf[name]` names for its own.
export function oddReplySet (samples, { keep = [], keepOf = {} } = {}) {
  return ODD_VALUES.map(([label, value]) => {
    const replies = {}
    for (const [name, sample] of Object.entries(samples)) {
      replies[name] = withEveryField(sample, value, { keep: [...keep, ...(keepOf[name] || [])] })
    }
    return [label, replies]
  })
}

// A fresh store in the given language and theme; with `user`, a signed-in user whose login token
// and record are stored as the sign-in stores them.
export function sweepStore ({ lang = 'zh-CN', theme = 'light', user = null } = {}) {
  localStorage.clear()
  sessionStorage.clear()
  if (user) {
    appStorage.set(ACCESS_TOKEN, 'sweep-token')
    appStorage.set(USER_INFO, user)
  }
  const store = createStore()
  store.state.app.lang = lang
  store.state.app.theme = theme
  if (user) {
    store.commit('SET_TOKEN', 'sweep-token')
    store.commit('SET_INFO', user)
  }
  setI18nLanguage(lang)
  return store
}

const localVue = createLocalVue()
const mounted = []

// Mounts `component` attached to the page, on the client's translator and the given store.
export function mountAsClient (component, { store, propsData, stubs, provide, ...rest } = {}) {
  const wrapper = mount(component, {
    localVue,
    i18n,
    store: store || sweepStore(),
    propsData,
    stubs: { RouterLink: { props: ['to'], render (h) { return h('a', { class: 'router-link' }, this.$slots.default) } }, ...stubs },
    mocks: { $router: { push: () => Promise.resolve(), replace: () => Promise.resolve() }, $route: { path: '/ai-asset-analysis', fullPath: '/ai-asset-analysis', query: {}, meta: {}, matched: [] } },
    provide: { ...kitProvide(), ...provide },
    attachTo: document.body,
    ...rest
  })
  mounted.push(wrapper)
  return wrapper
}

const TITLED = new Set(['ATooltip', 'APopover', 'APopconfirm'])

function textOfProp (value) {
  return typeof value === 'string' || typeof value === 'number' ? String(value) : ''
}

// The titles and contents tooltips, pop-overs and pop-up confirmations would show when opened.
function overlayTexts (vm, out) {
  if (!vm) return out
  if (TITLED.has(vm.$options.name)) {
    out.push(textOfProp(vm.$props && vm.$props.title), textOfProp(vm.$props && vm.$props.content))
  }
  for (const child of vm.$children) overlayTexts(child, out)
  return out
}

// Everything the user can read on the page: `root` (a mounted wrapper or component) lends its
// tooltips; the document lends the rest.
export function shownText (root) {
  const parts = [document.title, document.body.textContent]
  for (const el of document.body.querySelectorAll('input, textarea')) parts.push(el.value, el.getAttribute('placeholder') || '')
  for (const el of document.body.querySelectorAll('[title], [alt], [aria-label]')) {
    parts.push(el.getAttribute('title') || '', el.getAttribute('alt') || '', el.getAttribute('aria-label') || '')
  }
  const vm = root && (root.vm || root)
  if (vm && vm.$root) overlayTexts(vm.$root, parts)
  return parts.filter(Boolean).join('\n')
}

// A record or list written into a template shows as "{}" or "[]" (Vue's text of it).
const TEMPLATE_MARKS = /(?:^|[^\w])(\{\s*\}|\[\s*\])/g

// The raw values a user would see on the page: the core's raw marks and a record or list written
// out as such.
export function rawValuesOn (root) {
  const text = shownText(root)
  const found = rawMarks(text)
  let m
  while ((m = TEMPLATE_MARKS.exec(text)) !== null) {
    found.push(`written record or list: …${text.slice(Math.max(0, m.index - 30), m.index + 40).replace(/\s+/g, ' ')}…`)
  }
  return found
}

// Lets promises and the given time pass on fake timers (or real time when none are faked).
export async function settle (vi, ms = 0) {
  for (let i = 0; i < 5; i++) {
    if (vi.isFakeTimers()) await vi.advanceTimersByTimeAsync(ms > 0 && i === 0 ? ms : 0)
    else await new Promise((resolve) => setTimeout(resolve, i === 0 ? ms : 0))
    await Vue.nextTick()
  }
}

// What a sweep leaves on the page: the mounted pages, the kit's messages and notifications, the
// dialogs' containers, storage.
export function clearPage () {
  while (mounted.length) mounted.pop().destroy()
  pageConsole.errors.length = 0
  pageConsole.warnings.length = 0
  message.destroy()
  notification.destroy()
  document.body.innerHTML = ''
  localStorage.clear()
  sessionStorage.clear()
}
