// The indicator cards, the quantitative parameter list and the crypto-factor section: figures the
// service computed, formatted here and rated by fixed thresholds.
import { finiteNumber, fixedDigits, scaledDigits } from '@/core/utils/numberReads'
import { plainText } from '@/core/utils/textReads'
import { formatPrice, formatNumber, formatCompactNum, readDecimal, isRecord, asRecord, isPresent, isSet } from './reportFormat'

// A category word through the catalogue; a value without a catalogue text shows as it comes.
export function categoryWord (t, prefix, value) {
  const word = plainText(value)
  if (!word) return '--'
  const key = prefix + word
  const text = t(key)
  return text === key ? word : text
}

function rsiClass (value) {
  const n = readDecimal(value)
  if (n < 30) return 'oversold'
  if (n > 70) return 'overbought'
  return ''
}

function volatilityClass (level) {
  if (level === 'high') return 'high-volatility'
  if (level === 'low') return 'low-volatility'
  return ''
}

function volumeRatioClass (value) {
  const n = readDecimal(value)
  if (!Number.isFinite(n)) return ''
  if (n >= 1.5) return 'bullish'
  if (n <= 0.65) return 'bearish'
  return ''
}

export function hasIndicators (indicators) {
  return isRecord(indicators) && Object.keys(indicators).length > 0
}

export function indicatorCards (indicators, { t, currency = '¥' }) {
  const ind = asRecord(indicators)
  const signal = (v) => categoryWord(t, 'fastAnalysis.signal.', v)
  const trend = (v) => categoryWord(t, 'fastAnalysis.trend.', v)
  const level = (v) => categoryWord(t, 'fastAnalysis.volatilityLevel.', v)
  const money = (v) => currency + formatPrice(v)
  const cards = []
  const rsi = ind.rsi
  if (isPresent(rsi)) {
    const r = asRecord(rsi)
    cards.push({ key: 'rsi', name: 'RSI (14)', value: formatNumber(r.value, 1), cls: rsiClass(r.value), note: signal(r.signal) })
  }
  if (isPresent(ind.macd)) {
    const m = asRecord(ind.macd)
    const cls = m.signal === 'bullish' || m.signal === 'bearish' ? m.signal : ''
    cards.push({ key: 'macd', name: 'MACD (12,26,9)', value: trend(m.trend), cls, note: signal(m.signal) })
  }
  if (isPresent(ind.moving_averages)) {
    const ma = asRecord(ind.moving_averages)
    const tr = plainText(ma.trend)
    const cls = tr.includes('uptrend') ? 'bullish' : tr.includes('downtrend') ? 'bearish' : ''
    cards.push({ key: 'ma', name: t('fastAnalysis.maTrend'), value: trend(ma.trend), cls, note: '' })
  }
  const vol = isRecord(ind.volatility) ? ind.volatility : null
  if (vol && isPresent(vol.atr)) {
    cards.push({ key: 'atr', name: 'ATR (14)', value: money(vol.atr), cls: volatilityClass(vol.level), note: t('fastAnalysis.atrTrueRange') })
  }
  const bb = isRecord(ind.bollinger) ? ind.bollinger : null
  if (bb && isPresent(bb.BB_width)) {
    cards.push({ key: 'bbWidth', name: t('fastAnalysis.bbWidth'), value: formatNumber(bb.BB_width, 2) + '%', cls: '', note: t('fastAnalysis.bbWidthHint') })
  }
  if (isPresent(ind.price_position)) {
    cards.push({ key: 'range', name: t('fastAnalysis.rangePct20'), value: formatNumber(ind.price_position, 1) + '%', cls: '', note: t('fastAnalysis.rangePct20Hint') })
  }
  if (isPresent(ind.volume_ratio)) {
    cards.push({ key: 'volumeRatio', name: t('fastAnalysis.volumeRatio'), value: formatNumber(ind.volume_ratio, 2) + '×', cls: volumeRatioClass(ind.volume_ratio), note: t('fastAnalysis.volumeRatioHint') })
  }
  if (isPresent(ind.levels)) {
    const lv = asRecord(ind.levels)
    cards.push({ key: 'support', name: t('fastAnalysis.support'), value: money(lv.support), cls: '', note: '' })
    cards.push({ key: 'resistance', name: t('fastAnalysis.resistance'), value: money(lv.resistance), cls: '', note: '' })
  }
  if (isPresent(ind.volatility)) {
    const v = vol || {}
    cards.push({
      key: 'volatility',
      name: t('fastAnalysis.volatility'),
      value: `${level(v.level)} (${plainText(v.pct)}%)`,
      cls: volatilityClass(v.level),
      note: ''
    })
  }
  return cards
}

export function quantParameterRows (indicators, { t, currency = '¥' }) {
  const ind = asRecord(indicators)
  const macd = asRecord(ind.macd)
  const ma = asRecord(ind.moving_averages)
  const bb = asRecord(ind.bollinger)
  const lv = asRecord(ind.levels)
  const vol = asRecord(ind.volatility)
  const tl = asRecord(ind.trading_levels)
  const money = (v) => currency + formatPrice(v)
  const rows = []
  const add = (labelKey, source, value, cls = '') => {
    if (isPresent(source)) rows.push({ key: labelKey, label: t(labelKey), value: value(source), cls })
  }
  add('fastAnalysis.macdDif', macd.value, formatCompactNum)
  add('fastAnalysis.macdDea', macd.signal_line, formatCompactNum)
  const hist = readDecimal(macd.histogram)
  add('fastAnalysis.macdHist', macd.histogram, formatCompactNum, hist > 0 ? 'bullish' : hist < 0 ? 'bearish' : '')
  add('fastAnalysis.ma5Label', ma.ma5, money)
  add('fastAnalysis.ma10Label', ma.ma10, money)
  add('fastAnalysis.ma20Label', ma.ma20, money)
  add('fastAnalysis.bbUpper', bb.BB_upper, money)
  add('fastAnalysis.bbMiddle', bb.BB_middle, money)
  add('fastAnalysis.bbLower', bb.BB_lower, money)
  add('fastAnalysis.bbWidthPct', bb.BB_width, (v) => formatNumber(v, 2) + '%')
  add('fastAnalysis.pivotStd', lv.pivot, money)
  add('fastAnalysis.levelS1', lv.s1, money)
  add('fastAnalysis.levelR1', lv.r1, money)
  add('fastAnalysis.levelS2', lv.s2, money)
  add('fastAnalysis.levelR2', lv.r2, money)
  add('fastAnalysis.swingHigh20', lv.swing_high, money)
  add('fastAnalysis.swingLow20', lv.swing_low, money)
  add('fastAnalysis.atr14Label', vol.atr, (v) => money(v) + (isPresent(vol.pct) ? ` · ${formatNumber(vol.pct, 2)}% ATR/Price` : ''))
  if (readDecimal(tl.risk_reward_ratio) > 0) {
    add('fastAnalysis.rrLongRef', tl.risk_reward_ratio, (v) => `1 : ${formatNumber(v, 2)}`)
  }
  add('fastAnalysis.refClose', ind.current_price, money)
  return rows
}

// --- crypto factors ---

const CRYPTO_TEXTS = {
  zh: {
    title: 'Crypto 交易大数据',
    bias: '因子偏向',
    insufficient: '数据不足',
    bullish: '明显偏多',
    mildBullish: '轻度偏多',
    bearish: '明显偏空',
    mildBearish: '轻度偏空',
    neutral: '中性',
    derivatives_bias: '衍生品',
    flow_bias: '资金流',
    squeeze_risk: '挤仓风险',
    volume_24h: '24h成交额',
    volume_change_24h: '成交活跃度变化',
    funding_rate: '资金费率',
    open_interest: '未平仓量 OI',
    open_interest_change_24h: 'OI变化(24h)',
    long_short_ratio: '多空比',
    exchange_netflow: '交易所净流',
    stablecoin_netflow: '稳定币净流'
  },
  en: {
    title: 'Crypto Market Structure',
    bias: 'Factor Bias',
    insufficient: 'Insufficient data',
    bullish: 'Bullish',
    mildBullish: 'Mild Bullish',
    bearish: 'Bearish',
    mildBearish: 'Mild Bearish',
    neutral: 'Neutral',
    derivatives_bias: 'Derivatives',
    flow_bias: 'Flow',
    squeeze_risk: 'Squeeze Risk',
    volume_24h: '24h Volume',
    volume_change_24h: 'Volume Activity Change',
    funding_rate: 'Funding Rate',
    open_interest: 'Open Interest',
    open_interest_change_24h: 'OI Change (24h)',
    long_short_ratio: 'Long / Short Ratio',
    exchange_netflow: 'Exchange Netflow',
    stablecoin_netflow: 'Stablecoin Netflow'
  }
}

export function isCryptoResult (result) {
  return !!result && typeof result.market === 'string' && result.market.toLowerCase() === 'crypto'
}

export function formatUsdAmount (value) {
  if (!isSet(value)) return '--'
  const n = finiteNumber(value)
  if (n === null) return '--'
  const abs = Math.abs(n)
  if (abs >= 1e9) return scaledDigits(n, -9, 2) + 'B USD'
  if (abs >= 1e6) return scaledDigits(n, -6, 2) + 'M USD'
  if (abs >= 1e3) return scaledDigits(n, -3, 2) + 'K USD'
  return fixedDigits(n, 2) + ' USD'
}

function formatFactorPct (value) {
  if (!isSet(value)) return '--'
  const n = finiteNumber(value)
  return n === null ? '--' : fixedDigits(n, 2) + '%'
}

export function factorBias (score) {
  const n = score === null ? 0 : finiteNumber(score)
  if (n === null) return { word: 'insufficient', cls: '' }
  if (n >= 40) return { word: 'bullish', cls: 'bullish' }
  if (n >= 20) return { word: 'mildBullish', cls: 'bullish' }
  if (n <= -40) return { word: 'bearish', cls: 'bearish' }
  if (n <= -20) return { word: 'mildBearish', cls: 'bearish' }
  return { word: 'neutral', cls: 'neutral' }
}

const FACTORS = [
  ['volume_24h', formatUsdAmount, null],
  ['volume_change_24h', formatFactorPct, 1],
  ['funding_rate', formatFactorPct, 1],
  ['open_interest', formatUsdAmount, null],
  ['open_interest_change_24h', formatFactorPct, 1],
  ['long_short_ratio', formatCompactNum, null],
  ['exchange_netflow', formatUsdAmount, -1],
  ['stablecoin_netflow', formatUsdAmount, 1]
]

function signClass (value, sense) {
  if (!sense || !isSet(value)) return ''
  const n = finiteNumber(value)
  if (!n) return ''
  return n * sense > 0 ? 'bullish' : 'bearish'
}

function signalColor (key, value) {
  if (key === 'squeeze_risk') return value === 'high' ? 'red' : value === 'medium' ? 'orange' : 'green'
  return value === 'bullish' ? 'red' : value === 'bearish' ? 'green' : 'blue'
}

export function buildCryptoSection (result, lang) {
  const T = lang === 'zh-CN' ? CRYPTO_TEXTS.zh : CRYPTO_TEXTS.en
  const r = asRecord(result)
  const f = asRecord(r.crypto_factors)
  const signals = asRecord(f.signals)
  const bias = factorBias(r.crypto_factor_score)
  return {
    title: T.title,
    biasLabel: T.bias,
    biasWord: T[bias.word],
    biasClass: bias.cls,
    score: isPresent(r.crypto_factor_score) ? formatNumber(r.crypto_factor_score, 1) : null,
    summary: plainText(r.crypto_factor_summary) || '--',
    signals: ['derivatives_bias', 'flow_bias', 'squeeze_risk']
      .filter((k) => plainText(signals[k]) !== '')
      .map((k) => ({ key: k, text: `${T[k]}: ${plainText(signals[k])}`, color: signalColor(k, signals[k]) })),
    cards: FACTORS.map(([key, format, sense]) => ({
      key,
      label: T[key],
      value: format(f[key]),
      cls: signClass(f[key], sense)
    }))
  }
}
