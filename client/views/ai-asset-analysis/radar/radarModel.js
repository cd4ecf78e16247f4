// Pure rules of the opportunities radar: labels, reason texts, the card's price and change
// texts, the quick-trade preset of a card, and the carousel's timing.
import { finiteNumber, fixedDigits, scaledDigits } from '@/core/utils/numberReads'
import { marketCurrencySymbol } from '../report/reportFormat'

export const OPPORTUNITIES_CACHE_KEY = 'aiAsset.opportunities'
export const OPPORTUNITIES_TTL_MS = 180000
export const OPPORTUNITY_LIMIT = 20
export const SECONDS_PER_CARD = 3

export const MARKET_BADGE_COLORS = { Crypto: '#7c3aed', USStock: '#16a34a', Forex: '#d97706' }
const RISE = '#e54545'
const FALL = '#00a870'
const SIGNAL_COLORS = { bullish_momentum: RISE, oversold: RISE, bearish_momentum: FALL, overbought: FALL }

// t(key) gives the text of a key, or the key itself when no language holds it.
function textOr (t, key, fallback) {
  const text = t(key)
  return text === key ? fallback : text
}

export function getSignalLabel (signal, t) {
  return textOr(t, 'aiAssetAnalysis.opportunities.signal.' + signal, signal)
}

export function getMarketLabel (market, t) {
  return textOr(t, 'aiAssetAnalysis.opportunities.market.' + market, market)
}

export function marketBadgeColor (market) {
  return MARKET_BADGE_COLORS[market] || '#888'
}

export function signalColor (signal) {
  return SIGNAL_COLORS[signal] || ''
}

function absOneDecimal (value) {
  return fixedDigits(Math.abs(finiteNumber(value) || 0), 1)
}

export function getReasonText (opp, t) {
  if (!opp) return ''
  const market = String(opp.market || 'crypto').toLowerCase()
  const key = 'aiAssetAnalysis.opportunities.reason.' + market + '.' + opp.signal
  const text = t(key)
  if (text === key) return opp.reason || ''
  return String(text)
    .replace('{change}', absOneDecimal(opp.change_24h))
    .replace('{change7d}', absOneDecimal(opp.change_7d))
}

export function formatOppPrice (price) {
  const n = finiteNumber(price)
  if (!n) return '--'
  if (n >= 10000) return scaledDigits(n, -3, 1) + 'K'
  if (n >= 1) return fixedDigits(n, 2)
  return fixedDigits(n, 4)
}

// The card's price in the market's own currency (HK$ for Hong Kong shares, none for
// stablecoin-quoted crypto, ¥ for the mainland markets); an opportunity without a market is a
// crypto instrument on this page.
export function oppPriceText (opp) {
  const text = formatOppPrice(opp && opp.price)
  if (text === '--') return text
  return marketCurrencySymbol((opp && opp.market) || 'Crypto') + text
}

export function oppChangeText (opp) {
  const n = finiteNumber(opp && opp.change_24h)
  if (n === null) return { text: '0.00%', color: FALL }
  return { text: (n >= 0 ? '+' : '') + fixedDigits(n, 2) + '%', color: n >= 0 ? RISE : FALL }
}

export function opportunityKey (opp) {
  return ((opp && opp.market) || 'Crypto') + ':' + ((opp && opp.symbol) || '')
}

export function quickTradeSide (signal) {
  const s = String(signal || '').toLowerCase()
  if (s.includes('oversold') || s.includes('bullish')) return 'buy'
  if (s.includes('overbought') || s.includes('bearish')) return 'sell'
  return ''
}

// The crypto pair of an analysis key from the view's own select, else empty.
export function cryptoPairOf (key) {
  if (!key) return ''
  const parts = String(key).split(':')
  const market = parts.length >= 2 ? parts[0] : 'Crypto'
  const symbol = parts.length >= 2 ? parts[1] : parts[0]
  return market === 'Crypto' ? symbol : ''
}

export function carouselDurationSeconds (count) {
  return count * SECONDS_PER_CARD
}
