// Test support of the pages' odd-reply sweeps in component tests. The service is answered at the
// `request` level from a table of replies; a page is mounted as the client starts it (the UI kit
// with its messages and dialogs, the shared helpers, the store, the catalogues) or by a sweep of
// its own; and the page is read as its user reads it: the text of the whole document (dialogs,
// drawers, messages and notifications included), the values and placeholders of its inputs, the
// titles of its elements and the titles of its tooltips and pop-overs, shown or not.
import Vue from 'vue'
import { vi, beforeEach, afterEach } from 'vitest'
import MockAdapter from 'axios-mock-adapter'
import { mount, createLocalVue } from '@vue/test-utils'
import message from 'ant-design-vue/es/message'
import notification from 'ant-design-vue/es/notification'
import request from '@/core/request'
import { kitProvide } from './testKit'
import { installUiKit } from '@/core/ui'
import { installSharedHelpers } from '@/core/utils/helpersPlugin'
import { i18n, setI18nLanguage } from '@/core/i18n'
import { createStore } from '@/core/store'
import { appStorage, ACCESS_TOKEN, USER_INFO } from '@/core/storage'
import { ODD_VALUES, screenText, stepLog, withEveryField } from './oddReplies'

// What the page said on the console while it was drawn as the client draws it: Vue's errors (a
// render or watcher that threw, which the built client logs too) and its warnings (a property of
// the wrong type: a value that reached a component without passing the model). Emptied by
// `clearPage`.
export const pageConsole = { errors: [], warnings: [] }

// The client's start-up, done at the first page drawn as the client draws it: a sweep that mounts
// its page itself keeps Vue's own reports on the console.
let clientStarted = false
function startClient () {
  if (clientStarted) return
  clientStarted = true
  installUiKit(Vue)
  installSharedHelpers(Vue)
  Vue.config.errorHandler = (error, vm, info) => {
    pageConsole.errors.push(`${info}: ${error && error.stack ? error.stack.split('\n').slice(0, 3).join(' | ') : error}`)
  }
  Vue.config.warnHandler = (msg, vm, trace) => {
    pageConsole.warnings.push(msg + (trace ? trace.split('\n').slice(0, 3).join(' ') : ''))
  }
}

const STATUS = Symbol('status')

// A reply answered with HTTP `status` instead of 200.
export function withStatus (status, body) {
  return { [STATUS]: status, body }
}

// Replies answered in turn, one a request, the last for every request after it.
export function inTurn (...replies) {
  let next = 0
  return () => replies[Math.min(next++, replies.length - 1)]
}

const served = []

// Answers every request of `routes` ([method, path or RegExp, reply or (config) => reply]) with
// HTTP 200 (or the status `withStatus` gives) and that reply; a reply that is an Error makes the
// request fail. Requests no route names are answered 404 and listed in `unmatched`, so a sweep
// knows it reached every read. Served until `clearPage`.
export function serveReplies (routes) {
  const mock = new MockAdapter(request)
  const unmatched = []
  const seen = []
  for (const [method, path, reply] of routes) {
    const on = mock['on' + method[0].toUpperCase() + method.slice(1).toLowerCase()]
    on.call(mock, path).reply((config) => {
      seen.push(config)
      const answer = typeof reply === 'function' ? reply(config) : reply
      if (answer instanceof Error) return Promise.reject(answer)
      const [status, body] = answer && answer[STATUS] ? [answer[STATUS], answer.body] : [200, answer]
      return [status, JSON.parse(JSON.stringify(body === undefined ? null : body))]
    })
  }
  mock.onAny().reply((config) => {
    unmatched.push((config.method || 'get').toUpperCase() + ' ' + config.url)
    return [404, { code: 404, msg: 'Not found' }]
  })
  served.push(mock)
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
  startClient()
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
  startClient()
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

// A page a sweep mounted itself, to be taken down by `clearPage` as those `mountAsClient` mounts.
export function onPage (wrapper) {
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

// Everything the user can read on the page: the document as `screenText` reads a page, with `root`
// (a mounted wrapper or component) lending its tooltips, and its own element when it was not
// attached to the document.
export function readableText (root) {
  const parts = [screenText(document.body)]
  const vm = root && (root.vm || root)
  if (vm && vm.$el && vm.$el.nodeType === 1 && !document.body.contains(vm.$el)) parts.push(screenText(vm.$el))
  if (vm && vm.$root) overlayTexts(vm.$root, parts)
  return parts.filter(Boolean).join('\n')
}

// The texts of the page drawn longer than `max` characters, as "class: length" of the element
// that holds each (its own text, its children's left out); [] when every one is cut to `max`. A
// page of long reply texts draws its names, labels and table lines cut, so that only prose (the
// elements `prose` names) may be longer.
export function textsLongerThan (max, { prose = [] } = {}) {
  const found = []
  for (const el of document.body.querySelectorAll('*')) {
    if (prose.length && el.closest(prose.join(', '))) continue
    const own = [...el.childNodes].filter((node) => node.nodeType === 3).map((node) => node.data).join('').trim()
    if (own.length > max) found.push(`${el.className || el.tagName.toLowerCase()}: ${own.length}`)
  }
  return found
}

// Lets promises and the given time pass on fake timers (or real time when none are faked).
async function settle (ms = 0) {
  for (let i = 0; i < 12; i++) {
    if (vi.isFakeTimers()) await vi.advanceTimersByTimeAsync(ms > 0 && i === 0 ? ms : 0)
    else await new Promise((resolve) => setTimeout(resolve, i === 0 ? ms : 0))
    await Vue.nextTick()
  }
}

// The record of a walk through the page of `root` (see `stepLog` in oddReplies.js): `look(step, ms)`
// lets `ms` pass and reads the page; `click(selector, step, ms)` clicks the first element of
// `selector` and looks, and tells whether there was one.
export function pageSteps (root) {
  const log = stepLog(async (ms = 0) => {
    await settle(ms)
    return readableText(root)
  })
  log.click = async (selector, step, ms) => {
    const el = document.querySelector(selector)
    if (!el) return false
    el.click()
    await log.look(step, ms)
    return true
  }
  return log
}

// What a sweep leaves on the page: the mounted pages, the served replies, the kit's messages and
// notifications, the dialogs' containers, storage.
export function clearPage () {
  while (mounted.length) mounted.pop().destroy()
  while (served.length) served.pop().restore()
  pageConsole.errors.length = 0
  pageConsole.warnings.length = 0
  message.destroy()
  notification.destroy()
  document.body.innerHTML = ''
  localStorage.clear()
  sessionStorage.clear()
}

// The frame of every case of a sweep file: before each, fake timers (from `now`, the date too
// unless `date` is false) unless `timers` is false, and with `consoleErrors` the console's errors
// caught; after each, the page cleared, the timers, spies and globals restored. `consoleErrors()`
// lists the first words of each error caught in the case.
export function sweepFrame ({ timers = true, date = true, now, consoleErrors = false } = {}) {
  let errors = null
  beforeEach(() => {
    if (timers) vi.useFakeTimers({ now, toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', ...(date ? ['Date'] : [])] })
    errors = consoleErrors ? vi.spyOn(console, 'error').mockImplementation(() => {}) : null
  })
  afterEach(() => {
    clearPage()
    vi.useRealTimers()
    vi.unstubAllGlobals()
    vi.restoreAllMocks()
  })
  return { consoleErrors: () => (errors ? errors.mock.calls.map((call) => String(call[0]).slice(0, 200)) : []) }
}
