import { describe, it, expect } from 'vitest'
import {
  priceStep, formatPrice, formatUsdt, amountByPercent, readBalance, balanceErrorMessage, toSuggestions, readSearchSuggestions,
  readWatchlistSuggestions, readPrice, limitFollowsMarket, readPositions, readTrades, isLongPosition, hasMarkPrice,
  tradeStatusColor, accountToChoose, keptNumber, formatTime, marketLimitPrice
} from './quickTradeModel'
import { offeredCredentials } from './trading'
import { describeListReads } from '@test/listReadTable'

describe('quick-trade view rules', () => {
  it.each([
    [10001, 1, 0], [10000, 0.1, 1], [100.5, 0.1, 1], [100, 0.01, 2], [1.01, 0.01, 2], [1, 0.0001, 4], [0, 0.0001, 4]
  ])('gives the last price %s the step %s with %s decimals', (price, step, precision) => {
    expect(priceStep(price)).toEqual({ step, precision })
  })

  it.each([
    [12345.6, '12,346'], [250, '250.00'], [3.14159, '3.1416'], [0.000123456, '0.000123'], [-1234.5, '-1,234.50'], [null, '0.0000'],
    [' 250.5 ', '250.50'], [1.00005, '1.0001'], [2.5, '2.50'], [-0, '0.0000'], [12345678901234.56, '12,345,678,901,235'],
    [1e21, '1,000,000,000,000,000,000,000'], ['0x1A', '0.0000'], ['1_000', '0.0000'], [[5], '0.0000'], [true, '0.0000']
  ])('formats %s as %s, with no currency sign', (value, text) => {
    expect(formatPrice(value)).toBe(text)
  })

  it('labels USDT amounts with their unit instead of a yuan sign', () => {
    expect(formatUsdt(1214.56)).toBe('1,214.56 USDT')
    expect(formatUsdt(-3)).toBe('-3.00 USDT')
    expect(formatUsdt(0.000123)).toBe('0.00 USDT')
    expect(['12.5', -0.001, -0, 12345678901234.56, '0x1A', '1e400', {}].map(formatUsdt))
      .toEqual(['12.50 USDT', '0.00 USDT', '0.00 USDT', '12,345,678,901,234.56 USDT', '0.00 USDT', '0.00 USDT', '0.00 USDT'])
  })

  // a trade's time in the device's zone; a text that is none of the standard forms shows nothing
  it.each([
    ['2026-03-05 09:31:00', '03-05 09:31'], ['2026-03-05T09:31:00', '03-05 09:31'], [new Date(2026, 2, 5, 9, 31).getTime(), '03-05 09:31'],
    ['abc 5', ''], ['2026-02-30 09:31:00', ''], ['soon', ''], [{}, ''], ['', '']
  ])('shows the trade time %j as %j', (value, text) => {
    expect(formatTime(value)).toBe(text)
  })

  it.each([
    [123.456, 25, 30.86], [123.456, 100, 123.45], [0.29, 100, 0.29], [9.99, 10, 0.99], [0, 50, null], ['abc', 10, null],
    // what the amount box cannot hold: less than a cent, more than it holds
    [0.04, 10, null], [1e-101, 100, null], [1e21, 100, null], [1e307, 10, null]
  ])('sets %s × %s %% to %s', (available, pct, amount) => {
    expect(amountByPercent(available, pct)).toBe(amount)
  })

  it.each([
    [65000.4, 65000], [123.456, 123.5], [3.14159, 3.14], [0.5, 0.5], [0.00001234, 0], [1e-101, 0], [5e-324, 0], [1e21, 0], [-0, 0], ['abc', 0], [null, 0]
  ])('a market price of %j gives the limit box %j', (price, limit) => {
    expect(marketLimitPrice(price)).toBe(limit)
  })

  it('keeps the first error of the account, its swap part and its spot part, and numeric texts as numbers', () => {
    const reply = { code: 1, data: { swap: { available: '12.5', error: '' }, spot: { available: 'n/a', error: 'spot down' }, error: '', request_ip: '1.2.3.4' } }
    expect(readBalance(reply)).toEqual({ swap: { available: 12.5 }, spot: { available: 0 }, error: 'spot down', error_hint_key: '', request_ip: '1.2.3.4' })
    expect(readBalance({ code: 0, msg: 'x' })).toMatchObject({ swap: { available: 0 }, spot: { available: 0 }, error: '' })
    const odd = { code: 1, data: { swap: { available: '12.5 USDT' }, spot: { available: '0x1A' } } }
    expect(readBalance(odd)).toMatchObject({ swap: { available: 0 }, spot: { available: 0 } })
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

  describe('what the panel keeps of a reply', () => {
    const btc = { market: 'Crypto', symbol: 'BTC/USDT', name: 'Bitcoin' }
    const pair = { value: 'BTC/USDT', symbol: 'BTC/USDT', name: 'Bitcoin' }
    const long = { side: 'long', size: '0.1' }
    it.each([
      ['search items', readSearchSuggestions, { code: 1, data: { items: [btc] } }, [pair]],
      ['a search list', readSearchSuggestions, { code: 1, data: [btc, { symbol: '' }] }, [pair]],
      ['a refused search offers none', readSearchSuggestions, { code: 0, msg: 'busy' }, []],
      ['the watchlist\'s crypto rows', readWatchlistSuggestions, { code: 1, data: [btc, { market: 'CNStock', symbol: '600519' }] }, [pair]],
      ['a refused watchlist changes nothing', readWatchlistSuggestions, { code: 0, data: [btc] }, null],
      ['a price', readPrice, { code: 1, data: { price: '65432.1' } }, 65432.1],
      ['no price above 0', readPrice, { code: 1, data: { price: -3 } }, 0],
      ['an unreadable price', readPrice, { code: 1, data: { price: 'n/a' } }, 0],
      ['a refused price', readPrice, { code: 0, data: { price: 5 } }, 0],
      ['positions, records only', readPositions, { code: 1, data: { positions: [long, null, 'x', [1]] } }, [long]],
      ['positions that are no list', readPositions, { code: 1, data: { positions: {} } }, []],
      ['refused positions', readPositions, { code: 0, data: { positions: [long] } }, []],
      ['trades, records only', readTrades, { code: 1, data: { trades: [{ id: 1 }, 7] } }, [{ id: 1 }]],
      ['data without trades', readTrades, { code: 1, data: {} }, []],
      ['refused trades change nothing', readTrades, { code: 0, msg: 'x' }, null]
    ])('%s', (_, read, reply, kept) => {
      expect(read(reply)).toEqual(kept)
    })
  })

  it.each([
    [0, 0, true], [65000, 0, false], [60000, 60000, true], [null, 60000, true], ['', 0, true], [60000, 60000.4, true], [3.14, 3.14159, true]
  ])('a limit price of %j with the preset %j follows the market: %s', (limit, preset, follows) => {
    expect(limitFollowsMarket(limit, preset)).toBe(follows)
  })

  it('shows a long position, its mark price when it has one and a trade\'s status colour', () => {
    expect([{ side: 'LONG' }, { side: 'short' }, { side: 'both' }, {}].map(isLongPosition)).toEqual([true, false, false, false])
    expect([{ mark_price: 0 }, { mark_price: '' }, { mark_price: null }, {}].map(hasMarkPrice)).toEqual([true, false, false, false])
    expect(['filled', 'failed', 'pending', undefined].map(tradeStatusColor)).toEqual(['#52c41a', '#f5222d', '#faad14', '#faad14'])
  })

  describe('the account chosen after a save', () => {
    const offered = [{ id: 101 }, { id: 102 }]
    it.each([
      ['the saved id, offered', { id: 102 }, offered, true, 102],
      ['the saved id as text', { id: '101' }, offered, true, '101'],
      ['credential_id without id', { credential_id: 102 }, offered, false, 102],
      ['a saved broker not offered, with a choice', { id: 900 }, offered, true, null],
      ['a saved broker not offered, the only offered one', { id: 900 }, [{ id: 101 }], false, 101],
      ['the only offered one, one already chosen', { id: 900 }, [{ id: 101 }], true, null],
      ['no data, none offered', null, [], false, null]
    ])('%s', (_, saved, credentials, hadChoice, chosen) => {
      expect(accountToChoose(saved, credentials, hadChoice)).toBe(chosen)
    })
  })

  describe('a list of a reply keeps only the records the panel can draw', () => {
    const junk = (valid) => [null, {}, 'BTC/USDT', 42, [valid]]
    it.each([
      ['positions', readPositions, (list) => ({ code: 1, data: { positions: list } }), { side: 'short', size: '2' }],
      ['recent trades', readTrades, (list) => ({ code: 1, data: { trades: list } }), { id: 'q1', side: 'buy', symbol: 'BTC/USDT', amount: 50 }],
      ['search items', readSearchSuggestions, (list) => ({ code: 1, data: { items: list } }), { symbol: 'ETH/USDT', name: 'Ether' }],
      ['a search list', readSearchSuggestions, (list) => ({ code: 1, data: list }), { symbol: 'ETH/USDT', name: 'Ether' }],
      ['watchlist rows', readWatchlistSuggestions, (list) => ({ code: 1, data: list }), { market: 'Crypto', symbol: 'ETH/USDT', name: 'Ether' }],
      ['account items', offeredCredentials, (list) => ({ code: 1, data: { items: list } }), { id: 101, exchange_id: 'okx', name: 'Main' }],
      ['an account list', offeredCredentials, (list) => ({ code: 1, data: list }), { id: '7', exchange_id: 'bybit' }]
    ])('%s', (_, read, reply, valid) => {
      const kept = read(reply([valid, ...junk(valid)]))
      expect(kept).toHaveLength(1)
      expect(kept).toEqual(read(reply([valid])))
      expect(read(reply(junk(valid)))).toEqual([])
    })
  })

  describe('what a number field keeps of its box', () => {
    it.each([
      ['leverage', 20, 5, 20], ['leverage', '', 5, 5], ['leverage', null, 5, 5], ['leverage', 200, 5, 5], ['leverage', 0, 5, 5],
      ['leverage', 2.5, 5, 5], ['leverage', 125, 5, 125], ['leverage', '1.', 5, 5],
      ['amount', 50, 100, 50], ['amount', '', 100, 100], ['amount', null, 100, 100], ['amount', 0, 100, 100], ['amount', NaN, 100, 100],
      ['limitPrice', 64000.5, 65000, 64000.5], ['limitPrice', null, 65000, null], ['limitPrice', -1, 65000, 65000],
      ['tpPrice', '', 70000, null], ['tpPrice', 0, 70000, 0], ['slPrice', Infinity, 60000, 60000], ['slPrice', '6.', 60000, 60000]
    ])('%s reported as %j after %j keeps %j', (field, value, last, kept) => {
      expect(keptNumber(field, value, last)).toBe(kept)
    })
  })
})

describeListReads([
  ['quick trade', 'positions', { side: 'long', symbol: 'BTC/USDT' }, (l) => readPositions({ code: 1, data: { positions: l } })],
  ['quick trade', 'recent trades', { id: 11, side: 'buy' }, (l) => readTrades({ code: 1, data: { trades: l } })],
  ['quick trade', 'pair suggestions', { symbol: 'BTC/USDT' }, (l) => toSuggestions(l)]
])
