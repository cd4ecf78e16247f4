// The account profile: "/api/users/...". The profile with its credits summary and notification
// settings, the profile write (nickname and time zone, or the avatar), the notification settings
// with a test send, and the three paged histories: credits log, referrals and sign-ins. A test
// sets the account's balance and membership and the test send's outcome under /__dev__/users/.
import { json, ok, fail } from '../lib/reply.js'
import { withUser } from '../lib/sessions.js'
import { accountOf, billingOf, localText, setAccount, resetAccounts } from './_account.js'

const DAY_MS = 86400000
const HOUR_MS = 3600000
const MAX_PAGE_SIZE = 100
const CHANNELS = ['browser', 'email', 'phone', 'telegram', 'discord', 'webhook']
const SETTING_FIELDS = ['email', 'phone', 'telegram_bot_token', 'telegram_chat_id', 'discord_webhook', 'webhook_url', 'webhook_token', 'webhook_signing_secret']

let settings = new Map() // user id -> notificationSettings
let lastLogin = new Map() // user id -> ms of the previous sign-in
// what the test send answers per channel; absent channels succeed
let testOutcome = { email: null, phone: 'missing_TWILIO_config' }

function roleText (role) {
  if (role && typeof role === 'object') return String(role.id || 'user')
  return role ? String(role) : 'user'
}

function settingsOf (user) {
  let s = settings.get(user.id)
  if (!s) {
    s = { default_channels: ['browser'], phone: '' }
    settings.set(user.id, s)
  }
  return s
}

function lastLoginOf (ctx, user) {
  if (!lastLogin.has(user.id)) lastLogin.set(user.id, ctx.now() - 26 * HOUR_MS)
  return lastLogin.get(user.id)
}

function profileOf (ctx, user) {
  return {
    id: user.id,
    username: user.username,
    nickname: user.nickname,
    email: user.email,
    avatar: user.avatar,
    timezone: user.timezone || '',
    role: roleText(user.role),
    last_login_at: localText(lastLoginOf(ctx, user)),
    billing: billingOf(ctx, user),
    notification_settings: { ...settingsOf(user) }
  }
}

function paging (query) {
  const page = Math.max(1, parseInt(query.page, 10) || 1)
  const size = Math.min(MAX_PAGE_SIZE, Math.max(1, parseInt(query.page_size, 10) || 10))
  return { page, size, slice: (rows) => rows.slice((page - 1) * size, page * size) }
}

const REFERRALS = [
  { username: 'alice', nickname: '爱丽丝', avatar: '/avatars/02-rabbit-designer.png', days: 9 },
  { username: 'bob', nickname: '', avatar: '', days: 17 },
  { username: 'carol', nickname: 'Carol', avatar: '/avatars/08-deer-teen.png', days: 23 }
]

const DEVICES = ['Chrome 131 / Windows 11', 'Orvanti Desktop / Linux', 'Safari 18 / macOS', 'Chrome 130 / Android 14']
const PLACES = ['上海市', '北京市', '', '深圳市']
const METHODS = ['password', 'email_code', 'password', 'oauth']

function loginRows (ctx, user) {
  const base = lastLoginOf(ctx, user)
  const rows = []
  for (let i = 0; i < 14; i++) {
    rows.push({
      id: 14 - i,
      created_at: localText(base - i * 2 * DAY_MS - (i % 3) * HOUR_MS),
      method: METHODS[i % 4],
      device: DEVICES[i % 4],
      location: PLACES[i % 4],
      ip_address: `203.0.113.${10 + (i % 4)}`,
      is_new_device: i === 2 || i === 7,
      is_new_region: i === 7 || i === 11
    })
  }
  return rows
}

function testResult (channel, target) {
  if (channel === 'email' && !target.email) return { ok: false, error: 'missing_email_target' }
  const scripted = testOutcome[channel]
  return scripted ? { ok: false, error: scripted } : { ok: true, error: '' }
}

export default {
  name: 'users',

  reset () {
    settings = new Map()
    lastLogin = new Map()
    testOutcome = { email: null, phone: 'missing_TWILIO_config' }
    resetAccounts()
  },

  routes: [
    {
      method: 'GET',
      path: '/api/users/profile',
      handler: withUser((req, ctx, user) => ok(profileOf(ctx, user)))
    },
    {
      method: 'PUT',
      path: '/api/users/profile/update',
      handler: withUser((req, ctx, user) => {
        const b = req.fields
        if (typeof b.avatar === 'string') {
          if (!/^\/avatars\/[\w-]+\.png$/.test(b.avatar) && b.avatar !== '/avatar2.jpg') return fail('头像无效')
          user.avatar = b.avatar
          return ok(null, '头像已更新')
        }
        if (b.nickname !== undefined && typeof b.nickname !== 'string') return fail('昵称无效')
        if (typeof b.nickname === 'string' && b.nickname.length > 50) return fail('昵称不能超过 50 个字符')
        if (b.timezone !== undefined && typeof b.timezone !== 'string') return fail('时区无效')
        if (typeof b.nickname === 'string') user.nickname = b.nickname
        if (typeof b.timezone === 'string') user.timezone = b.timezone
        return ok(null, '资料已更新')
      })
    },
    {
      method: 'GET',
      path: '/api/users/notification-settings',
      handler: withUser((req, ctx, user) => ok({ ...settingsOf(user) }))
    },
    {
      method: 'PUT',
      path: '/api/users/notification-settings',
      handler: withUser((req, ctx, user) => {
        const b = req.fields
        const channels = Array.isArray(b.default_channels) ? b.default_channels.filter((c) => CHANNELS.includes(c)) : null
        if (!channels || !channels.length) return fail('请至少选择一个通知渠道')
        const saved = { ...settingsOf(user), default_channels: channels }
        for (const field of SETTING_FIELDS) if (typeof b[field] === 'string') saved[field] = b[field].trim()
        settings.set(user.id, saved)
        return ok({ ...saved }, '保存成功')
      })
    },
    {
      method: 'POST',
      path: '/api/users/notification-settings/test',
      handler: withUser((req, ctx, user) => {
        const s = settingsOf(user)
        const target = { email: s.email || user.email, phone: s.phone }
        const results = {}
        for (const channel of s.default_channels) results[channel] = testResult(channel, target)
        return ok({ results }, '测试通知已发送')
      })
    },
    {
      method: 'GET',
      path: '/api/users/my-credits-log',
      handler: withUser((req, ctx, user) => {
        const { slice } = paging(req.query)
        const rows = [...accountOf(ctx, user).log].reverse()
          .map(({ at, ...row }) => ({ ...row, created_at: localText(at) }))
        return ok({ items: slice(rows), total: rows.length })
      })
    },
    {
      method: 'GET',
      path: '/api/users/my-referrals',
      handler: withUser((req, ctx, user) => {
        const { slice } = paging(req.query)
        const now = ctx.now()
        const list = REFERRALS.map((r, i) => ({
          id: 100 + i, username: r.username, nickname: r.nickname, avatar: r.avatar, created_at: localText(now - r.days * DAY_MS)
        }))
        return ok({ list: slice(list), total: list.length, referral_code: `ORV${String(user.id).padStart(4, '0')}`, referral_bonus: 50, register_bonus: 100 })
      })
    },
    {
      method: 'GET',
      path: '/api/users/login-logs',
      handler: withUser((req, ctx, user) => {
        const { slice } = paging(req.query)
        const rows = loginRows(ctx, user)
        return ok({ items: slice(rows), total: rows.length })
      })
    }
  ],

  // test-only: /__dev__/users/...
  control: [
    // { user?: login name (default demo), credits?, is_vip?, is_lifetime?, vip_expires_at?, billing_enabled? }
    {
      method: 'POST',
      path: '/account',
      handler: (req, ctx) => {
        const user = ctx.sessions.findByLogin(req.fields.user || 'demo')
        if (!user) return json(404, { error: 'no such user' })
        return json(200, { billing: (setAccount(ctx, user, req.fields), billingOf(ctx, user)) })
      }
    },
    // { email?: error code or null, phone?: error code or null, browser?: ... }: the test send's failures
    {
      method: 'POST',
      path: '/test-outcome',
      handler: (req) => {
        testOutcome = { ...testOutcome, ...req.fields }
        return json(200, { outcome: testOutcome })
      }
    }
  ]
}
