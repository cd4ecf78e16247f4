// Pure rules of the sign-in page, kept apart from the component so they can be tested alone.
import { plainText } from '@/core/utils/textReads'

const USERNAME_PATTERN = /^[a-zA-Z][a-zA-Z0-9_]*$/
const FAILURES_BEFORE_CAPTCHA = 5
export const DEFAULT_ROLES = () => [{ id: 'default', permissionList: [] }]

// Rules of the registration user name, in the order they are checked.
export function usernameRules (t) {
  return [
    { required: true, message: t('user.register.usernameRequired') },
    { min: 3, max: 30, message: t('user.register.usernameLength') },
    { pattern: USERNAME_PATTERN, message: t('user.register.usernamePattern') }
  ]
}

function firstText (...values) {
  for (const v of values) {
    if (typeof v === 'string' && v !== '') return v
    if (Array.isArray(v) && typeof v[0] === 'string' && v[0] !== '') return v[0]
  }
  return ''
}

function paramsOf (text) {
  try {
    return new URLSearchParams(text || '')
  } catch (e) {
    return new URLSearchParams('')
  }
}

// The referral code from the route's query, else the address's search part, else the query
// inside its hash part; `ref` wins over `referral_code` at each place.
export function extractReferralCode (query, location) {
  const q = query || {}
  const loc = location || {}
  const search = paramsOf(loc.search)
  const hash = loc.hash || ''
  const qm = hash.indexOf('?')
  const hashQuery = paramsOf(qm >= 0 ? hash.slice(qm + 1) : '')
  return firstText(
    q.ref,
    q.referral_code,
    search.get('ref'),
    search.get('referral_code'),
    hashQuery.get('ref'),
    hashQuery.get('referral_code')
  )
}

// One failed sign-in, password, code or registration, counted against the failure body.
// Returns the new { count, showCaptcha }.
export function countFailure (body, count, showCaptcha) {
  const data = body && body.data
  if (data && data.captcha_required === true) {
    const attempts = data.failed_attempts
    return { count: attempts ? attempts : count + 1, showCaptcha: true }
  }
  const next = count + 1
  return { count: next, showCaptcha: showCaptcha || next >= FAILURES_BEFORE_CAPTCHA }
}

// The roles list that a sign-in reply's `role` stands for.
export function rolesFromRole (role) {
  if (role === undefined || role === null || role === '') return DEFAULT_ROLES()
  if (Array.isArray(role)) return role
  if (typeof role === 'object') return [role]
  return [{ id: role, permissionList: [] }]
}

// The body a rejection carries, if any.
export function rejectionBody (err) {
  return (err && err.response && err.response.data) || null
}

// The security configuration with a reply's `data` laid over `current`: a switch takes the reply's
// value only when it is a boolean and the site key only when it is a text, so a malformed reply
// leaves the page's own setting in place; any other field of the reply is kept as it came.
export function readSecurityConfig (current, data) {
  const out = { ...current, ...data }
  for (const [key, value] of Object.entries(current)) {
    if (!(key in data)) continue
    if (typeof value === 'boolean') out[key] = typeof data[key] === 'boolean' ? data[key] : value
    else if (typeof value === 'string') out[key] = plainText(data[key], value)
  }
  return out
}
