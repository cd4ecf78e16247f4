// The exchange account dialog's rules: the venues and their kinds, the fields each kind sends,
// the normalised values, the outgoing addresses of the egress reply and the test outcome.
import { isSuccess, replyMessage } from '@/core/envelope'
import { exchangeDisplayNames } from './trading'
import { plainText, textField } from '@/core/utils/textReads'

// Each exchange's own guide to creating API keys.
const API_DOCS = {
  binance: 'https://www.binance.com/en/support/faq/360002502072',
  okx: 'https://www.okx.com/docs-v5/en/',
  bitget: 'https://www.bitget.com/api-doc/common/quick-start',
  bybit: 'https://bybit-exchange.github.io/docs/v5/guide',
  coinbaseexchange: 'https://docs.cdp.coinbase.com/exchange/docs/welcome',
  kraken: 'https://docs.kraken.com/api/',
  kucoin: 'https://www.kucoin.com/docs/beginners/introduction',
  gate: 'https://www.gate.io/docs/developers/apiv4/',
  bitfinex: 'https://docs.bitfinex.com/docs',
  deepcoin: 'https://www.deepcoin.com/docs',
  htx: 'https://www.htx.com/en-us/opend/newApiPages/'
}
export const ALPACA_DEFAULT_BASE_URL = 'https://api.alpaca.markets'

export const cryptoExchangeList = Object.freeze(Object.keys(API_DOCS).map((id) => ({
  id, name: exchangeDisplayNames[id], docsUrl: API_DOCS[id]
})))

const PASSPHRASE_EXCHANGES = ['okx', 'bitget', 'kucoin']
// The fields that hold secrets: masked, cleared whenever the dialog closes, never logged.
export const SECRET_FIELDS = Object.freeze(['api_key', 'secret_key', 'passphrase', 'mt5_password'])
export const IBKR_DEFAULTS = Object.freeze({ ibkr_host: '127.0.0.1', ibkr_port: 7497, ibkr_client_id: 1 })

export function exchangeKind (id) {
  if (cryptoExchangeList.some((e) => e.id === id)) return 'crypto'
  return ['alpaca', 'ibkr', 'mt5'].includes(id) ? id : ''
}

export function needsPassphrase (id) {
  return PASSPHRASE_EXCHANGES.includes(id)
}

const KIND_FIELDS = {
  crypto: ['api_key', 'secret_key'],
  alpaca: ['api_key', 'secret_key', 'base_url'],
  ibkr: ['ibkr_host', 'ibkr_port', 'ibkr_client_id', 'ibkr_account'],
  mt5: ['mt5_server', 'mt5_login', 'mt5_password', 'mt5_terminal_path']
}

// The form fields a save (with `name`) or a connection test sends for the chosen venue.
export function credentialFields (id, { withName }) {
  const kind = exchangeKind(id)
  const fields = ['exchange_id']
  if (withName) fields.push('name')
  fields.push(...(KIND_FIELDS[kind] || []))
  if (kind === 'crypto' && needsPassphrase(id)) fields.push('passphrase')
  return fields
}

// A copy of the form values to send: only the given fields, unfilled ones left out, the name
// and Alpaca's address trimmed and the MT5 login as its decimal text.
export function _normalizeCredentialPayload (values, fields) {
  const out = {}
  for (const field of fields) {
    const v = values[field]
    if (v === undefined || v === null) continue
    out[field] = v
  }
  if (typeof out.name === 'string') out.name = out.name.trim()
  if (out.exchange_id === 'mt5' && out.mt5_login !== undefined && out.mt5_login !== '') {
    out.mt5_login = String(out.mt5_login).trim()
  }
  if (out.exchange_id === 'alpaca' && typeof out.base_url === 'string') out.base_url = out.base_url.trim()
  return out
}

const addressText = (v) => textField(v).trim()

// { ipv4, ipv6 } of an egress reply; a lone `ip` fills the family it belongs to.
export function readEgress (reply) {
  const none = { ipv4: '', ipv6: '' }
  if (!isSuccess(reply) || !reply.data) return none
  const ipv4 = addressText(reply.data.ipv4)
  const ipv6 = addressText(reply.data.ipv6)
  if (ipv4 || ipv6) return { ipv4, ipv6 }
  const ip = addressText(reply.data.ip)
  if (!ip) return none
  return ip.includes(':') ? { ipv4: '', ipv6: ip } : { ipv4: ip, ipv6: '' }
}

// The line under the test button for a test reply (or the failure of the request).
export function testOutcome (replyOrError, t) {
  if (replyOrError instanceof Error) {
    return { success: false, message: t('profile.exchange.testFailed') + ': ' + (replyOrError.message || 'Network error') }
  }
  if (isSuccess(replyOrError)) {
    return { success: true, message: replyMessage(replyOrError) || t('profile.exchange.testSuccess') }
  }
  const reply = replyOrError || {}
  let message = t('profile.exchange.testFailed') + ': ' + replyMessage(reply, 'Unknown error')
  const hint = reply.data ? plainText(reply.data.hint_cn) : ''
  if (hint) message += ' ' + hint
  return { success: false, message }
}

