// Shared set-up of the money-flow page's component tests: the UI kit, a settable document
// visibility, and a way to let replies settle.
export { kitProvide } from './testKit'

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
