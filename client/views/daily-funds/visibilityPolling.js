// Polling rules shared by the money-flow reads: the delay the service asks for, the retry after a
// failure, and the document's visibility.
import { secondsDelayMs } from '@/core/utils/serviceDelay'

export const FAILURE_RETRY_MS = 15000

// max(5, poll_after) seconds; a missing, zero or unreadable value counts as 30.
export function pollDelayMs (pollAfter, failed = false) {
  return failed ? FAILURE_RETRY_MS : secondsDelayMs(pollAfter, { least: 5, fallback: 30 })
}

export function documentHidden () {
  return typeof document !== 'undefined' && document.visibilityState === 'hidden'
}

// Calls `handler` on every visibility change of the document; returns the remover.
export function watchVisibility (handler) {
  if (typeof document === 'undefined') return () => {}
  document.addEventListener('visibilitychange', handler)
  return () => document.removeEventListener('visibilitychange', handler)
}
