import { describe, it, expect } from 'vitest'
import {
  isDomesticApp, isEditionDomestic, filterNotifyChannels, sanitizeNotificationSettings, buildNotificationSettings
} from '@/core/utils/edition'

describe('edition', () => {
  it('this build is the domestic edition; the word is compared in lower case', () => {
    expect(isDomesticApp()).toBe(true)
    expect(isEditionDomestic('DOMESTIC')).toBe(true)
    expect(isEditionDomestic('CN')).toBe(true)
    expect(isEditionDomestic('global')).toBe(false)
  })

  it.each([
    [undefined, ['browser']], [null, ['browser']], ['email', ['browser']], [[], ['browser']],
    [['telegram', 'discord', 'webhook'], ['browser']],
    [['email', 'telegram', 'email'], ['email', 'email']],
    [['sms-gateway'], ['sms-gateway']]
  ])('filterNotifyChannels(%j) = %j', (input, expected) => {
    expect(filterNotifyChannels(input)).toEqual(expected)
  })

  it('sanitizeNotificationSettings blanks the foreign channels and keeps everything else', () => {
    const input = { email: 'a@b.c', phone: '123', webhook_url: 'https://x', telegram_bot_token: 't', default_channels: ['webhook', 'email'], extra: 1 }
    const out = sanitizeNotificationSettings(input)
    expect(out).toMatchObject({ email: 'a@b.c', phone: '123', extra: 1, default_channels: ['email'], webhook_url: '', telegram_bot_token: '' })
    expect(input.webhook_url).toBe('https://x')
    expect(sanitizeNotificationSettings()).toEqual({
      default_channels: ['browser'], telegram_bot_token: '', telegram_chat_id: '', discord_webhook: '',
      webhook_url: '', webhook_token: '', webhook_signing_secret: ''
    })
  })

  it('buildNotificationSettings writes exactly three fields', () => {
    expect(buildNotificationSettings({ email: null, webhook_url: 'https://x', default_channels: ['discord'] }))
      .toEqual({ default_channels: ['browser'], email: '', phone: '' })
    expect(buildNotificationSettings()).toEqual({ default_channels: ['browser'], email: '', phone: '' })
  })
})
