// "ResizeObserver loop" errors are harmless notices of the browser's layout loop: swallowed so
// they never reach the console; every other error keeps its normal report.
export function messageOfErrorEvent (event) {
  const reason = event && event.reason
  if (reason && typeof reason.message === 'string' && reason.message) return reason.message
  if (event && typeof event.message === 'string') return event.message
  return ''
}

export function swallowResizeObserverLoop (event) {
  if (!messageOfErrorEvent(event).includes('ResizeObserver loop')) return undefined
  event.preventDefault()
  event.stopImmediatePropagation()
  return false
}

export function installResizeObserverErrorFilter (target = window) {
  target.addEventListener('error', swallowResizeObserverLoop, true)
  target.addEventListener('unhandledrejection', swallowResizeObserverLoop, true)
}
