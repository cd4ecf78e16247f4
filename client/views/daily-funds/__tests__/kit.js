// Shared set-up of the money-flow page's component tests: the UI kit registered as the start-up
// registers it, a settable document visibility, and a way to let replies settle.
import Vue from 'vue'
import { uiComponents } from '@/core/ui'
import { ConfigConsumerProps } from 'ant-design-vue/es/config-provider/configConsumerProps'
import renderEmpty from 'ant-design-vue/es/config-provider/renderEmpty'

for (const component of uiComponents) Vue.use(component)

// What the root's configuration provider gives the kit in the client; the kit's own fallback
// loses its empty-table renderer to an import cycle when its modules are loaded one by one.
export function kitProvide () {
  return { configProvider: { ...ConfigConsumerProps, renderEmpty } }
}

let hidden = false
Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') })
Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden })

export function setHidden (value) {
  hidden = value
  document.dispatchEvent(new Event('visibilitychange'))
}

export function resetVisibility () {
  hidden = false
}

export async function settle (times = 8) {
  for (let i = 0; i < times; i++) await Promise.resolve()
}

export function deferred () {
  let resolve, reject
  const promise = new Promise((res, rej) => { resolve = res; reject = rej })
  return { promise, resolve, reject }
}
