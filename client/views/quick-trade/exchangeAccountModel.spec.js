import { describe, it, expect, vi } from 'vitest'
import { exchangeKind, credentialFields, _normalizeCredentialPayload, readEgress, testOutcome, cryptoExchangeList } from './exchangeAccountModel'
import { copyText } from '@/core/utils/clipboard'

const t = (key) => key

describe('exchange account rules', () => {
  it('lists the eleven exchanges in order and knows each kind', () => {
    expect(cryptoExchangeList.map((e) => e.id)).toEqual(['binance', 'okx', 'bitget', 'bybit', 'coinbaseexchange', 'kraken', 'kucoin', 'gate', 'bitfinex', 'deepcoin', 'htx'])
    expect(['htx', 'alpaca', 'ibkr', 'mt5', 'foo'].map(exchangeKind)).toEqual(['crypto', 'alpaca', 'ibkr', 'mt5', ''])
  })

  it.each([
    ['okx', true, ['exchange_id', 'name', 'api_key', 'secret_key', 'passphrase']],
    ['binance', false, ['exchange_id', 'api_key', 'secret_key']],
    ['alpaca', true, ['exchange_id', 'name', 'api_key', 'secret_key', 'base_url']],
    ['ibkr', false, ['exchange_id', 'ibkr_host', 'ibkr_port', 'ibkr_client_id', 'ibkr_account']],
    ['mt5', true, ['exchange_id', 'name', 'mt5_server', 'mt5_login', 'mt5_password', 'mt5_terminal_path']]
  ])('sends for %s (with name: %s) exactly its fields', (id, withName, fields) => {
    expect(credentialFields(id, { withName })).toEqual(fields)
  })

  it('sends the MT5 login as text and trims the name and the Alpaca address', () => {
    const mt5 = { exchange_id: 'mt5', name: ' Desk ', mt5_server: 'Demo', mt5_login: 5012, mt5_password: 'pw', mt5_terminal_path: undefined }
    const sent = _normalizeCredentialPayload(mt5, credentialFields('mt5', { withName: true }))
    expect(sent).toEqual({ exchange_id: 'mt5', name: 'Desk', mt5_server: 'Demo', mt5_login: '5012', mt5_password: 'pw' })
    expect(mt5.mt5_login).toBe(5012)
    const alpaca = _normalizeCredentialPayload({ exchange_id: 'alpaca', api_key: 'k', secret_key: 's', base_url: ' https://x.test ' }, credentialFields('alpaca', { withName: false }))
    expect(alpaca.base_url).toBe('https://x.test')
    const ibkr = _normalizeCredentialPayload({ exchange_id: 'ibkr', ibkr_host: '127.0.0.1', ibkr_port: 7497, ibkr_client_id: 1 }, credentialFields('ibkr', { withName: false }))
    expect(ibkr).toEqual({ exchange_id: 'ibkr', ibkr_host: '127.0.0.1', ibkr_port: 7497, ibkr_client_id: 1 })
  })

  it('drops the passphrase after switching from okx to binance', () => {
    const values = { exchange_id: 'binance', api_key: 'k', secret_key: 's', passphrase: 'typed for okx' }
    expect(_normalizeCredentialPayload(values, credentialFields('binance', { withName: true }))).not.toHaveProperty('passphrase')
  })

  it.each([
    [{ ipv4: ' 1.2.3.4 ', ipv6: null }, { ipv4: '1.2.3.4', ipv6: '' }],
    [{ ipv4: '', ipv6: '', ip: '2001:db8::1' }, { ipv4: '', ipv6: '2001:db8::1' }],
    [{ ipv4: null, ipv6: null, ip: '5.6.7.8' }, { ipv4: '5.6.7.8', ipv6: '' }],
    [null, { ipv4: '', ipv6: '' }]
  ])('reads the egress data %j', (data, addresses) => {
    expect(readEgress({ code: 1, data })).toEqual(addresses)
  })

  it.each([
    [{ code: 1, msg: '' }, true, 'profile.exchange.testSuccess'],
    [{ code: 1, msg: 'ok from venue' }, true, 'ok from venue'],
    [{ code: 0, msg: 'bad key', data: { hint_cn: '检查密钥' } }, false, 'profile.exchange.testFailed: bad key 检查密钥'],
    [{ code: 0, data: null }, false, 'profile.exchange.testFailed: Unknown error'],
    [new Error(''), false, 'profile.exchange.testFailed: Network error']
  ])('words the test outcome of %j', (reply, success, message) => {
    expect(testOutcome(reply, t)).toEqual({ success, message })
  })

  describe('copyText', () => {
    it('uses the asynchronous clipboard when it takes the text', async () => {
      const writeText = vi.fn().mockResolvedValue()
      expect(await copyText('1.2.3.4', document, { clipboard: { writeText } })).toBe(true)
      expect(writeText).toHaveBeenCalledWith('1.2.3.4')
    })

    it.each([[true, true], [false, false]])('falls back to the copy command and reports its result %s', async (result, copied) => {
      document.execCommand = vi.fn(() => result)
      const refused = { clipboard: { writeText: vi.fn().mockRejectedValue(new Error('denied')) } }
      expect(await copyText('1.2.3.4', document, refused)).toBe(copied)
      expect(document.execCommand).toHaveBeenCalledWith('copy')
      expect(document.querySelector('textarea')).toBe(null)
      delete document.execCommand
    })
  })
})
