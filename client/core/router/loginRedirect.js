// Where the sign-in page's back-to-home link may lead: only a public page other than the start
// page, and never with its query, so that a crafted `redirect` cannot leave the client or land on
// a page that needs the login.
import { guestHomePath, LOGIN_PATH } from './paths'

function isRefused (path) {
  if (!path.startsWith('/') || path.startsWith('//')) return true
  if (path === LOGIN_PATH || path.startsWith('/user/')) return true
  if (path === '/profile' || path.startsWith('/profile/')) return true
  if (path === '/billing' || path.startsWith('/billing/')) return true
  return path === '/' || path === guestHomePath
}

export function resolveLoginRedirect (route) {
  const redirect = route && route.query ? route.query.redirect : undefined
  if (typeof redirect !== 'string') return guestHomePath
  const path = redirect.split('?')[0].split('#')[0]
  return isRefused(path) ? guestHomePath : path
}
