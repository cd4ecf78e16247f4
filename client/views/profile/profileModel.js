// View models of the account profile: the tab keys and their link to the address, the avatar
// chooser, the VIP test, number and tag texts of the cards and tables, the referral link and the
// notification-test report. Plain functions of their arguments.
import { filterNotifyChannels, sanitizeNotificationSettings } from '@/core/utils/edition'
import { isPlainRecord } from '@/core/utils/valueShape'
import { recordsOf, textsOf, withKeys } from '@/core/utils/listReads'
import { plainNumber } from '@/core/utils/numberText'

export const PROFILE_TABS = ['basic', 'password', 'credits', 'notifications', 'referrals', 'loginLogs']

export const AVATAR_LIST = [
  '/avatars/01-fox-programmer.png',
  '/avatars/02-rabbit-designer.png',
  '/avatars/03-bear-business.png',
  '/avatars/04-cat-professional.png',
  '/avatars/05-goat-elder.png',
  '/avatars/06-owl-elder.png',
  '/avatars/07-dog-teen.png',
  '/avatars/08-deer-teen.png',
  '/avatars/09-wolf-trendy.png',
  '/avatars/10-panda-child.png'
]
export const DEFAULT_AVATAR = '/avatar2.jpg'

export const TIMEZONES = [
  'UTC', 'Etc/UTC', 'Asia/Shanghai', 'Asia/Hong_Kong', 'Asia/Taipei', 'Asia/Tokyo', 'Asia/Seoul',
  'Asia/Singapore', 'Asia/Dubai', 'Asia/Kolkata', 'Europe/London', 'Europe/Paris', 'Europe/Berlin',
  'America/New_York', 'America/Chicago', 'America/Denver', 'America/Los_Angeles', 'America/Toronto',
  'America/Sao_Paulo', 'Australia/Sydney', 'Pacific/Auckland'
]

export const PAGE_SIZE = 10

// The tab an address value selects, or null when it leaves the shown tab as it is.
export function tabFromQuery (value) {
  if (value === 'exchange') return 'basic'
  return PROFILE_TABS.includes(value) ? value : null
}

export function stepAvatar (index, step, list = AVATAR_LIST) {
  const n = list.length
  if (n <= 1) return index
  return (index + step + n) % n
}

export function avatarIndexOf (avatar, list = AVATAR_LIST) {
  const i = avatar ? list.indexOf(avatar) : -1
  return i < 0 ? 0 : i
}

export function avatarAt (index, list = AVATAR_LIST) {
  return list[index] || DEFAULT_AVATAR
}

function timeOf (value) {
  if (value === null || value === undefined || value === '') return NaN
  return new Date(value).getTime()
}

// VIP only while the expiry lies ahead: the service's `is_vip` flag alone is not enough.
export function isVipActive (billing, now = Date.now()) {
  const end = timeOf(billing && billing.vip_expires_at)
  return Number.isFinite(end) && end > now
}

// The credits card's VIP line: { kind: 'active' | 'expired' | 'none' | 'hidden' }.
export function vipLine (billing, now = Date.now()) {
  const b = billing || {}
  if (b.vip_expires_at) return isVipActive(b, now) ? 'active' : 'expired'
  return b.is_vip ? 'hidden' : 'none'
}

export function formatCredits (value) {
  if (value === undefined || value === null || value === '' || value === false) return '0'
  const n = Number(value)
  if (!Number.isFinite(n)) return String(value)
  return n.toLocaleString('en-US', { minimumFractionDigits: 0, maximumFractionDigits: 2 })
}

export function formatDate (value) {
  const t = timeOf(value)
  return Number.isFinite(t) ? new Date(t).toLocaleDateString() : ''
}

const ROLES = {
  admin: { color: 'red', key: 'userManage.roleAdmin' },
  manager: { color: 'orange', key: 'userManage.roleManager' },
  user: { color: 'blue', key: 'userManage.roleUser' },
  viewer: { color: '', key: 'userManage.roleViewer' }
}

// { color, key } for a known role, { color: '', text } for any other.
export function roleTag (role) {
  const known = ROLES[role]
  return known ? { color: known.color, key: known.key } : { color: '', text: String(role || '') }
}

const ACTIONS = {
  consume: ['red', 'actionConsume'],
  recharge: ['green', 'actionRecharge'],
  admin_adjust: ['blue', 'actionAdjust'],
  refund: ['orange', 'actionRefund'],
  vip_grant: ['gold', 'actionVipGrant'],
  vip_revoke: ['orange', 'actionVipRevoke'],
  register_bonus: ['cyan', 'actionRegisterBonus'],
  referral_bonus: ['purple', 'actionReferralBonus'],
  membership_purchase: ['gold', 'actionMembershipPurchase'],
  membership_bonus: ['cyan', 'actionMembershipBonus'],
  membership_monthly: ['lime', 'actionMembershipMonthly'],
  indicator_purchase: ['volcano', 'actionIndicatorPurchase'],
  indicator_sale: ['lime', 'actionIndicatorSale']
}

export function actionTag (action) {
  const known = ACTIONS[action]
  return known ? { color: known[0], key: 'profile.creditsLog.' + known[1] } : { color: 'blue', text: String(action || '') }
}

// Rises are red and falls green, the market's colour convention.
export function amountCell (amount) {
  const n = Number(amount)
  const written = typeof amount === 'number' ? plainNumber(amount) : String(amount)
  if (n >= 0) return { text: '+' + written, className: 'amount-positive' }
  return { text: written, className: 'amount-negative' }
}

// The rows of one page of a table reply (credits log and login log under `items`, referrals under
// `list`): the records with an id, the tables' row key.
export function readTableRows (data, field = 'items') {
  return recordsOf(isPlainRecord(data) ? data[field] : null, withKeys('id'))
}

// The sign-in address with the user's referral code (else the user id). A client build links to
// the service's own site; a browser build to the page it runs at.
export function referralLink ({ client, server }, location, code, id) {
  const base = client ? server + '/' : location.origin + location.pathname
  const ref = code || (id === null || id === undefined ? '' : id)
  return base + '#/user/login?ref=' + ref
}

// The page's notification record from a service record, with the account's e-mail as default.
export function deriveNotificationSettings (settings, accountEmail) {
  const s = settings || {}
  const text = (v) => (typeof v === 'string' ? v : '')
  const record = {
    default_channels: Array.isArray(s.default_channels) ? textsOf(s.default_channels) : ['browser'],
    email: text(s.email) || text(accountEmail),
    phone: text(s.phone)
  }
  return sanitizeNotificationSettings(record)
}

const EMAIL_ERRORS = {
  missing_SMTP_HOST: 'profile.notifications.errSmtpHost',
  missing_SMTP_FROM: 'profile.notifications.errSmtpFrom',
  missing_email_target: 'profile.notifications.errEmailTarget'
}

// What a test reply says about the channels tested: { kind: 'sent' } when each of them is
// confirmed sent, else { kind: 'partial', entries } with one entry per channel that failed or
// that the reply does not confirm (a reply without `results` confirms none of them).
export function notificationTestOutcome (data, tested, t) {
  const raw = data && typeof data === 'object' ? data.results : null
  const results = raw && typeof raw === 'object' && !Array.isArray(raw) ? raw : {}
  const entries = []
  for (const [channel, result] of Object.entries(results)) {
    if (result && result.ok === true) continue
    const error = result && typeof result.error === 'string' ? result.error.trim() : ''
    if (channel === 'email' && EMAIL_ERRORS[error]) entries.push(t(EMAIL_ERRORS[error]))
    else entries.push(error ? channel + ': ' + error : channel)
  }
  for (const channel of tested || []) {
    if (!Object.prototype.hasOwnProperty.call(results, channel) && !entries.includes(channel)) entries.push(channel)
  }
  return entries.length ? { kind: 'partial', entries } : { kind: 'sent' }
}

export function channelsToTest (form) {
  return filterNotifyChannels(form && form.default_channels)
}
