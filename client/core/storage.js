// The client's persistent key/value store: store.js over local storage (falling back to
// session storage, cookies, memory), values as JSON under their bare keys, expiry by the
// library's expire plugin in a companion entry "__storejs_expire_mixin_<key>".
import engine from 'store/src/store-engine'
import localStorage from 'store/storages/localStorage'
import sessionStorage from 'store/storages/sessionStorage'
import cookieStorage from 'store/storages/cookieStorage'
import memoryStorage from 'store/storages/memoryStorage'
import expirePlugin from 'store/plugins/expire'
import { isPlainRecord } from './utils/valueShape'

export const ACCESS_TOKEN = 'Access-Token'
export const USER_INFO = 'User-Info'
export const USER_ROLES = 'User-Roles'
export const SESSION_COOKIE_COPY = 'PHPSESSID'

export const LOGIN_TTL_MS = 7 * 24 * 60 * 60 * 1000
export const SESSION_COOKIE_TTL_MS = 24 * 60 * 60 * 1000

const EXPIRE_PREFIX = '__storejs_expire_mixin_'

// The expire plugin compares its companion with the clock after coercion, so a companion
// holding null, true or an empty list would count as long expired. Such a companion carries
// no expiry at all: it is dropped before the plugin looks at it, and the value stays.
function expiryGuardPlugin () {
  return {
    get (superFn, key) {
      try {
        const raw = this.storage.read(EXPIRE_PREFIX + key)
        if (raw !== null && raw !== undefined && raw !== '') {
          let parsed
          try { parsed = JSON.parse(raw) } catch (e) { parsed = raw }
          if (typeof parsed !== 'number' || Number.isNaN(parsed)) {
            this.storage.remove(EXPIRE_PREFIX + key)
          }
        }
      } catch (e) {
        // a storage that cannot be read is the library's failure, reported by the read below
      }
      return superFn()
    }
  }
}

export const appStorage = engine.createStore(
  [localStorage, sessionStorage, cookieStorage, memoryStorage],
  []
)

// Installs expiry on `appStorage`; repeated calls change nothing. Done at once here so that
// no reader, whatever the order of imports, can see a login key past its expiry.
export function installStorageExpiry () {
  appStorage.addPlugin(expirePlugin)
  appStorage.addPlugin(expiryGuardPlugin)
}
installStorageExpiry()

// Expiry time of a login key written now.
export function loginExpiry (now = Date.now()) {
  return now + LOGIN_TTL_MS
}

// The stored session token: a non-empty text; a value kept as a record gives its `token`
// member, else its `value` member; anything else, and the empty text, gives none (null).
export function readAccessToken () {
  const stored = appStorage.get(ACCESS_TOKEN)
  if (typeof stored === 'string') return stored !== '' ? stored : null
  if (isPlainRecord(stored)) {
    for (const member of ['token', 'value']) {
      if (typeof stored[member] === 'string' && stored[member] !== '') return stored[member]
    }
  }
  return null
}

// Writes one login key with a fresh 7-day expiry.
export function setLoginKey (key, value, now = Date.now()) {
  return appStorage.set(key, value, loginExpiry(now))
}

// Forgets the stored login; a storage that refuses is ignored, the caller carries on.
export function clearAuthStorage () {
  for (const key of [ACCESS_TOKEN, USER_INFO, USER_ROLES, SESSION_COOKIE_COPY]) {
    try {
      appStorage.remove(key)
    } catch (e) {
      // ignored: nothing more can be done about a storage that fails
    }
  }
}

export default appStorage
