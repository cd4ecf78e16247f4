// Number texts of the report, the money symbol of a result's market, the export file name and the
// language the report's own texts follow.
// Pure and never throwing: a value that does not read as a number gives "--".
import { finiteNumber, fixedDigits, groupedDigits, plainNumber, scaledDigits, upToDigits } from '@/core/utils/numberReads'
import { plainText } from '@/core/utils/textReads'
import { currencySymbol } from '@/core/utils/market'
import { isPlainRecord, isPresent, isSet } from '@/core/utils/valueShape'

const EMPTY = '--'

// Shapes of the service's fields, under the report's names.
export const isRecord = isPlainRecord
export { isPresent, isSet }

export function asRecord (value) {
  return isPlainRecord(value) ? value : {}
}

// A field the report shows as it comes: a text as it is, a number in plain digits; `missing`
// ("--" unless given) when it is absent, empty, or holds no text (a record, a list, a boolean).
export function textOrDash (value, missing = EMPTY) {
  const text = plainText(value)
  return text === '' ? missing : text
}

// `textOrDash` with "+" before a value above 0.
export function signedText (value, missing = EMPTY) {
  const text = textOrDash(value, null)
  if (text === null) return missing
  return (readDecimal(value) > 0 ? '+' : '') + text
}

// Reading "as a decimal number": a leading decimal number counts, like the service's own texts
// ("12.5%" is 12.5), as the core reads one; NaN for a value that holds none ("0x1A" included).
export function readDecimal (value) {
  const n = finiteNumber(value, { leading: true })
  return n === null ? NaN : n
}

export function formatPrice (value) {
  if (!isPresent(value)) return EMPTY
  const n = readDecimal(value)
  if (!Number.isFinite(n)) return EMPTY
  if (n < 1) return fixedDigits(n, 6)
  if (n < 100) return fixedDigits(n, 4)
  if (n < 10000) return fixedDigits(n, 2)
  return groupedDigits(fixedDigits(n, 2))
}

export function formatNumber (value, decimals = 2) {
  if (!isPresent(value)) return EMPTY
  const n = readDecimal(value)
  if (!Number.isFinite(n)) return EMPTY
  return fixedDigits(n, decimals)
}

export function formatConsensusNum (value) {
  if (!isSet(value)) return EMPTY
  const n = readDecimal(value)
  return Number.isFinite(n) ? fixedDigits(n, 1) : EMPTY
}

export function formatSignedDelta (value) {
  if (!isPresent(value)) return EMPTY
  const n = readDecimal(value)
  if (!Number.isFinite(n)) return EMPTY
  return (n > 0 ? '+' : '') + plainNumber(n)
}

export function formatAgreementPct (value) {
  // a fraction whose percent no double holds is no agreement to show
  const n = readDecimal(value)
  return Number.isFinite(n * 100) ? scaledDigits(n, 2, 0) + '%' : EMPTY
}

// Three significant digits of a tiny number, in plain digits: 1.234e-7 gives "0.000000123".
function tinyDigits (n) {
  const places = Math.min(100, 2 - Math.floor(Math.log10(Math.abs(n))))
  return fixedDigits(n, places)
}

export function formatCompactNum (value) {
  const n = readDecimal(value)
  if (!Number.isFinite(n)) return EMPTY
  const abs = Math.abs(n)
  if (n !== 0 && abs < 0.0001) return tinyDigits(n)
  if (abs < 1) return fixedDigits(n, 6)
  if (abs < 100) return fixedDigits(n, 4)
  return fixedDigits(n, 2)
}

// Prices are quoted in the instrument's own currency: yuan for the mainland markets, Hong Kong
// dollars for HK shares, US dollars for US shares; crypto pairs are quoted in their stablecoin and
// currency pairs in their quote currency, so those carry no sign. A record without a market (one
// rebuilt from a history row) keeps the yuan sign of this edition.
const MARKET_CURRENCY = {
  CNStock: currencySymbol,
  CNFutures: currencySymbol,
  HKStock: 'HK$',
  USStock: '$',
  Crypto: '',
  Forex: ''
}

export function marketCurrencySymbol (market) {
  if (!isSet(market)) return currencySymbol
  const name = String(market)
  if (name.toLowerCase() === 'crypto') return ''
  return Object.prototype.hasOwnProperty.call(MARKET_CURRENCY, name) ? MARKET_CURRENCY[name] : ''
}

const UNSAFE_NAME_CHARS = /[\\/:*?"<>|]/g

function two (n) {
  return String(n).padStart(2, '0')
}

// <symbol>_分析报告_<YYYYMMDD>_<HHmm>.<ext>, in the device's local time.
export function getExportFileName (result, extension, now = new Date()) {
  const symbol = result && isPresent(result.symbol) && String(result.symbol) !== '' ? String(result.symbol) : 'report'
  const base = symbol.replace(UNSAFE_NAME_CHARS, '_')
  const date = `${now.getFullYear()}${two(now.getMonth() + 1)}${two(now.getDate())}`
  const time = `${two(now.getHours())}${two(now.getMinutes())}`
  return `${base}_分析报告_${date}_${time}.${extension}`
}

// Numbers in the current language's style, at most 8 decimals below 1 and 4 otherwise. The three
// languages of the client write numbers alike: a comma between groups of three, a decimal point.
export function localeNumber (n) {
  return groupedDigits(upToDigits(n, Math.abs(n) < 1 ? 8 : 4))
}

// The current language tag as `lang`, "zh-CN" when none is set.
export const reportLangMixin = {
  computed: {
    lang () {
      return (this.$i18n && this.$i18n.locale) || 'zh-CN'
    }
  }
}

export function isChinese (lang) {
  return String(lang || 'zh-CN').startsWith('zh')
}
