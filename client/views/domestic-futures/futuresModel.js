// The domestic-futures page's data rules: the stored preferences, which quotes count as fresh,
// movers and linkage triggers, the list filter and the page's number and time formats. Every
// rule takes the time `now` (ms) from the page; none reads the clock itself.
import { finiteNumber, fixedDigits, groupedDigits, upToDigits } from '@/core/utils/numberReads'
import { withTexts } from '@/core/utils/textReads'
import { readJson, writeJson } from '@/core/utils/browserStorage'
import { isPlainRecord, isSet } from '@/core/utils/valueShape'
import { recordsOf, textsOf, withKeys, distinctBy } from '@/core/utils/listReads'
import { serverTimeMs, zonedDateTimeFields } from '@/core/utils/userTime'
import { numberBoxValue } from '@/core/utils/controlValues'

export const PREFERENCES_KEY = 'orvanti.domestic-futures.v1'
export const DEFAULT_SYMBOL = 'CU0'
export const DEFAULT_THRESHOLD = 2
export const MAX_FAVORITES = 100
export const MIN_THRESHOLD = 0.5
export const MAX_THRESHOLD = 10
const SYMBOL_PATTERN = /^[A-Z]{1,3}0$/
// A quote counts from 5 minutes ahead of the page's time to 20 minutes behind it.
const MAX_AHEAD_MS = 5 * 60 * 1000
const MAX_AGE_MS = 20 * 60 * 1000

export const TEXT_STORAGE_UNREADABLE = '当前浏览器无法读取关注列表。'
export const TEXT_STORAGE_UNWRITABLE = '浏览器未能保存关注或阈值，当前页面仍可使用。'

// A list field of a service record, or an empty list when the field is missing or not a list.
export function listOf (value) {
  return Array.isArray(value) ? value : []
}

export function isFuturesSymbol (value) {
  return typeof value === 'string' && SYMBOL_PATTERN.test(value)
}

// The threshold's number box, as the radar gives it to the kit. No step is kept to on read (a
// stored 0.7 stays 0.7): the box holds any number of its bounds as it is.
export const THRESHOLD_BOX = Object.freeze({ min: MIN_THRESHOLD, max: MAX_THRESHOLD, step: 0.5 })

// A threshold the box holds as it is: a number from 0.5 to 10 (a text is none).
export function isValidThreshold (value) {
  return numberBoxValue(value, THRESHOLD_BOX, null) === value
}

export function defaultFuturesPreferences () {
  return { favorites: [], threshold: DEFAULT_THRESHOLD }
}

export function defaultFuturesFilters () {
  return { group: '', exchange: '', search: '', sort: 'desc', favorites: false }
}

// The stored preferences in the page's local storage, each field checked on its own; a missing,
// unreadable or broken record gives the defaults. Never throws.
export function readFuturesPreferences (storage) {
  const result = defaultFuturesPreferences()
  const stored = readJson(storage, PREFERENCES_KEY)
  if (!isPlainRecord(stored)) return result
  if (Array.isArray(stored.favorites)) {
    const seen = new Set()
    for (const symbol of stored.favorites) {
      if (!isFuturesSymbol(symbol) || seen.has(symbol)) continue
      seen.add(symbol)
      if (seen.size > MAX_FAVORITES) break
      result.favorites.push(symbol)
    }
  }
  result.threshold = numberBoxValue(stored.threshold, THRESHOLD_BOX, result.threshold)
  return result
}

// Writes the whole record; false when the browser refused the write.
export function writeFuturesPreferences (storage, { favorites, threshold }) {
  return writeJson(storage, PREFERENCES_KEY, { favorites, threshold })
}

// The query's symbol in capitals when it names a main contract, else the default instrument.
export function symbolFromQuery (value) {
  const symbol = value === undefined || value === null ? '' : String(value).toUpperCase()
  return SYMBOL_PATTERN.test(symbol) ? symbol : DEFAULT_SYMBOL
}

// A market date-time as ms since the epoch, or NaN; read by the user time helpers, so a text
// without a zone is UTC and numbers below 1e12 are seconds.
export function parseMarketTime (value) {
  if (typeof value === 'string' && value.trim() === '') return NaN
  return serverTimeMs(value)
}

const recordOr = (value, fallback) => (isPlainRecord(value) ? value : fallback)

const ITEM_TEXTS = ['symbol', 'name', 'group', 'exchange', 'exchange_name', 'unit', 'quote_status']

// Those fields of a record, where present, as numbers or null, as the core reads a number.
function withNumbers (record, fields) {
  const out = { ...record }
  for (const field of fields) if (field in record) out[field] = finiteNumber(record[field])
  return out
}

const QUOTE_NUMBERS = ['last', 'change_pct', 'volume', 'open_interest']
const BAR_NUMBERS = ['open', 'high', 'low', 'close', 'volume']
const TECHNICAL_NUMBERS = ['ma20', 'rsi14', 'change5', 'change20', 'support', 'resistance', 'volume_ratio']

// One instrument as the page keeps it, or null when it has no symbol to key it by.
function readFuturesItem (item) {
  if (!isPlainRecord(item) || !withKeys('symbol')(item)) return null
  const quote = recordOr(item.quote, null)
  const out = { ...withTexts(item, ITEM_TEXTS), quote: quote && withNumbers(quote, QUOTE_NUMBERS) }
  if ('aliases' in item) out.aliases = textsOf(item.aliases)
  return out
}

// the symbol is an instrument's identity on the page: a repeated one is left out
const itemsOf = (list) => (Array.isArray(list) ? distinctBy(list.map(readFuturesItem).filter(Boolean), (item) => item.symbol) : [])

// The overview reply's instruments and meta; null when the reply carries no item list.
export function readFuturesOverview (data) {
  if (!isPlainRecord(data) || !Array.isArray(data.items)) return null
  return { items: itemsOf(data.items), meta: withTexts(recordOr(data.meta, {}), ['status']) }
}

// The daily bars of a detail reply: records with a date, which matches bars of two instruments,
// their prices and volume numbers or null.
export function readFuturesBars (data) {
  return recordsOf(data && data.bars, withKeys('date')).map((bar) => withNumbers(bar, BAR_NUMBERS))
}

const readStocks = (list) => recordsOf(list, withKeys('symbol')).map((stock) => withTexts(stock, ['symbol', 'name', 'exchange', 'market', 'exposure', 'source_url']))
const LINKAGE_TEXTS = ['direction', 'chain', 'condition', 'risk', 'method', 'version']

// A detail reply with every list the page draws reduced to its usable entries.
export function readFuturesDetail (data) {
  if (!isPlainRecord(data)) return null
  const technical = recordOr(data.technical, {})
  const fundamental = recordOr(data.fundamental, {})
  const instrument = readFuturesItem(data.instrument)
  return {
    ...data,
    instrument,
    bars: readFuturesBars(data),
    technical: {
      ...withNumbers(withTexts(technical, ['label', 'status', 'method', 'as_of']), TECHNICAL_NUMBERS),
      signals: textsOf(technical.signals)
    },
    fundamental: {
      ...withTexts(fundamental, ['title', 'summary']),
      watch_points: textsOf(fundamental.watch_points),
      scenarios: recordsOf(fundamental.scenarios, withKeys('title')).map((scenario) => withTexts(scenario, ['title', 'analysis', 'verify'])),
      sources: recordsOf(fundamental.sources, withKeys('title')).map((source) => withTexts(source, ['title', 'url']))
    },
    linkages: recordsOf(data.linkages, withKeys('chain'))
      .map((link) => ({ ...withTexts(link, LINKAGE_TEXTS), stocks: readStocks(link.stocks), verify: textsOf(link.verify) })),
    meta: recordOr(data.meta, {})
  }
}

const NEWS_TEXTS = ['source', 'title', 'content', 'analysis', 'url']

// The news reply's items (records with an id, the list's key, their texts and tags as texts) and meta.
export function readFuturesNews (data) {
  if (!isPlainRecord(data)) return null
  return {
    items: distinctBy(recordsOf(data.items, withKeys('id')), (item) => item.id).map((item) => {
      const out = withTexts(item, NEWS_TEXTS)
      if ('tags' in item) out.tags = textsOf(item.tags)
      return out
    }),
    meta: withTexts(recordOr(data.meta, {}), ['note', 'status'])
  }
}

export function isFuturesQuoteFresh (item, now) {
  if (!item || item.quote_status !== 'ready' || !item.quote) return false
  const { quote } = item
  if (typeof quote.change_pct !== 'number' || !Number.isFinite(quote.change_pct)) return false
  const at = parseMarketTime(quote.quote_at)
  if (!Number.isFinite(at)) return false
  const age = now - at
  return age >= -MAX_AHEAD_MS && age <= MAX_AGE_MS
}

export function isLinkageTriggered (item, direction, threshold, now) {
  if (!isFuturesQuoteFresh(item, now)) return false
  const change = item.quote.change_pct
  return direction === '上涨' ? change >= threshold : change <= -threshold
}

export function freshFuturesItems (items, now) {
  return (items || []).filter((item) => isFuturesQuoteFresh(item, now))
}

// Rising and falling counts of the fresh items; an unchanged item counts in neither.
export function countMoves (freshItems) {
  let advancing = 0
  let declining = 0
  for (const item of freshItems) {
    if (item.quote.change_pct > 0) advancing++
    else if (item.quote.change_pct < 0) declining++
  }
  return { advancing, declining }
}

export function futuresMovers (freshItems, threshold) {
  return freshItems
    .filter((item) => Math.abs(item.quote.change_pct) >= threshold)
    .sort((a, b) => Math.abs(b.quote.change_pct) - Math.abs(a.quote.change_pct))
}

export function watchedItems (items, favorites) {
  const wanted = new Set(favorites)
  return (items || []).filter((item) => wanted.has(item.symbol))
}

// The groups the items name (an empty one is no group to pick).
export function futuresGroups (items) {
  return [...new Set((items || []).map((item) => item.group))].filter(isSet)
}

// One entry per exchange code in order of first sight, named as the last item with that code names it.
export function futuresExchanges (items) {
  const byCode = new Map()
  for (const item of items || []) {
    if (!isSet(item.exchange)) continue
    const entry = byCode.get(item.exchange) || { code: item.exchange, name: '' }
    entry.name = item.exchange_name
    byCode.set(item.exchange, entry)
  }
  return [...byCode.values()]
}

const collator = new Intl.Collator('zh-CN')

function changeOf (item) {
  const change = item && item.quote ? item.quote.change_pct : undefined
  return typeof change === 'number' && Number.isFinite(change) ? change : null
}

export function filterFuturesItems (items, filters, favorites) {
  const word = String(filters.search || '').trim().toUpperCase()
  const wanted = new Set(favorites)
  const kept = (items || []).filter((item) => {
    if (filters.group && item.group !== filters.group) return false
    if (filters.exchange && item.exchange !== filters.exchange) return false
    if (filters.favorites && !wanted.has(item.symbol)) return false
    if (!word) return true
    const aliases = Array.isArray(item.aliases) ? item.aliases : []
    return [item.name, item.symbol, ...aliases].join(' ').toUpperCase().includes(word)
  })
  if (filters.sort === 'name') return kept.sort((a, b) => collator.compare(String(a.name || ''), String(b.name || '')))
  const sign = filters.sort === 'asc' ? 1 : -1
  const quoted = kept.filter((item) => changeOf(item) !== null)
  const unquoted = kept.filter((item) => changeOf(item) === null)
  quoted.sort((a, b) => sign * (changeOf(a) - changeOf(b)))
  return quoted.concat(unquoted)
}

// Grouped digits with at most `digits` decimals; "—" for a value that is no number.
export function num (value, digits = 2) {
  const n = finiteNumber(value)
  return n === null ? '—' : groupedDigits(upToDigits(n, digits))
}

export function pct (value) {
  const n = finiteNumber(value)
  if (n === null) return '—'
  return (n > 0 ? '+' : '') + fixedDigits(n, 2) + '%'
}

// Beijing date and time as year/month/day hh:mm:ss (month and day without leading zeros).
export function timestamp (value) {
  if (value === undefined || value === null || value === '') return '尚未更新'
  const p = zonedDateTimeFields(value, 'Asia/Shanghai')
  if (!p) return '尚未更新'
  const pad = (n) => String(n).padStart(2, '0')
  return `${p.year}/${p.month}/${p.day} ${pad(p.hour)}:${pad(p.minute)}:${pad(p.second)}`
}

export function tone (item, now) {
  if (!isFuturesQuoteFresh(item, now)) return 'neutral'
  const change = item.quote.change_pct
  return change > 0 ? 'up' : change < 0 ? 'down' : 'neutral'
}

// After a failed refresh every item keeps its values but none counts as fresh any more.
export function markItemsStale (items) {
  return (items || []).map((item) => ({ ...item, quote_status: item.quote ? 'stale' : 'unavailable' }))
}

export function futuresNotice ({ overviewError, loading, items, meta, freshCount }) {
  if (overviewError) return overviewError
  const total = (items || []).length
  if (loading && total === 0) return '正在获取品种目录与行情…'
  if (meta && meta.status === 'unavailable') return '行情源暂时不可用；可以继续查看品种研究框架，暂无价格不会显示为0或触发机会。'
  if (meta && meta.stale === true) return '行情源刷新失败，当前显示旧缓存，已暂停异动和期股联动触发。'
  if (total > 0) return `当前 ${freshCount}/${total} 个品种有有效源行情。灰色行情为收盘、延迟或缺失快照，不参与异动触发。`
  return ''
}

// The quote source's futures page, linked from the page's footer.
export const FUTURES_QUOTE_SOURCE_URL = 'https://finance.sina.com.cn/futuremarket/'

// A service-given link address when it is http or https; anything else (javascript:, data:, ...)
// gives no link at all.
export function webAddress (value) {
  const text = typeof value === 'string' ? value.trim() : ''
  return /^https?:\/\//i.test(text) ? text : null
}
