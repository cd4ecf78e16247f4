// Pure rules of the market overview: sentiment bands, the heatmap's cell colours and labels,
// the calendar's texts, and the safe links of an event's insight.
import { fixedDigits, finiteNumber } from '@/core/utils/numberReads'
import { dateFromMsOrText } from '@/core/utils/userTime'
import { plainText } from '@/core/utils/textReads'
import { changeBackground, changeColorHex, formatCompactPrice } from '@/core/utils/market'
import { hasKey } from '@/core/utils/listReads'
import { isPresent } from '@/core/utils/valueShape'

export const HEATMAP_TABS = [
  { id: 'cn_stocks', label: 'globalMarket.cnStockHeatmap' },
  { id: 'cn_sectors', label: 'globalMarket.cnSectorHeatmap' },
  { id: 'hk_stocks', label: 'globalMarket.hkStockHeatmap' }
]
export const HEATMAP_CELL_LIMIT = 12
export const CALENDAR_ROW_LIMIT = 10
export const INSIGHT_POLL_MS = 2000
export const INSIGHT_RETRY_MS = 1500
export const INSIGHT_MAX_REPOLLS = 15
export const INSIGHT_MAX_RETRY_ATTEMPT = 2

const isDomestic = (profile) => profile === 'domestic'
const isBlank = (v) => v === null || v === undefined || v === ''

// The overview's records as its boxes draw them, read where a reply or a cache entry enters the
// model: names and figure texts as texts, prices and changes as finite numbers or null, and a
// text field the reply lacks (or holds no text in) left out, so the detail request omits it.
// Fields the overview does not read stay as they came.
function textFields (record, names) {
  const out = { ...record }
  for (const name of names) {
    const text = plainText(record[name], null)
    if (text === null) delete out[name]
    else out[name] = text
  }
  return out
}

// A reply's profile: a non-empty text, else none.
export function readProfile (value) {
  return typeof value === 'string' && value !== '' ? value : ''
}

// A sentiment box's value: `value` of the reply's entry, a finite number or null.
export function readSentimentValue (entry) {
  return finiteNumber(entry && typeof entry === 'object' ? entry.value : entry)
}

export function readIndex (item) {
  return { ...textFields(item, ['symbol', 'name_cn', 'name_en', 'flag']), price: finiteNumber(item.price), change: finiteNumber(item.change) }
}

export function readHeatmapCell (cell) {
  return { ...textFields(cell, ['name', 'name_cn', 'fullName']), price: finiteNumber(cell.price), value: finiteNumber(cell.value) }
}

const EVENT_TEXTS = ['event_key', 'name', 'name_en', 'date', 'time', 'country', 'importance', 'previous', 'forecast', 'actual',
  'expected_impact', 'actual_impact', 'impact_if_above', 'impact_if_below']

export function readCalendarEvent (event) {
  const out = textFields(event, EVENT_TEXTS)
  if (!hasKey(event.id)) delete out.id
  out.is_released = event.is_released === true || event.is_released === 1
  return out
}

// An event's insight: its texts, the sources that have a title or an address, the cache flag.
export function readEventDetail (detail) {
  const out = textFields(detail, ['status', 'summary', 'detail'])
  if (Array.isArray(detail.sources)) {
    out.sources = detail.sources.filter((s) => s !== null && typeof s === 'object').map((s) => textFields(s, ['title', 'url']))
  } else delete out.sources
  if (isPresent(detail.cached)) out.cached = detail.cached === true || detail.cached === 1
  return out
}

export function sentimentLabels (profile) {
  return isDomestic(profile)
    ? ['globalMarket.domesticBreadthShort', 'globalMarket.domesticVolShort', 'globalMarket.domesticFxShort']
    : ['globalMarket.fearGreedShort', 'VIX', 'DXY']
}

export function getFearGreedClass (value) {
  if (!value) return ''
  const n = finiteNumber(value)
  if (n === null) return ''
  if (n <= 25) return 'extreme-fear'
  if (n <= 45) return 'fear'
  if (n <= 55) return 'neutral'
  if (n <= 75) return 'greed'
  return 'extreme-greed'
}

export function getVixLevel (value) {
  if (!value) return ''
  const n = finiteNumber(value)
  if (n === null) return ''
  if (n < 15) return 'low'
  if (n < 25) return 'medium'
  return 'high'
}

export function getVolatilityLevelClass (value, profile) {
  if (isBlank(value)) return ''
  if (!isDomestic(profile)) return getVixLevel(value)
  const n = finiteNumber(value)
  if (n === null) return ''
  if (n < 0.5) return 'low'
  if (n < 1.2) return 'medium'
  return 'high'
}

export function formatVolatilityDisplay (value, profile) {
  if (isBlank(value)) return '--'
  if (!isDomestic(profile)) return plainText(value, '--')
  const n = finiteNumber(value)
  return n === null ? '--' : fixedDigits(n, 2) + '%'
}

export function formatFxDisplay (value, profile) {
  if (isBlank(value)) return '--'
  if (!isDomestic(profile)) return plainText(value, '--')
  const n = finiteNumber(value)
  return n === null ? '--' : fixedDigits(n, 4)
}

export function formatFearGreed (value) {
  return value ? plainText(value, '--') : '--'
}

export function getHeatmapStyle (value, dark = false) {
  const v = finiteNumber(value) || 0
  return {
    background: changeBackground(v, 0.6, { dark }),
    color: Math.abs(v) > 2 ? '#fff' : changeColorHex(v, { dark })
  }
}

export function formatHeatmapPrice (price, section) {
  return formatCompactPrice(price, section)
}

export function getHeatmapName (cell, section, lang) {
  if (!cell) return ''
  if (section === 'cn_sectors') return cell.name_cn || cell.name || cell.fullName || ''
  if (lang === 'zh-CN') return cell.name_cn || cell.fullName || cell.name || ''
  return cell.name || cell.fullName || ''
}

// The selected section's status: its entry in `sections`, else derived from its cells.
export function heatmapSectionStatus (heatmap, section) {
  const meta = heatmap && heatmap.sections && heatmap.sections[section]
  if (meta && meta.status) return meta.status
  const cells = heatmap && Array.isArray(heatmap[section]) ? heatmap[section] : []
  return cells.length ? 'fresh' : 'unavailable'
}

function localDay (date) {
  return date.getFullYear() + '-' + date.getMonth() + '-' + date.getDate()
}

// Date-only texts ("2026-12-15") are read as local calendar days, not UTC midnight; a day the
// calendar has not (30 February) is none. Other texts as the core reads a time in the device's zone.
function parseDay (text) {
  const m = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(String(text).trim())
  if (!m) return dateFromMsOrText(text)
  const [year, month, day] = [m[1], m[2], m[3]].map(Number)
  const d = new Date(year, month - 1, day)
  return d.getFullYear() === year && d.getMonth() === month - 1 && d.getDate() === day ? d : null
}

export function formatCalendarDate (text, lang, now = new Date()) {
  if (isBlank(text)) return ''
  const date = parseDay(text)
  if (!date) return String(text)
  const zh = lang === 'zh-CN'
  const tomorrow = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1)
  if (localDay(date) === localDay(now)) return zh ? '今天' : 'Today'
  if (localDay(date) === localDay(tomorrow)) return zh ? '明天' : 'Tmrw'
  return (date.getMonth() + 1) + '/' + date.getDate()
}

export function getImpactClass (event) {
  return (event && (event.actual_impact || event.expected_impact)) || 'neutral'
}

const REGION_KEYS = {
  CN: 'globalMarket.regionCN',
  HK: 'globalMarket.regionHK',
  US: 'globalMarket.regionUS',
  EU: 'globalMarket.regionEU',
  JP: 'globalMarket.regionJP',
  INTL: 'globalMarket.regionINTL'
}

export function getCalendarRegionLabel (event, t) {
  const code = String((event && event.country) || '').toUpperCase()
  if (!code) return t('globalMarket.regionINTL')
  return REGION_KEYS[code] ? t(REGION_KEYS[code]) : code
}

export function formatCalendarImportance (importance, t) {
  const level = importance || 'low'
  const key = 'globalMarket.importance.' + level
  const text = t(key)
  return text === key ? level : text
}

export function formatImpactLabel (impact, t) {
  if (!impact || impact === 'neutral') return t('globalMarket.neutral')
  if (impact === 'bullish') return t('globalMarket.signal.bullish')
  if (impact === 'bearish') return t('globalMarket.signal.bearish')
  return String(impact)
}

export function calendarEventHasMetrics (event) {
  return !!event && [event.forecast, event.previous, event.actual].some((v) => !isBlank(v))
}

export function formatCalendarMetricPreview (event) {
  if (!event) return '--'
  return event.actual || event.forecast || '--'
}

export function formatCalendarDetailDateTime (event, lang, now) {
  if (!event) return '--'
  const time = event.time || '--:--'
  if (isBlank(event.date)) return '--:--'
  return formatCalendarDate(event.date, lang, now) + ' ' + time
}

export function calendarEventName (event, lang) {
  if (!event) return ''
  return lang === 'zh-CN' ? (event.name || event.name_en || '') : (event.name_en || event.name || '')
}

// Only http and https addresses of the service's sources become links; anything else is shown
// as plain text, so a "javascript:" or "data:" address can never be opened from the dialog.
export function safeLinkUrl (url) {
  if (typeof url !== 'string' || !url.trim()) return ''
  try {
    const parsed = new URL(url.trim())
    return parsed.protocol === 'http:' || parsed.protocol === 'https:' ? parsed.href : ''
  } catch (e) {
    return ''
  }
}

export function insightSources (detail) {
  const list = detail && Array.isArray(detail.sources) ? detail.sources : []
  return list
    .filter((s) => s && (s.title || s.url))
    .map((s) => ({ title: s.title || s.url, url: safeLinkUrl(s.url) }))
}
