import { describe, it, expect, afterEach } from 'vitest'
import { indicatorCards, quantParameterRows, buildCryptoSection, formatUsdAmount, factorBias } from './indicatorSections'
import { fullResult } from '@test/reportFixtures'
import zhCN from '@/lang/zh-CN'
import IndicatorSection from './IndicatorSection.vue'
import CryptoFactorSection from './CryptoFactorSection.vue'
import { mountPart } from '@test/reportMount'

const t = (key) => (key in zhCN ? zhCN[key] : key)
const cards = (indicators) => indicatorCards(indicators, { t, currency: '¥' })
const card = (indicators, key) => cards(indicators).find((c) => c.key === key)

describe('indicator cards', () => {
  it.each([
    [29.96, '30.0', 'oversold'],
    [30, '30.0', ''],
    [70, '70.0', ''],
    [70.04, '70.0', 'overbought']
  ])('RSI %s shows %s with class "%s"', (value, text, cls) => {
    expect(card({ rsi: { value, signal: 'oversold' } }, 'rsi')).toMatchObject({ value: text, cls, note: '超卖' })
  })

  it.each([
    ['strong_uptrend', 'bullish'],
    ['downtrend', 'bearish'],
    ['golden_cross', '']
  ])('moving-average trend %s -> "%s"', (trend, cls) => {
    expect(card({ moving_averages: { trend } }, 'ma').cls).toBe(cls)
  })

  it.each([[1.5, 'bullish'], [1.49, ''], [0.65, 'bearish'], ['x', '']])('volume ratio %s -> "%s"', (v, cls) => {
    expect(card({ volume_ratio: v }, 'volumeRatio').cls).toBe(cls)
  })

  it('lists the full record in order, with words through the catalogue', () => {
    const list = cards(fullResult().indicators)
    expect(list.map((c) => c.key)).toEqual(['rsi', 'macd', 'ma', 'atr', 'bbWidth', 'range', 'volumeRatio', 'support', 'resistance', 'volatility'])
    expect(card(fullResult().indicators, 'macd')).toMatchObject({ value: '金叉', cls: 'bullish', note: '看涨' })
    expect(card(fullResult().indicators, 'volatility').value).toBe('中 (1.57%)')
    expect(card({ volatility: { level: 'extreme' } }, 'volatility').value).toBe('extreme (%)')
  })

  it('a record holding only the close gives no cards and one parameter row', () => {
    expect(cards({ current_price: 10 })).toEqual([])
    expect(quantParameterRows({ current_price: 10 }, { t, currency: '¥' })).toEqual([{ key: 'fastAnalysis.refClose', label: '计算用收盘价', value: '¥10.0000', cls: '' }])
  })

  it('the risk/reward row needs a ratio above 0', () => {
    const keys = (tl) => quantParameterRows({ trading_levels: tl }, { t }).map((r) => r.key)
    expect(keys({ risk_reward_ratio: 0 })).toEqual([])
    expect(keys({ risk_reward_ratio: 'n/a' })).toEqual([])
    expect(quantParameterRows({ trading_levels: { risk_reward_ratio: 2 } }, { t })[0].value).toBe('1 : 2.00')
  })

  it('the ATR row adds its percentage of the price', () => {
    const rows = quantParameterRows({ volatility: { atr: 24.5, pct: 1.5678 } }, { t, currency: 'HK$' })
    expect(rows[0].value).toBe('HK$24.5000 · 1.57% ATR/Price')
  })
})

describe('crypto factors', () => {
  it('without factors: eight dashes, and insufficient data only without a score', () => {
    const s = buildCryptoSection({ market: 'Crypto' }, 'zh-CN')
    expect(s.cards.map((c) => c.value)).toEqual(Array(8).fill('--'))
    expect(s.biasWord).toBe('数据不足')
    expect(buildCryptoSection({ market: 'Crypto', crypto_factor_score: null }, 'en-US').biasWord).toBe('Neutral')
  })

  it('zh-TW shows the English texts of the section', () => {
    expect(buildCryptoSection({ market: 'crypto' }, 'zh-TW').title).toBe('Crypto Market Structure')
  })

  it('formats amounts and colours the flows', () => {
    const s = buildCryptoSection({ crypto_factors: { exchange_netflow: -5000000, stablecoin_netflow: '1200', funding_rate: '0.01', volume_24h: 2.5e9, signals: { squeeze_risk: 'medium', flow_bias: 'bearish' } } }, 'en-US')
    const byKey = Object.fromEntries(s.cards.map((c) => [c.key, c]))
    expect(byKey.exchange_netflow).toMatchObject({ value: '-5.00M USD', cls: 'bullish' })
    expect(byKey.stablecoin_netflow).toMatchObject({ value: '1.20K USD', cls: 'bullish' })
    expect(byKey.funding_rate).toMatchObject({ value: '0.01%', cls: 'bullish' })
    expect(byKey.volume_24h.value).toBe('2.50B USD')
    expect(s.signals).toEqual([{ key: 'flow_bias', text: 'Flow: bearish', color: 'green' }, { key: 'squeeze_risk', text: 'Squeeze Risk: medium', color: 'orange' }])
  })

  it.each([
    [40, 'bullish'], [20, 'mildBullish'], [19.9, 'neutral'], [-20, 'mildBearish'], [-40, 'bearish'], ['x', 'insufficient'],
    [' 45 ', 'bullish'], [null, 'neutral'], [undefined, 'insufficient'], ['0x1A', 'insufficient'], [[45], 'insufficient'], [true, 'insufficient']
  ])('score %s -> %s', (score, word) => {
    expect(factorBias(score).word).toBe(word)
  })

  it('small amounts keep two decimals', () => {
    expect(formatUsdAmount(12.345)).toBe('12.35 USD')
    expect(formatUsdAmount('abc')).toBe('--')
    expect([12345678901234.56, -5e6, ' 2500 ', -0, 999.995, '0x1A', [1], true].map(formatUsdAmount))
      .toEqual(['12345.68B USD', '-5.00M USD', '2.50K USD', '0.00 USD', '1000.00 USD', '--', '--', '--'])
  })
})

afterEach(() => { document.body.innerHTML = '' })

describe('indicators and crypto factors', () => {
  it.each([['zh-CN', '量化参数明细'], ['en-US', 'Quant Parameters']])('%s titles the parameter list %s', (lang, title) => {
    const w = mountPart(IndicatorSection, { result: fullResult() }, lang)
    expect(w.find('.ind-params-title').text()).toBe(title)
    expect(w.findAll('.ind-card')).toHaveLength(10)
  })

  it('an RSI of 29.96 shows 30.0 marked oversold', () => {
    const w = mountPart(IndicatorSection, { result: { indicators: { rsi: { value: 29.96 } } } })
    expect(w.find('.ind-card-rsi .ind-value').text()).toBe('30.0')
    expect(w.find('.ind-card-rsi .ind-value').classes()).toContain('oversold')
  })

  it('a crypto result without factors shows insufficient data and eight dashes', () => {
    const w = mountPart(CryptoFactorSection, { result: { market: 'Crypto' } })
    expect(w.find('.cf-bias-word').text()).toBe('数据不足')
    expect(w.findAll('.cf-value').wrappers.map((c) => c.text())).toEqual(Array(8).fill('--'))
  })
})
