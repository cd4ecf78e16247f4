// Where the service lives and how it is reached, fixed when the client is built.
// A client build (native shell) names an explicit origin and sends no cookies; a browser
// build may leave the origin unset, calls its own origin then, and sends cookies.
// The shell's build runs this module under plain node as well, so its imports name the file whole.
import { isSet } from './utils/valueShape.js'

const ORIGIN_MESSAGE = 'SERVER_URL must be an HTTP(S) origin, without a path or credentials'
const HTTP_MESSAGE = 'HTTP client connections require CLIENT_ALLOW_HTTP=true'
const MISSING_MESSAGE = 'Set SERVER_URL before building a native client'

export function resolveServerConfig (settings = {}) {
  const client = settings.CLIENT === 'true'
  const picked = isSet(settings.SERVER_URL)
    ? settings.SERVER_URL
    : (isSet(settings.API_BASE_URL) ? settings.API_BASE_URL : '')
  const raw = String(picked).trim().replace(/\/+$/, '')
  // an origin written as ".../api" is taken as the bare origin; only the lower-case ending
  let origin = raw.replace(/\/api$/, '')

  if (origin !== '') {
    const url = new URL(origin) // an unparsable text stops here with the platform's error
    const badScheme = url.protocol !== 'http:' && url.protocol !== 'https:'
    const hasCredentials = url.username !== '' || url.password !== ''
    const hasPath = url.pathname !== '/' && url.pathname !== ''
    const hasQueryOrFragment = url.search !== '' || url.hash !== '' || /[?#]/.test(origin)
    if (badScheme || hasCredentials || hasPath || hasQueryOrFragment) {
      throw new Error(ORIGIN_MESSAGE)
    }
    origin = url.origin
    if (client && url.protocol === 'http:' && settings.CLIENT_ALLOW_HTTP !== 'true') {
      throw new Error(HTTP_MESSAGE)
    }
  }
  if (client && origin === '') {
    throw new Error(MISSING_MESSAGE)
  }

  const server = origin
  return Object.freeze({
    client,
    server,
    withCredentials: !client,
    apiUrl (path) {
      return server + '/' + String(path == null ? '' : path).replace(/^\/+/, '')
    },
    socketUrl (fallback) {
      return server !== '' ? server : fallback
    }
  })
}

/* global __BUILD_SETTINGS__ */
const buildSettings = typeof __BUILD_SETTINGS__ !== 'undefined' ? __BUILD_SETTINGS__ : {}

// Resolved while the main script is evaluated: a broken setting throws here and the start stops.
export const serverConfig = resolveServerConfig(buildSettings)

export default serverConfig
