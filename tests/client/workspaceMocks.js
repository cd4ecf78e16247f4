// Shared mocks of the workspace's component tests: the translator, the store, messages, the
// router and the confirmation dialog, each recording what the component did. The UI kit is
// registered as the start-up registers it, so the components' kit tags resolve.
import { vi } from 'vitest'
import './testKit'

export function translator (key, values) {
  return values ? key + ' ' + JSON.stringify(values) : key
}

export function makeMocks ({ userInfo = { id: 7, email: 'demo@orvanti.local' }, lang = 'en-US' } = {}) {
  const confirms = []
  return {
    $t: translator,
    $store: {
      getters: { lang, userInfo, isDarkTheme: false },
      state: { app: { theme: 'light', color: '' } },
      commit: vi.fn()
    },
    $message: { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() },
    $router: { push: vi.fn() },
    $confirm: vi.fn((options) => confirms.push(options)),
    confirms
  }
}

export function deferred () {
  let resolve, reject
  const promise = new Promise((res, rej) => { resolve = res; reject = rej })
  return { promise, resolve, reject }
}

export async function flush (times = 6) {
  for (let i = 0; i < times; i++) await Promise.resolve()
}
