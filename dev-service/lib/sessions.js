// Users, tokens and cookie sessions of the development service, shared by every area: an
// area that needs the signed-in user wraps its handler in `withUser`, or asks `userFor(req)`.
import { randomBytes, scryptSync, timingSafeEqual } from 'node:crypto'
import { unauthorized } from './reply.js'

const SALT = 'orvanti-dev-service'

function hashPassword (password) {
  return scryptSync(String(password), SALT, 32)
}

export function createSessions ({ demoPassword }) {
  let users = new Map()
  let tokens = new Map()
  let cookieSessions = new Map()
  let nextId = 1

  function addUser (fields, password) {
    const user = {
      id: nextId++,
      username: '',
      nickname: '',
      email: '',
      avatar: '',
      role: { id: 'user', permissions: [] },
      is_demo: false,
      must_change_initial_password: false,
      timezone: 'Asia/Shanghai',
      ...fields
    }
    // a user made by a code sign-in has no password and cannot sign in with one
    users.set(user.id, { user, hash: password ? hashPassword(password) : null })
    return user
  }

  function reset () {
    users = new Map()
    tokens = new Map()
    cookieSessions = new Map()
    nextId = 1
    addUser({ username: 'demo', nickname: 'Demo', email: 'demo@orvanti.local', is_demo: true }, demoPassword)
  }
  reset()

  function findByLogin (name) {
    const key = String(name || '').trim().toLowerCase()
    if (!key) return null
    for (const { user } of users.values()) {
      if (user.username.toLowerCase() === key || user.email.toLowerCase() === key) return user
    }
    return null
  }

  function checkPassword (user, password) {
    const entry = users.get(user.id)
    return Boolean(entry && entry.hash && password) && timingSafeEqual(entry.hash, hashPassword(password))
  }

  function setPassword (user, password) {
    const entry = users.get(user.id)
    if (entry) entry.hash = hashPassword(password)
  }

  function signIn (user) {
    const token = randomBytes(24).toString('hex')
    const sid = randomBytes(16).toString('hex')
    tokens.set(token, user.id)
    cookieSessions.set(sid, user.id)
    return { token, sid }
  }

  function tokenOf (req) {
    const auth = req.headers.authorization || ''
    if (/^Bearer\s+\S/i.test(auth)) return auth.replace(/^Bearer\s+/i, '').trim()
    return req.headers['access-token'] || req.headers.token || ''
  }

  // The token headers first; a browser build's session cookie also counts.
  function userFor (req) {
    const token = tokenOf(req)
    if (token) {
      const id = tokens.get(token)
      return id ? users.get(id).user : null
    }
    const sid = req.cookies.PHPSESSID
    const id = sid ? cookieSessions.get(sid) : undefined
    return id ? users.get(id).user : null
  }

  function signOut (req) {
    const token = tokenOf(req)
    if (token) tokens.delete(token)
    if (req.cookies.PHPSESSID) cookieSessions.delete(req.cookies.PHPSESSID)
  }

  return { reset, addUser, findByLogin, checkPassword, setPassword, signIn, signOut, userFor }
}

// A handler for signed-in users only: it gets the user as a third argument; anyone else gets 401.
export function withUser (handler) {
  return (req, ctx) => {
    const user = ctx.sessions.userFor(req)
    return user ? handler(req, ctx, user) : unauthorized()
  }
}
