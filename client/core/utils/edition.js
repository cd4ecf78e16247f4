// The client is built as its domestic edition. These helpers keep notification channels within the
// channels this edition offers; they are pure and never change their argument.

// The edition word is fixed with the build.
export const APP_EDITION = 'domestic'

const DOMESTIC_WORDS = ['domestic', 'cn', 'orvanti', 'china']

export const FOREIGN_NOTIFY_CHANNELS = Object.freeze(['telegram', 'discord', 'webhook'])

const FOREIGN_SETTING_FIELDS = [
  'telegram_bot_token',
  'telegram_chat_id',
  'discord_webhook',
  'webhook_url',
  'webhook_token',
  'webhook_signing_secret'
]

export function isEditionDomestic (word) {
  return DOMESTIC_WORDS.includes(String(word === null || word === undefined ? '' : word).toLowerCase())
}

export function isDomesticApp () {
  return isEditionDomestic(APP_EDITION)
}

export function filterNotifyChannels (channels) {
  const list = Array.isArray(channels) ? channels : []
  const kept = list.filter((id) => !FOREIGN_NOTIFY_CHANNELS.includes(id))
  return kept.length ? kept : ['browser']
}

export function sanitizeNotificationSettings (settings) {
  const source = settings && typeof settings === 'object' ? settings : {}
  const out = { ...source }
  out.default_channels = filterNotifyChannels(source.default_channels)
  for (const field of FOREIGN_SETTING_FIELDS) out[field] = ''
  return out
}

export function buildNotificationSettings (form) {
  const source = form && typeof form === 'object' ? form : {}
  const text = (v) => (typeof v === 'string' && v !== '' ? v : '')
  return {
    default_channels: filterNotifyChannels(source.default_channels),
    email: text(source.email),
    phone: text(source.phone)
  }
}
