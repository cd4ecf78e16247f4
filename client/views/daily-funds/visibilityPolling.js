// Polling rules shared by the China-market reads: the delay the service asks for, the retry
// after a failure, and the document's visibility.
export const FAILURE_RETRY_MS = 15000
const DEFAULT_POLL_S = 30
const MIN_POLL_S = 5

// max(5, poll_after) seconds; a missing, zero or unreadable value counts as 30.
export function pollDelayMs (pollAfter, failed = false) {
  if (failed) return FAILURE_RETRY_MS
  const n = Number(pollAfter)
  const seconds = pollAfter === null || pollAfter === undefined || pollAfter === '' || !Number.isFinite(n) || n === 0 ? DEFAULT_POLL_S : n
  return Math.max(MIN_POLL_S, seconds) * 1000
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
