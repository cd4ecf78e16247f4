// The access guard: progress bar, page title, and whether the target may be shown, decided from
// the token in storage (never from the store). The first navigation of a signed-in session
// fetches the user's roles.
import NProgress from 'nprogress'
import 'nprogress/nprogress.css'
import { readAccessToken } from '@/core/storage'
import { i18nRender } from '@/core/i18n'
import { applyDocumentTitle, pageTitle } from '@/core/utils/documentTitle'
import { LOGIN_PATH, guestHomePath } from './paths'
import { showInitialPasswordWarning } from './initialPassword'
import { defaultRole } from '@/core/store/modules/user'

const PUBLIC_WITHOUT_META = [LOGIN_PATH, guestHomePath]

export function isPublicRoute (route) {
  const meta = (route && route.meta) || {}
  if (meta.public === true) return true
  if (meta.requiresAuth === true) return false
  return route.name === 'login' || PUBLIC_WITHOUT_META.includes(route.path)
}

// The decision table. Returns 'home', 'continue', 'fetch-public', 'login' or 'fetch-protected'.
export function decideAccess ({ hasToken, isPublic, rolesKnown, path }) {
  if (hasToken && path === LOGIN_PATH) return 'home' // row 1
  if (!hasToken && isPublic) return 'continue' // row 2
  if (hasToken && isPublic) return rolesKnown ? 'continue' : 'fetch-public' // rows 3, 4
  if (!hasToken) return 'login' // row 5
  return rolesKnown ? 'continue' : 'fetch-protected' // rows 6, 7
}

export function isHttpUnauthorized (error) {
  return !!(error && error.response && error.response.status === 401)
}

function loginLocation (to) {
  return { path: LOGIN_PATH, query: { redirect: to.fullPath } }
}

// `progress` is the bar (NProgress; a test hands in its own, since the bar's timers outlive the test).
export function createAccessGuard (store, progress = NProgress) {
  return async function accessGuard (to, from, next) {
    progress.start()
    if (to.meta && to.meta.title) applyDocumentTitle(pageTitle(i18nRender(to.meta.title)))

    const roles = store.getters.roles
    const outcome = decideAccess({
      hasToken: !!readAccessToken(),
      isPublic: isPublicRoute(to),
      rolesKnown: Array.isArray(roles) && roles.length > 0,
      path: to.path
    })

    if (outcome === 'home') {
      next({ path: guestHomePath })
      progress.done()
      return
    }
    if (outcome === 'continue') {
      next()
      return
    }
    if (outcome === 'login') {
      next(loginLocation(to))
      progress.done()
      return
    }

    try {
      await store.dispatch('GetInfo')
      showInitialPasswordWarning()
      next()
    } catch (error) {
      if (isHttpUnauthorized(error)) {
        try { await store.dispatch('Logout') } catch (e) { /* settled either way */ }
        if (outcome === 'fetch-public') {
          next()
        } else {
          next(loginLocation(to))
          progress.done()
        }
        return
      }
      store.commit('SET_ROLES', [defaultRole()])
      next()
    }
  }
}

export function installAccessGuard (router, store, progress = NProgress) {
  progress.configure({ showSpinner: false })
  router.beforeEach(createAccessGuard(store, progress))
  router.afterEach(() => { progress.done() })
}
