import { describe, it, expect } from 'vitest'
import {
  tabFromQuery, stepAvatar, avatarIndexOf, avatarAt, isVipActive, vipLine, formatCredits, roleTag, actionTag,
  amountCell, referralLink, deriveNotificationSettings, notificationTestOutcome, channelsToTest, AVATAR_LIST, DEFAULT_AVATAR,
  readProfile, readTableRows, readReferralPage
} from './profileModel'
import { describeListReads } from '@test/listReadTable'
import { cutText } from '@/core/utils/textReads'

const NOW = Date.parse('2026-06-01T12:00:00Z')
const t = (key) => '<' + key + '>'

describe('profile view model', () => {
  it.each([
    ['exchange', 'basic'], ['password', 'password'], ['loginLogs', 'loginLogs'], ['notifications', 'notifications'],
    ['nonsense', null], [undefined, null], ['', null]
  ])('tab %s selects %s', (value, tab) => {
    expect(tabFromQuery(value)).toBe(tab)
  })

  it('steps through the ten avatars with wrap-around and starts at the first for an unknown one', () => {
    expect(AVATAR_LIST[stepAvatar(0, -1)]).toBe('/avatars/10-panda-child.png')
    expect(stepAvatar(9, 1)).toBe(0)
    expect(stepAvatar(0, 1, ['/a.png'])).toBe(0)
    expect(avatarIndexOf('/avatars/07-dog-teen.png')).toBe(6)
    expect(avatarIndexOf('/uploads/me.png')).toBe(0)
    expect(avatarIndexOf('')).toBe(0)
    expect(avatarAt(0, [])).toBe(DEFAULT_AVATAR)
  })

  it.each([
    [{ is_vip: true, vip_expires_at: '2026-05-01T00:00:00Z' }, false, 'expired'],
    [{ is_vip: false, vip_expires_at: '2026-07-01T00:00:00Z' }, true, 'active'],
    [{ is_vip: true, vip_expires_at: null }, false, 'hidden'],
    [{ is_vip: false, vip_expires_at: null }, false, 'none'],
    [null, false, 'none'],
    [{ is_vip: true, vip_expires_at: 1e21 }, false, 'hidden'],
    [{ is_vip: false, vip_expires_at: {} }, false, 'none'],
    // a text that is none of the standard forms names no expiry, whatever digits it holds
    [{ is_vip: true, vip_expires_at: 'abc 5' }, false, 'hidden'],
    [{ is_vip: false, vip_expires_at: '2026-07-01 00:00:00' }, true, 'active'],
    [{ is_vip: false, vip_expires_at: 'Wed, 01 Jul 2026 00:00:00 GMT' }, true, 'active'],
    [{ is_vip: false, vip_expires_at: '2026-06-31T00:00:00Z' }, false, 'none']
  ])('VIP of %j: tag %s, line %s', (billing, tag, line) => {
    expect(isVipActive(billing, NOW)).toBe(tag)
    expect(vipLine(billing, NOW)).toBe(line)
  })

  it.each([
    [null, '0'], [undefined, '0'], ['', '0'], [false, '0'], [0, '0'], [1234567, '1,234,567'], [12345.678, '12,345.68'],
    [-0, '0'], ['1500.5', '1,500.5'], [1.005, '1.01'], [-0.001, '0'], [12345678901234.56, '12,345,678,901,234.56'],
    [1e21, '1,000,000,000,000,000,000,000'], ['0x1A', '0'], ['0o7', '0'], [[5], '0'], [true, '0'], [' ', '0']
  ])(
    'credits %j read %s', (value, text) => { expect(formatCredits(value)).toBe(text) })

  it('labels roles and credit actions, unknown ones by their own text', () => {
    expect(roleTag('admin')).toEqual({ color: 'red', key: 'userManage.roleAdmin' })
    expect(roleTag('viewer')).toEqual({ color: '', key: 'userManage.roleViewer' })
    expect(roleTag('auditor')).toEqual({ color: '', text: 'auditor' })
    expect(actionTag('referral_bonus')).toEqual({ color: 'purple', key: 'profile.creditsLog.actionReferralBonus' })
    expect(actionTag('gift')).toEqual({ color: 'blue', text: 'gift' })
    expect([roleTag('constructor'), roleTag({}), actionTag('toString'), actionTag(1e21)]).toEqual([
      { color: '', text: 'constructor' }, { color: '', text: '' }, { color: 'blue', text: 'toString' }, { color: 'blue', text: '1000000000000000000000' }
    ])
  })

  it.each([
    [0, '+0', 'amount-positive'], [50, '+50', 'amount-positive'], [-5, '-5', 'amount-negative'], [1e21, '+1000000000000000000000', 'amount-positive'],
    ['12', '+12', 'amount-positive'], [null, '', ''], [undefined, '', ''], ['abc', '', ''], [{}, '', ''],
    [-0, '+0', 'amount-positive'], ['0x1A', '', ''], [[5], '', ''], [true, '', ''], ['1e400', '', '']
  ])(
    'amount %s shows %s as %s', (amount, text, className) => { expect(amountCell(amount)).toEqual({ text, className }) })

  it('builds the referral link from the service origin in a client build, else from the page address', () => {
    const page = { origin: 'app://localhost', pathname: '/index.html' }
    const client = { client: true, server: 'https://service.example' }
    expect(referralLink(client, page, 'ORV0001', 1)).toBe('https://service.example/#/user/login?ref=ORV0001')
    expect(referralLink(client, page, '', 42)).toBe('https://service.example/#/user/login?ref=42')
    expect(referralLink({ client: false, server: '' }, { origin: 'http://127.0.0.1:5173', pathname: '/' }, 'X1', 1))
      .toBe('http://127.0.0.1:5173/#/user/login?ref=X1')
  })

  it('derives the notification record: foreign channels and their settings go, the account e-mail fills in', () => {
    expect(deriveNotificationSettings({ default_channels: ['telegram'], webhook_url: 'https://hook', phone: '+86 1' }, 'me@x.cn'))
      .toMatchObject({ default_channels: ['browser'], email: 'me@x.cn', phone: '+86 1', webhook_url: '', telegram_bot_token: '' })
    expect(deriveNotificationSettings({ email: 'n@x.cn' }, 'me@x.cn')).toMatchObject({ default_channels: ['browser'], email: 'n@x.cn' })
    expect(channelsToTest({ default_channels: [] })).toEqual(['browser'])
  })

  it.each([
    ['every channel sent', { results: { browser: { ok: true }, email: { ok: true } } }, ['browser', 'email'], { kind: 'sent' }],
    ['a mapped e-mail error', { results: { browser: { ok: true }, email: { ok: false, error: ' missing_SMTP_HOST ' } } }, ['browser', 'email'],
      { kind: 'partial', entries: ['<profile.notifications.errSmtpHost>'] }],
    ['a failure without text and one with', { results: { phone: { ok: false }, email: { ok: false, error: 'boom ' } } }, ['phone', 'email'],
      { kind: 'partial', entries: ['phone', 'email: boom'] }],
    ['a reply without results confirms nothing', {}, ['browser', 'email'], { kind: 'partial', entries: ['browser', 'email'] }],
    ['a tested channel the results leave out', { results: { browser: { ok: true } } }, ['browser', 'phone'], { kind: 'partial', entries: ['phone'] }]
  ])('test outcome: %s', (name, data, tested, outcome) => {
    expect(notificationTestOutcome(data, tested, t)).toEqual(outcome)
  })

  it('reads the account, the table rows and the referral figures by the kind of each field', () => {
    expect(readProfile({ id: 7, username: 1e21, nickname: null, email: {}, role: 'admin', billing: { credits: 5 } }))
      .toEqual({ id: 7, username: '1000000000000000000000', nickname: '', email: '', role: 'admin', billing: { credits: 5 } })
    expect(readProfile('abc')).toEqual({})
    expect(readTableRows({ items: [{ id: 1, amount: '5', balance_after: 'abc', remark: 1e-7, action: [] }, { amount: 1 }] }, 'items', 'credits'))
      .toEqual([{ id: 1, amount: 5, balance_after: null, remark: '0.0000001', action: '' }])
    expect(readReferralPage({ list: [{ id: 2, username: 1e21 }], total: 1e21, referral_code: 12, referral_bonus: 'abc', register_bonus: 20 }))
      .toEqual({ list: [{ id: 2, username: '1000000000000000000000' }], total: 0, referral_code: '12', referral_bonus: 0, register_bonus: 20 })
    // a text of a row is drawn cut past its limit, an avatar's address is kept whole
    const long = 'W'.repeat(100000)
    expect(readTableRows({ list: [{ id: 3, username: long, nickname: long, avatar: '/a/' + long }] }, 'list', 'referrals'))
      .toEqual([{ id: 3, username: cutText(long), nickname: cutText(long), avatar: '/a/' + long }])
    expect(readTableRows({ items: [{ id: 4, method: long, device: long, location: long, ip_address: long }] }, 'items', 'loginLogs')[0])
      .toEqual({ id: 4, method: cutText(long), device: cutText(long), location: cutText(long), ip_address: cutText(long) })
    expect(referralLink({ client: true, server: 'https://service.example' }, {}, {}, 1e21)).toBe('https://service.example/#/user/login?ref=1000000000000000000000')
  })
})

describeListReads([
  ['profile', 'credits log', { id: 1, amount: 5 }, (l) => readTableRows({ items: l })],
  ['profile', 'login log', { id: 2, ip: '127.0.0.1' }, (l) => readTableRows({ items: l })],
  ['profile', 'referrals', { id: 3, nickname: 'a' }, (l) => readTableRows({ list: l }, 'list')],
  ['profile', 'notification channels', 'email', (l) => deriveNotificationSettings({ default_channels: l }, '').default_channels, null, ['browser']]
])
