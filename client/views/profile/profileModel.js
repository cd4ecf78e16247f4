// View models of the account profile: the tab keys and their link to the address, the avatar
// chooser, the VIP test, number and tag texts of the cards and tables, the referral link and the
// notification-test report. Plain functions of their arguments.
import { filterNotifyChannels, sanitizeNotificationSettings } from '@/core/utils/edition'
import { isPlainRecord, ownValue } from '@/core/utils/valueShape'
import { recordsOf, textsOf, withKeys } from '@/core/utils/listReads'
import { countOf, finiteNumber, groupedDigits, plainNumber, upToDigits } from '@/core/utils/numberReads'
import { dateFromMsOrText } from '@/core/utils/userTime'
import { plainText, textField, withCutTexts } from '@/core/utils/textReads'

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

const PROFILE_TEXTS = ['username', 'nickname', 'email', 'avatar', 'timezone', 'role']

// The account record as the page keeps it: whole, with its shown fields as texts.
export function readProfile (data) {
  const profile = isPlainRecord(data) ? { ...data } : {}
  for (const field of PROFILE_TEXTS) if (field in profile) profile[field] = plainText(profile[field])
  return profile
}

// The referral read as the card and its table keep it: counts and bonuses as numbers (0 when
// absent or unreadable), the code as a text.
export function readReferralPage (data) {
  return {
    list: readTableRows(data, 'list', 'referrals'),
    total: countOf(data.total),
    referral_code: plainText(data.referral_code),
    referral_bonus: finiteNumber(data.referral_bonus) || 0,
    register_bonus: finiteNumber(data.register_bonus) || 0
  }
}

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
  if (typeof value !== 'string' && typeof value !== 'number') return NaN
  const date = dateFromMsOrText(value)
  return date ? date.getTime() : NaN
}

// VIP only while the expiry lies ahead: the service's `is_vip` flag alone is not enough.
export function isVipActive (billing, now = Date.now()) {
  const end = timeOf(billing && billing.vip_expires_at)
  return Number.isFinite(end) && end > now
}

// The credits card's VIP line: 'active' | 'expired' | 'none' | 'hidden'. An expiry that is no
// date counts as none.
export function vipLine (billing, now = Date.now()) {
  const b = billing || {}
  if (Number.isFinite(timeOf(b.vip_expires_at))) return isVipActive(b, now) ? 'active' : 'expired'
  return b.is_vip ? 'hidden' : 'none'
}

// An absent, empty, false or unreadable balance shows 0.
export function formatCredits (value) {
  const n = finiteNumber(value)
  return n === null ? '0' : groupedDigits(upToDigits(n, 2))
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
  const known = ownValue(ROLES, role)
  return known ? { color: known.color, key: known.key } : { color: '', text: plainText(role) }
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
  const known = ownValue(ACTIONS, action)
  return known ? { color: known[0], key: 'profile.creditsLog.' + known[1] } : { color: 'blue', text: plainText(action) }
}

// Rises are red and falls green, the market's colour convention; an amount that is no number
// shows nothing.
export function amountCell (amount) {
  const n = finiteNumber(amount)
  if (n === null) return { text: '', className: '' }
  if (n >= 0) return { text: '+' + plainNumber(n), className: 'amount-positive' }
  return { text: plainNumber(n), className: 'amount-negative' }
}

// What each table shows of its rows: texts, and numbers (null when unreadable).
const ROW_FIELDS = {
  credits: { texts: ['action', 'remark'], numbers: ['amount', 'balance_after'] },
  referrals: { texts: ['username', 'nickname'], numbers: [], addresses: ['avatar'] },
  loginLogs: { texts: ['method', 'device', 'location', 'ip_address'], numbers: [] }
}

// The rows of one page of a table reply (credits log and login log under `items`, referrals under
// `list`): the records with an id, the tables' row key, with the fields the `kind` of table shows
// read by their kind: a text as the table draws it (cut, its whole text kept beside the row for the
// cell's hover: `wholeTextOf`), an address whole.
export function readTableRows (data, field = 'items', kind) {
  const rows = recordsOf(isPlainRecord(data) ? data[field] : null, withKeys('id'))
  const fields = ownValue(ROW_FIELDS, kind)
  if (!fields) return rows
  return rows.map((row) => {
    const out = withCutTexts(row, fields.texts)
    for (const f of fields.addresses || []) if (f in row) out[f] = plainText(row[f])
    for (const f of fields.numbers) if (f in row) out[f] = finiteNumber(row[f])
    return out
  })
}

// The sign-in address with the user's referral code (else the user id). A client build links to
// the service's own site; a browser build to the page it runs at.
export function referralLink ({ client, server }, location, code, id) {
  const base = client ? server + '/' : location.origin + location.pathname
  const ref = plainText(code) || plainText(id)
  return base + '#/user/login?ref=' + ref
}

// The page's notification record from a service record, with the account's e-mail as default.
export function deriveNotificationSettings (settings, accountEmail) {
  const s = settings || {}
  const record = {
    default_channels: Array.isArray(s.default_channels) ? textsOf(s.default_channels) : ['browser'],
    email: textField(s.email) || textField(accountEmail),
    phone: textField(s.phone)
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
    const error = result ? textField(result.error).trim() : ''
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
