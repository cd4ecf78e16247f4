import { describe, it, expect } from 'vitest'
import { priceStep, formatPrice, formatUsdt, amountByPercent, readBalance, balanceErrorMessage, toSuggestions } from './quickTradeModel'

describe('quick-trade view rules', () => {
  it.each([
    [10001, 1, 0], [10000, 0.1, 1], [100.5, 0.1, 1], [100, 0.01, 2], [1.01, 0.01, 2], [1, 0.0001, 4], [0, 0.0001, 4]
  ])('gives the last price %s the step %s with %s decimals', (price, step, precision) => {
    expect(priceStep(price)).toEqual({ step, precision })
  })

  it.each([
    [12345.6, '12,346'], [250, '250.00'], [3.14159, '3.1416'], [0.000123456, '0.000123'], [-1234.5, '-1,234.50'], [null, '0.0000']
  ])('formats %s as %s, with no currency sign', (value, text) => {
    expect(formatPrice(value)).toBe(text)
  })

  it('labels USDT amounts with their unit instead of a yuan sign', () => {
    expect(formatUsdt(1214.56)).toBe('1,214.56 USDT')
    expect(formatUsdt(-3)).toBe('-3.00 USDT')
    expect(formatUsdt(0.000123)).toBe('0.00 USDT')
  })

  it.each([
    [123.456, 25, 30.86], [123.456, 100, 123.45], [0.29, 100, 0.29], [9.99, 10, 0.99], [0, 50, null], ['abc', 10, null]
  ])('sets %s × %s %% to %s', (available, pct, amount) => {
    expect(amountByPercent(available, pct)).toBe(amount)
  })

  it('keeps the first error of the account, its swap part and its spot part, and numeric texts as numbers', () => {
    const reply = { code: 1, data: { swap: { available: '12.5', error: '' }, spot: { available: 'n/a', error: 'spot down' }, error: '', request_ip: '1.2.3.4' } }
    expect(readBalance(reply)).toEqual({ swap: { available: 12.5 }, spot: { available: 0 }, error: 'spot down', error_hint_key: '', request_ip: '1.2.3.4' })
    expect(readBalance({ code: 0, msg: 'x' })).toMatchObject({ swap: { available: 0 }, spot: { available: 0 }, error: '' })
  })

  describe('balanceErrorMessage', () => {
    const held = new Set(['quickTrade.errorHints.authError'])
    const t = (key, values) => (values ? `${key}|${values.ip}` : key)
    const te = (key) => held.has(key)
    const long = 'x'.repeat(130)
    it.each([
      ['no error', { error: '' }, ''],
      ['40018 with the address', { error: 'Bitget code 40018', request_ip: '203.0.113.9' }, 'quickTrade.errorBitgetIpWhitelist|203.0.113.9'],
      ['invalid ip in any case, no address', { error: 'Invalid IP address', request_ip: '' }, 'quickTrade.errorBitgetIpWhitelist|—'],
      ['a hint key the language holds', { error: 'raw', error_hint_key: 'quickTrade.errorHints.authError' }, 'quickTrade.errorHints.authError'],
      ['a hint key the language lacks', { error: 'raw words', error_hint_key: 'quickTrade.errorHints.ipWhitelist' }, 'raw words'],
      ['a long raw error', { error: long }, 'x'.repeat(120) + '…'],
      ['a raw error of exactly 120', { error: 'y'.repeat(120) }, 'y'.repeat(120)]
    ])('%s', (_, balance, text) => {
      expect(balanceErrorMessage(balance, { t, te })).toBe(text)
    })
  })

  it('offers watchlist crypto rows and search rows as pair entries', () => {
    const rows = [{ market: 'Crypto', symbol: 'BTC/USDT', name: 'Bitcoin' }, { market: 'CNStock', symbol: '600519' }, { market: 'crypto', symbol: '' }]
    expect(toSuggestions(rows, { cryptoOnly: true })).toEqual([{ value: 'BTC/USDT', symbol: 'BTC/USDT', name: 'Bitcoin' }])
    expect(toSuggestions(rows)).toHaveLength(2)
    expect(toSuggestions(null)).toEqual([])
  })
})
