// The instruments the workspace serves: the market types, the symbols of each market with their
// exchange and base price, the hot symbols, and a quote derived from the base price. A symbol the
// catalogue does not hold still gets a stable base price from its name.
import { hashText } from '../../lib/seeded.js'

const CATALOGUE = {
  CNStock: [
    ['600519', '贵州茅台', 'SH', 1688.0], ['000001', '平安银行', 'SZ', 11.32], ['300750', '宁德时代', 'SZ', 212.5],
    ['601318', '中国平安', 'SH', 48.76], ['000858', '五粮液', 'SZ', 142.3], ['600036', '招商银行', 'SH', 35.18],
    ['002594', '比亚迪', 'SZ', 265.4], ['601899', '紫金矿业', 'SH', 17.62]
  ],
  HKStock: [
    ['00700', '腾讯控股', 'HKEX', 386.4], ['09988', '阿里巴巴-W', 'HKEX', 82.15], ['03690', '美团-W', 'HKEX', 128.7],
    ['01810', '小米集团-W', 'HKEX', 18.94], ['00941', '中国移动', 'HKEX', 72.35]
  ],
  CNFutures: [
    ['AG0', '沪银主连', 'SHFE', 7456.0], ['AU0', '沪金主连', 'SHFE', 562.8], ['RB0', '螺纹钢主连', 'SHFE', 3286.0],
    ['IF0', '沪深300主连', 'CFFEX', 3642.2], ['CU0', '沪铜主连', 'SHFE', 76420.0], ['SC0', '原油主连', 'INE', 548.3]
  ]
}
const HOT = { CNStock: ['600519', '300750', '601318'], HKStock: ['00700', '09988', '03690'], CNFutures: ['AG0', 'AU0', 'RB0'] }
export const MARKETS = ['CNStock', 'HKStock', 'CNFutures']
// markets a watchlist entry or an analysis may name, beyond those with a catalogue
export const ACCEPTED_MARKETS = [...MARKETS, 'USStock', 'Crypto', 'Forex', 'Futures']

export const round = (n, d = 2) => Math.round(n * 10 ** d) / 10 ** d

export function lookup (market, symbol) {
  const row = (CATALOGUE[market] || []).find((r) => r[0] === symbol)
  if (row) return { market, symbol: row[0], name: row[1], exchange: row[2], base: row[3] }
  const h = hashText(market + ':' + symbol)
  return { market, symbol, name: '', exchange: '', base: 5 + (h % 20000) / 100 }
}

export function quoteOf (market, symbol) {
  const info = lookup(market, symbol)
  const h = hashText('quote:' + market + ':' + symbol)
  const changePercent = round(((h % 1001) - 500) / 100) // -5.00 .. +5.00
  const price = round(info.base * (1 + changePercent / 100), info.base >= 1000 ? 1 : 2)
  return { market, symbol, price, change: round(price - info.base, 3), changePercent }
}

export function marketTypes () {
  return MARKETS.map((value) => ({ value, i18nKey: 'dashboard.analysis.market.' + value }))
}

// Symbols of a market whose code or name holds the keyword (no keyword finds nothing).
export function searchSymbols (market, keyword, limit) {
  const word = String(keyword || '').trim().toLowerCase()
  if (!word) return []
  return (CATALOGUE[market] || [])
    .filter((r) => r[0].toLowerCase().includes(word) || r[1].toLowerCase().includes(word))
    .slice(0, limit)
    .map((r) => ({ market, symbol: r[0], name: r[1], exchange: r[2] }))
}

export function hotSymbols (market, limit) {
  return (HOT[market] || []).slice(0, limit).map((s) => {
    const info = lookup(market, s)
    return { market, symbol: s, name: info.name, exchange: info.exchange }
  })
}
