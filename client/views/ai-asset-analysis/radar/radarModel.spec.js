import { describe, it, expect } from 'vitest'
import {
  formatOppPrice, oppPriceText, oppChangeText, getReasonText, getSignalLabel, getMarketLabel, quickTradeSide,
  cryptoPairOf, opportunityKey, carouselDurationSeconds, OPPORTUNITY_LIMIT
} from './radarModel'
import en from '@/lang/en-US'

// the translator as the client's: the text of a key, or the key itself
const t = (k) => (Object.prototype.hasOwnProperty.call(en, k) ? en[k] : k)

describe('radar prices', () => {
  it.each([
    [0.5, '0.5000'], [65432, '65.4K'], [10000, '10.0K'], [9999.99, '9999.99'], [1, '1.00'],
    [0.99999, '1.0000'], [0, '--'], [null, '--'], [undefined, '--'], ['abc', '--'],
    [' 65432 ', '65.4K'], [12345678901234.56, '12345678901.2K'], [1.005, '1.01'], ['0x1A', '--'], [[5], '--'], [true, '--'], [-0, '--']
  ])('formatOppPrice(%s) = %s', (price, text) => {
    expect(formatOppPrice(price)).toBe(text)
  })

  it.each([
    ['CNStock', 0.5, '¥0.5000'],
    ['CNStock', 65432, '¥65.4K'],
    ['CNFutures', 3512, '¥3512.00'],
    ['HKStock', 412.6, 'HK$412.60'],
    ['Crypto', 65432, '65.4K'],
    [undefined, 0.5, '0.5000'],
    ['USStock', 228.5, '$228.50'],
    ['CNStock', 0, '--']
  ])('a %s price of %s shows %s', (market, price, text) => {
    expect(oppPriceText({ market, price })).toBe(text)
  })

  it.each([
    [3.456, '+3.46%', '#e54545'], [0, '+0.00%', '#e54545'], [-1.2, '-1.20%', '#00a870'], [undefined, '0.00%', '#00a870'],
    ['-1.2', '-1.20%', '#00a870'], [-0, '+0.00%', '#e54545'], ['0x1A', '0.00%', '#00a870'], [[3], '0.00%', '#00a870'], [true, '0.00%', '#00a870']
  ])('change %s shows %s', (change, text, color) => {
    expect(oppChangeText({ change_24h: change })).toEqual({ text, color })
  })
})

describe('radar texts', () => {
  it.each([
    [{ market: 'Crypto', signal: 'overbought', change_24h: 12.34, change_7d: -20.06 }, '24h +12.3%, 7d +20.1%, overbought risk'],
    [{ market: 'CNStock', signal: 'oversold', change_24h: -5.56 }, 'A-share day -5.6%, possible oversold bounce'],
    [{ signal: 'bullish_momentum', change_24h: 4 }, '24h +4.0%, strong bullish momentum'],
    [{ market: 'HKStock', signal: 'bearish_momentum' }, 'HK stock day -0.0%, clear bearish trend'],
    [{ market: 'CNFutures', signal: 'oversold', reason: 'service reason' }, 'service reason'],
    [{ market: 'Crypto', signal: 'squeeze' }, '']
  ])('getReasonText(%o)', (opp, text) => {
    expect(getReasonText(opp, t)).toBe(text)
  })

  it('labels fall back to the signal or market itself', () => {
    expect(getSignalLabel('oversold', t)).toBe('Oversold')
    expect(getSignalLabel('squeeze', t)).toBe('squeeze')
    expect(getMarketLabel('HKStock', t)).toBe('🇭🇰 Hong Kong')
    expect(getMarketLabel('CNFutures', t)).toBe('CNFutures')
  })
})

describe('radar actions', () => {
  it.each([
    ['bullish_momentum', 'buy'], ['oversold', 'buy'], ['bearish_momentum', 'sell'], ['OVERBOUGHT', 'sell'], ['', ''], [undefined, '']
  ])('signal %s presets %s', (signal, side) => {
    expect(quickTradeSide(signal)).toBe(side)
  })

  it.each([
    ['Crypto:BTC/USDT', 'BTC/USDT'], ['ETH/USDT', 'ETH/USDT'], ['CNStock:600519', ''], ['', ''], [undefined, '']
  ])('the crypto pair of %s is %s', (key, pair) => {
    expect(cryptoPairOf(key)).toBe(pair)
  })

  it('an opportunity without a market is analysed as crypto; 20 cards take 60 s', () => {
    expect(opportunityKey({ symbol: 'SOL/USDT' })).toBe('Crypto:SOL/USDT')
    expect(opportunityKey({ market: 'HKStock', symbol: '00700' })).toBe('HKStock:00700')
    expect(carouselDurationSeconds(OPPORTUNITY_LIMIT)).toBe(60)
  })
})
