// The one HTTP client of the client application. Every request carries the language, token
// and no-cache headers; replies resolve with the service's envelope; unauthorised replies go
// to the session-end road and 403 replies show one notification.
import axios from 'axios'
import notification from 'ant-design-vue/es/notification'
import 'ant-design-vue/es/notification/style'
import { serverConfig } from './serverConfig'
import { appStorage, readAccessToken, SESSION_COOKIE_COPY, SESSION_COOKIE_TTL_MS } from './storage'
import { handleUnauthorizedReply, isLoginExempt, translateOr, USER_INFO_PATH } from './authSession'
import { isPlainRecord } from './utils/valueShape'
import { finiteNumber } from './utils/numberReads'
import { replyMessage } from './envelope'

export const DEFAULT_TIMEOUT_MS = 30000
const SESSION_COOKIE = 'PHPSESSID'

/* global __BUILD_SETTINGS__ */
const buildSettings = typeof __BUILD_SETTINGS__ !== 'undefined' ? __BUILD_SETTINGS__ : {}
// The service's cookie domain for the re-written session cookie of browser builds (optional).
const SESSION_COOKIE_DOMAIN = String(buildSettings.SESSION_COOKIE_DOMAIN || '').trim().replace(/^\.+/, '')

// --- the session-cookie copy of browser builds ---

export function readSessionCookie () {
  const cookies = String(document.cookie || '').split(';')
  for (const part of cookies) {
    const eq = part.indexOf('=')
    if (eq < 0) continue
    if (part.slice(0, eq).trim().toLowerCase() === SESSION_COOKIE.toLowerCase()) {
      return part.slice(eq + 1).trim()
    }
  }
  return null
}

function cookieDomainAttribute () {
  const host = window.location.hostname || ''
  return SESSION_COOKIE_DOMAIN && host.includes(SESSION_COOKIE_DOMAIN) ? '; domain=.' + SESSION_COOKIE_DOMAIN : ''
}

function restoreSessionCookie () {
  try {
    const copy = appStorage.get(SESSION_COOKIE_COPY)
    if (typeof copy !== 'string' || copy === '') return
    if (readSessionCookie() === copy) return
    document.cookie = SESSION_COOKIE + '=' + copy + '; path=/' + cookieDomainAttribute() + '; SameSite=None; Secure'
  } catch (e) {
    // a cookie that cannot be written is left as it is
  }
}

function keepSessionCookieCopy () {
  try {
    const cookie = readSessionCookie()
    if (cookie === null) return
    if (appStorage.get(SESSION_COOKIE_COPY) !== cookie) {
      appStorage.set(SESSION_COOKIE_COPY, cookie, Date.now() + SESSION_COOKIE_TTL_MS)
    }
  } catch (e) {
    // the copy is a convenience; failing to keep it changes nothing else
  }
}

// Sign-out ends the page's own session cookie as well: left in place, the next reply would
// copy it back and the next request would carry the old session again.
export function expireSessionCookie () {
  if (!serverConfig.withCredentials) return
  try {
    const gone = SESSION_COOKIE + '=; expires=Thu, 01 Jan 1970 00:00:00 GMT; max-age=0; path=/'
    document.cookie = gone
    const domain = cookieDomainAttribute()
    if (domain) document.cookie = gone + domain
  } catch (e) {
    // nothing to do about a cookie store that refuses
  }
}

// --- the instance ---

export const request = axios.create({
  baseURL: serverConfig.server || '/',
  timeout: DEFAULT_TIMEOUT_MS,
  withCredentials: serverConfig.withCredentials
})

function onRequest (config) {
  const headers = config.headers
  const lang = appStorage.get('lang') || 'en-US'
  headers['X-App-Lang'] = lang
  headers['Accept-Language'] = lang

  const token = readAccessToken()
  if (token) {
    headers.Authorization = 'Bearer ' + token
    headers['Access-Token'] = token
    headers.token = token
  } else if (String(config.url || '').includes(USER_INFO_PATH)) {
    console.warn('Token missing for /api/auth/info request')
  }

  headers['Cache-Control'] = 'no-cache'
  headers.Pragma = 'no-cache'
  headers['If-Modified-Since'] = '0'

  if (String(config.method || 'get').toLowerCase() === 'get') {
    if (config.params instanceof URLSearchParams) {
      const params = new URLSearchParams(config.params)
      params.delete('_t')
      params.append('_t', String(Date.now()))
      config.params = params
    } else {
      const params = isPlainRecord(config.params) ? { ...config.params } : {}
      delete params._t // a caller's own `_t` gives way, and the fresh one goes last
      params._t = Date.now()
      config.params = params
    }
  }

  if (serverConfig.withCredentials) restoreSessionCookie()
  return config
}

// the service's words for a refusal, when they are words (a reply's `msg` can hold any value)
function describe (body) {
  return replyMessage(body, undefined)
}

function onSuccess (response) {
  if (serverConfig.withCredentials) keepSessionCookieCopy()
  const body = response.data
  if (isPlainRecord(body) && finiteNumber(body.code) === 401 && !isLoginExempt(body)) {
    const config = response.config || {}
    handleUnauthorizedReply({ reqUrl: config.url, method: config.method, description: describe(body) })
    const error = new Error(replyMessage(body, 'Unauthorized'))
    error.response = response
    error.config = config
    return Promise.reject(error)
  }
  return body
}

function onError (error) {
  const response = error && error.response
  if (response) {
    const body = isPlainRecord(response.data) ? response.data : {}
    if (response.status === 403) {
      notification.error({
        message: translateOr('request.forbiddenTitle', 'Operation not allowed'),
        description: replyMessage(body, translateOr('request.forbiddenDesc', 'You do not have permission to perform this action.'))
      })
    } else if (response.status === 401 && !isLoginExempt(body)) {
      const config = error.config || response.config || {}
      handleUnauthorizedReply({ reqUrl: config.url, method: config.method, description: describe(body) })
    }
  }
  return Promise.reject(error)
}

request.interceptors.request.use(onRequest)
request.interceptors.response.use(onSuccess, onError)

export default request
