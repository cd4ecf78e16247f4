// What the sign-in page does with a sign-in it got itself (code sign-in, registration): the
// same keys and expiry as the store's password sign-in, then the start page.
import Vue from 'vue'
import { appStorage, loginExpiry, ACCESS_TOKEN, USER_INFO, USER_ROLES } from '@/core/storage'
import { timeFix } from '@/core/store/modules/user'
import { DEFAULT_ROLES, rolesFromRole } from './loginRules'

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms))

// Resolves once the navigation to "/" settled, whether or not it succeeded.
export async function applySignInResult (data, { store, router }) {
  const expiry = loginExpiry()
  appStorage.set(ACCESS_TOKEN, data.token, expiry)
  store.commit('SET_TOKEN', data.token)
  if (data.userinfo) {
    const info = { ...data.userinfo }
    if (!('is_demo' in info)) info.is_demo = false
    appStorage.set(USER_INFO, info, expiry)
    store.commit('SET_INFO', info)
    const name = info.nickname || info.username
    if (name) store.commit('SET_NAME', { name, welcome: timeFix() })
    if (info.avatar) store.commit('SET_AVATAR', info.avatar)
    const roles = rolesFromRole(info.role)
    store.commit('SET_ROLES', roles)
    appStorage.set(USER_ROLES, roles, expiry)
  }
  await Vue.nextTick()
  const current = store.getters.roles
  if (!Array.isArray(current) || current.length === 0) {
    const roles = DEFAULT_ROLES()
    store.commit('SET_ROLES', roles)
    appStorage.set(USER_ROLES, roles, expiry)
  }
  await sleep(200)
  try {
    await router.push('/')
  } catch (e) {
    // a redundant or interrupted navigation still ends the sign-in
  }
}

// The greeting after a sign-in: "Welcome", and the time of day's greeting before `tail`.
export function notifyWelcome (notification, tail) {
  notification.success({ message: 'Welcome', description: `${timeFix()}, ${tail}` })
}
