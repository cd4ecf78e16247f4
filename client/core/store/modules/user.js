// The signed-in user: token, display name, avatar, roles and the user record, kept in the
// store and under the login keys of `appStorage` (7 days from each write).
import { appStorage, setLoginKey, clearAuthStorage, ACCESS_TOKEN, USER_INFO, USER_ROLES } from '../../storage'
import { login, logout, requestUserInfo } from '../../api/authApi'
import { expireSessionCookie } from '../../request'
import { isPlainRecord, isSet } from '../../utils/valueShape'
import { textField } from '../../utils/textReads'
import { isSuccess, replyMessage } from '@/core/envelope'

export const DEFAULT_AVATAR = '/avatar2.jpg'

export function defaultRole () {
  return { id: 'default', permissionList: [] }
}

// A text field of the user record that holds words: a text, not empty and not only the platform's
// word for no value.
function isNonEmptyText (value) {
  return textField(value) !== ''
}

// Roles as the user-info read gives them: the record's `role`, else its `roles`, as sent.
export function rolesFromUser (info) {
  const source = isSet(info && info.role) ? info.role : (isSet(info && info.roles) ? info.roles : undefined)
  if (source === undefined) return [defaultRole()]
  return Array.isArray(source) ? source : [source]
}

// Roles as the password sign-in builds them from the record's `role`.
function rolesFromLogin (info) {
  const role = info.role
  if (!isSet(role)) return [defaultRole()]
  const id = isPlainRecord(role) && isSet(role.id) && role.id !== 0 ? role.id : role
  const permissions = isPlainRecord(role) && Array.isArray(role.permissions) ? role.permissions : []
  return [{ id, permissionList: permissions.length ? permissions : ['dashboard'] }]
}

// The `data` of an accepted reply (`code` 1); any other reply fails with its `msg` or `failureText`.
function acceptedData (reply, failureText) {
  if (!(isPlainRecord(reply) && isSuccess(reply) && reply.data)) {
    throw new Error(replyMessage(reply, failureText))
  }
  return reply.data
}

// The name the header shows: the nickname, else the user name, when they are texts.
function displayName (info, fallback) {
  return textField(info.nickname) || textField(info.username) || fallback
}

function applyDisplay (commit, info) {
  const name = displayName(info, '')
  if (name) commit('SET_NAME', { name })
  if (isNonEmptyText(info.avatar)) commit('SET_AVATAR', info.avatar)
}

export function initialUserState () {
  const storedInfo = appStorage.get(USER_INFO)
  const info = isPlainRecord(storedInfo) ? storedInfo : {}
  const storedRoles = appStorage.get(USER_ROLES)
  let roles = Array.isArray(storedRoles) ? storedRoles : (isPlainRecord(storedRoles) ? [storedRoles] : [])
  // a record without `is_demo` is incomplete: the guard fetches the user before the first page
  if (!('is_demo' in info)) roles = []
  const storedToken = appStorage.get(ACCESS_TOKEN)
  let token = ''
  if (typeof storedToken === 'string') token = storedToken
  else if (isPlainRecord(storedToken) && typeof storedToken.token === 'string') token = storedToken.token
  return {
    token,
    name: displayName(info, ''),
    welcome: '',
    avatar: isNonEmptyText(info.avatar) ? info.avatar : '',
    roles,
    info
  }
}

// The greeting phrases of the module's welcome text, one picked at random at each sign-in.
export const WELCOME_PHRASES = Object.freeze([
  'Welcome back',
  'Nice to see you again',
  'Ready for the markets?',
  'Take a short break now and then'
])

export function welcome (random = Math.random) {
  const i = Math.floor(random() * WELCOME_PHRASES.length)
  return WELCOME_PHRASES[Math.min(Math.max(i, 0), WELCOME_PHRASES.length - 1)]
}

export function timeFix (now = new Date()) {
  const hour = now.getHours()
  return hour < 12 ? 'Good morning' : (hour < 18 ? 'Good afternoon' : 'Good evening')
}

const user = {
  state: initialUserState,

  mutations: {
    SET_TOKEN (state, token) {
      state.token = token
    },
    // {name, welcome}; a payload without `welcome` (a refreshed display name) keeps the greeting
    SET_NAME (state, { name, welcome } = {}) {
      state.name = name
      if (welcome !== undefined) state.welcome = welcome
    },
    SET_AVATAR (state, avatar) {
      state.avatar = avatar
    },
    SET_ROLES (state, roles) {
      state.roles = roles
    },
    SET_INFO (state, info) {
      state.info = info
    }
  },

  actions: {
    Login ({ commit }, form) {
      return login(form).then((reply) => {
        const data = acceptedData(reply, 'Login failed')
        const info = isPlainRecord(data.userinfo) ? data.userinfo : {}
        const now = Date.now()
        setLoginKey(ACCESS_TOKEN, data.token, now)
        commit('SET_TOKEN', data.token)
        commit('SET_INFO', info)
        setLoginKey(USER_INFO, info, now)
        commit('SET_NAME', { name: displayName(info, 'User'), welcome: welcome() })
        commit('SET_AVATAR', isNonEmptyText(info.avatar) ? info.avatar : DEFAULT_AVATAR)
        const roles = rolesFromLogin(info)
        commit('SET_ROLES', roles)
        setLoginKey(USER_ROLES, roles, now)
        return reply
      })
    },

    GetInfo ({ commit, state }) {
      const cached = state.info
      if (isPlainRecord(cached) && Object.keys(cached).length > 0 &&
          'is_demo' in cached && 'must_change_initial_password' in cached) {
        const roles = rolesFromUser(cached)
        commit('SET_ROLES', roles)
        setLoginKey(USER_ROLES, roles)
        return Promise.resolve(cached)
      }
      return requestUserInfo().then((reply) => {
        const info = acceptedData(reply, '用户信息不存在')
        const now = Date.now()
        commit('SET_INFO', info)
        setLoginKey(USER_INFO, info, now)
        applyDisplay(commit, info)
        const roles = rolesFromUser(info)
        commit('SET_ROLES', roles)
        setLoginKey(USER_ROLES, roles, now)
        return info
      })
    },

    FetchUserInfo ({ commit }) {
      return requestUserInfo().then((reply) => {
        const info = acceptedData(reply, '获取用户信息失败')
        commit('SET_INFO', info)
        setLoginKey(USER_INFO, info)
        applyDisplay(commit, info)
        return info
      })
    },

    // Never fails towards its caller. The local sign-out is complete whatever the service
    // answers: store fields, login keys, the session-cookie copy and the page's session cookie.
    Logout ({ commit }) {
      const signOutLocally = () => {
        commit('SET_TOKEN', '')
        commit('SET_ROLES', [])
        commit('SET_INFO', {})
        commit('SET_NAME', { name: '', welcome: '' })
        commit('SET_AVATAR', '')
        clearAuthStorage()
        expireSessionCookie()
      }
      return logout().then(signOutLocally, signOutLocally).then(() => undefined)
    }
  }
}

export default user
