// The hash-mode router. `push` without callbacks never rejects: a redirected, aborted or duplicate
// navigation resolves with its failure, so callers need no error handling.
import Vue from 'vue'
import VueRouter from 'vue-router'
import { constantRoutes } from './routes'

const originalPush = VueRouter.prototype.push
VueRouter.prototype.push = function push (location, onComplete, onAbort) {
  if (onComplete || onAbort) return originalPush.call(this, location, onComplete, onAbort)
  return originalPush.call(this, location).catch((failure) => failure)
}

Vue.use(VueRouter)

export function createRouter () {
  return new VueRouter({ mode: 'hash', routes: constantRoutes })
}

export const router = createRouter()

export { constantRoutes, pageRoutes, guestHomePath, LOGIN_PATH } from './routes'
export { resolveLoginRedirect } from './loginRedirect'

export default router
export { showInitialPasswordWarning } from './initialPassword'
