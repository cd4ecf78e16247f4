// Money texts, market colours and tag colours, Chinese market convention: rises red, falls green,
// unchanged grey. Every helper is pure and never throws: unusable input gives a fixed empty text
// or a neutral colour.

import { finiteNumber, fixedDigits, groupedDigits, plainNumber, scaledDigits } from './numberReads'

export const currencySymbol = '¥'

export const RISE_COLOR = '#e54545'
export const FALL_COLOR = '#00a870'
export const FLAT_COLOR = '#8c8c8c'
export const RISE_COLOR_DARK = '#ff4d4f'
export const FALL_COLOR_DARK = '#3fb950'

const RISE_RGB = [229, 69, 69]
const FALL_RGB = [0, 168, 112]
const RISE_RGB_DARK = [255, 77, 79]
const FALL_RGB_DARK = [63, 185, 80]

// A reply's value as a number, NaN when it holds none.
function toNumber (value) {
  const n = finiteNumber(value)
  return n === null ? NaN : n
}

export function changeColorClass (value, flatClass = 'tv-flat') {
  const n = toNumber(value)
  if (!Number.isFinite(n) || n === 0) return flatClass
  return n > 0 ? 'tv-up' : 'tv-down'
}

export function changeColorHex (value, { dark = false } = {}) {
  const n = toNumber(value)
  if (!Number.isFinite(n) || n === 0) return FLAT_COLOR
  if (n > 0) return dark ? RISE_COLOR_DARK : RISE_COLOR
  return dark ? FALL_COLOR_DARK : FALL_COLOR
}

export function changeBackground (value, intensity = 0.5, { dark = false } = {}) {
  const n = toNumber(value)
  if (!Number.isFinite(n) || n === 0) return 'transparent'
  const strength = finiteNumber(intensity) || 0.5
  const alpha = 0.15 + Math.min(Math.abs(n) / 5, 1) * strength
  const rgb = n > 0 ? (dark ? RISE_RGB_DARK : RISE_RGB) : (dark ? FALL_RGB_DARK : FALL_RGB)
  return `rgba(${rgb[0]}, ${rgb[1]}, ${rgb[2]}, ${alpha})`
}

function groupedNumber (n, digits) {
  return groupedDigits(fixedDigits(n, Math.min(20, digits)))
}

export function formatMoney (value, options = {}) {
  const { digits = 2, signed = false, compact = false, symbol = currencySymbol, empty = '--' } = options || {}
  if (value === null || value === undefined || value === '') return empty
  const n = toNumber(value)
  if (!Number.isFinite(n)) return empty
  let text
  const abs = Math.abs(n)
  if (compact && abs >= 1e8) text = scaledDigits(n, -8, 2) + '亿'
  else if (compact && abs >= 1e4) text = scaledDigits(n, -4, 2) + '万'
  else text = groupedNumber(n, digits)
  return (signed && n > 0 ? '+' : '') + symbol + text
}

export function formatSignedMoney (value, digits = 2) {
  return formatMoney(value, { digits, signed: true })
}

export function formatPlanPrice (value, digits = 1) {
  return formatMoney(value, { digits, symbol: currencySymbol })
}

const DECISION_RED = ['BUY', 'OPEN_LONG', 'ADD_LONG', 'CLOSE_SHORT']
const DECISION_GREEN = ['SELL', 'OPEN_SHORT', 'ADD_SHORT', 'CLOSE_LONG']

export function decisionTagColor (decision) {
  const code = String(decision === null || decision === undefined ? '' : decision).toUpperCase()
  if (DECISION_RED.includes(code)) return 'red'
  if (DECISION_GREEN.includes(code)) return 'green'
  return 'blue'
}

export function sideTagColor (side) {
  const word = String(side === null || side === undefined ? '' : side).toLowerCase()
  if (word === 'long' || word === 'buy') return 'red'
  if (word === 'short' || word === 'sell') return 'green'
  return 'default'
}

const MARKET_TAG_COLORS = {
  USStock: 'green',
  CNStock: 'blue',
  HKStock: 'geekblue',
  CNFutures: 'orange',
  Crypto: 'purple',
  Forex: 'gold',
  Futures: 'cyan'
}

export function marketTagColor (market) {
  return Object.prototype.hasOwnProperty.call(MARKET_TAG_COLORS, market) ? MARKET_TAG_COLORS[market] : 'default'
}

export function formatCompactPrice (value, section = '') {
  if (value === null || value === undefined || value === '') return ''
  const n = toNumber(value)
  if (!Number.isFinite(n)) return ''
  const prefix = section === 'hk_stocks' ? 'HK$' : section === 'cn_sectors' ? '' : currencySymbol
  if (n >= 10000) return prefix + scaledDigits(n, -3, 1) + 'K'
  if (n >= 1000) return prefix + fixedDigits(n, 0)
  if (n >= 1) return prefix + fixedDigits(n, 2)
  return prefix + fixedDigits(n, 4)
}

// "NumberFormat" filter: a comma after every digit followed by whole groups of three up to the end.
export function numberFormat (value) {
  if (!value) return '0'
  return plainNumber(value).replace(/(\d)(?=(?:\d{3})+$)/g, '$1,')
}
