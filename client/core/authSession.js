// What an unauthorised reply does: forget the stored login, and outside the quiet cases tell
// the user once and go to the sign-in page, however many replies fail together.
import notification from 'ant-design-vue/es/notification'
import 'ant-design-vue/es/notification/style'
import { clearAuthStorage } from './storage'
import { isPlainRecord } from './utils/valueShape'
import { finiteNumber } from './utils/numberReads'
import { LOGIN_PATH, guestHomePath } from './router/paths'

export { clearAuthStorage }

export const PUBLIC_PATHS = ['/ai-asset-analysis', '/daily-funds', '/event-driven', '/domestic-futures', '/stock-scanner']
const QUIET_GET_PATHS = ['/api/market/watchlist/get', '/api/market/watchlist/prices', '/api/portfolio/']
export const USER_INFO_PATH = '/api/auth/info'

// The translator is handed in by start-up (it builds on the store and the language modules,
// which must not be pulled in here); until then the fallback literals are shown.
let translator = null

export function setTranslator (t) {
  translator = t
}

export function translateOr (key, fallback) {
  try {
    if (!translator) return fallback
    const text = typeof translator === 'function' ? translator(key) : translator.t(key)
    return typeof text === 'string' && text !== '' && text !== key ? text : fallback
  } catch (e) {
    return fallback
  }
}

// The location the rules look at: the route in the hash, else the page's path.
function currentLocation () {
  const hash = window.location.hash || ''
  return hash !== '' ? hash.replace(/^#/, '') : (window.location.pathname || '')
}

// The route's path without its query. The path is compared, not the whole location, so a
// protected route whose query happens to hold "/daily-funds" is not taken for a public page.
export function currentRoutePathOnly () {
  return currentLocation().split('?')[0]
}

function pathIs (path, target) {
  return path === target || path.startsWith(target + '/')
}

export function isPublicPage () {
  const path = currentRoutePathOnly()
  return PUBLIC_PATHS.some((p) => pathIs(path, p))
}

export function isLoginPage () {
  return pathIs(currentRoutePathOnly(), LOGIN_PATH)
}

// The route with its query, as the sign-in page gets it back in `redirect`.
export function currentRoutePath () {
  const hash = window.location.hash || ''
  return hash !== '' ? hash.slice(1) : guestHomePath
}

export function isQuietUnauthorized (reqUrl, method) {
  if (!isPublicPage()) return false
  const url = String(reqUrl || '')
  if (url.includes(USER_INFO_PATH)) return true
  if (String(method || 'GET').toUpperCase() !== 'GET') return false
  return QUIET_GET_PATHS.some((p) => url.includes(p))
}

// A reply body with `result.isLogin` true is exempt from the session-end road.
export function isLoginExempt (body) {
  return isPlainRecord(body) && isPlainRecord(body.result) && body.result.isLogin === true
}

export function isUnauthorizedError (error) {
  const response = error && error.response
  if (!response) return false
  if (response.status === 401) return true
  const body = response.data
  return isPlainRecord(body) && finiteNumber(body.code) === 401 && !isLoginExempt(body)
}

let redirectPending = false

export function redirectToLogin (description) {
  if (isLoginPage()) {
    clearAuthStorage()
    return
  }
  if (redirectPending) return
  redirectPending = true
  clearAuthStorage()
  try {
    notification.error({
      message: translateOr('request.unauthorizedTitle', 'Unauthorized'),
      // the service's own words only when they are words: a reply's `msg` can hold any value
      description: (typeof description === 'string' && description) || translateOr('request.unauthorizedDesc', 'Token invalid or expired, please login again.')
    })
  } catch (e) {
    // a notification that cannot be drawn must not keep the user from the sign-in page
  }
  window.addEventListener('hashchange', () => { redirectPending = false }, { once: true })
  window.location.hash = LOGIN_PATH + '?redirect=' + encodeURIComponent(currentRoutePath())
}

export function handleUnauthorized ({ description, force = false, reqUrl, method } = {}) {
  if (!force && isQuietUnauthorized(reqUrl, method)) {
    clearAuthStorage()
    return
  }
  redirectToLogin(description)
}

// The request layer's entry for every 401 that is not exempted by `result.isLogin`.
export function handleUnauthorizedReply ({ reqUrl, method, description } = {}) {
  const url = String(reqUrl || '')
  // on the sign-in page only the user-info read forgets the login; every other 401 is ignored there
  if (isLoginPage()) {
    if (url.includes(USER_INFO_PATH)) clearAuthStorage()
    return
  }
  if (isQuietUnauthorized(url, method)) {
    clearAuthStorage()
    return
  }
  redirectToLogin(description)
}
