// The event calendar's data rules: Beijing dates, the seven-day window and its limits, the
// bookmarks kept in local storage, the event filter, the sector grouping and the display words.
import { readJson, writeJson } from '@/core/utils/browserStorage'
import { isPlainRecord, isSet } from '@/core/utils/valueShape'
import { recordsOf, textsOf, withKeys, distinctBy } from '@/core/utils/listReads'
import { countOf, plainNumber } from '@/core/utils/numberReads'
import { plainText, cutText, wholeText, withTexts } from '@/core/utils/textReads'
import { serverTimeMs, zonedDateTimeFields } from '@/core/utils/userTime'

export const BOOKMARKS_KEY = 'event-driven.bookmarks.v1'
export const MAX_BOOKMARKS = 100
const MAX_ID_LENGTH = 100
const BEIJING_OFFSET_MS = 8 * 3600 * 1000
const DAY_MS = 86400000
export const WINDOW_DAYS = 7
export const DAYS_BACK = 30
export const DAYS_AHEAD = 90

export const TEXT_BOOKMARKS_FULL = '最多关注 100 个事件，请先取消部分关注。'
export const TEXT_BOOKMARKS_UNSAVED = '浏览器未能保存关注，当前关注仅在本页有效。'
// The calendar source's own page, linked from the footer when a reply names none.
export const CALENDAR_SOURCE_URL = 'https://wallstreetcn.com/calendar'

export function todayInChina (ms = Date.now()) {
  return new Date(ms + BEIJING_OFFSET_MS).toISOString().slice(0, 10)
}

export function addDaysIso (date, days) {
  return new Date(Date.parse(date + 'T00:00:00Z') + days * DAY_MS).toISOString().slice(0, 10)
}

// The window may start no earlier than today − 30 days and must end no later than today + 90 days.
export function isStartAllowed (start, today) {
  return start >= addDaysIso(today, -DAYS_BACK) && addDaysIso(start, WINDOW_DAYS - 1) <= addDaysIso(today, DAYS_AHEAD)
}

export function canMoveBack (start, today) {
  return addDaysIso(start, -WINDOW_DAYS) >= addDaysIso(today, -DAYS_BACK)
}

export function canMoveForward (start, today) {
  return addDaysIso(addDaysIso(start, WINDOW_DAYS - 1), WINDOW_DAYS) <= addDaysIso(today, DAYS_AHEAD)
}

export function defaultEventFilters () {
  return { day: '', country: '', importance: '', category: '', search: '', bookmarked: false }
}

// The bookmarks in the page's local storage; a missing, unreadable or broken list gives none.
export function readEventBookmarks (storage) {
  const stored = readJson(storage, BOOKMARKS_KEY)
  if (!Array.isArray(stored)) return []
  const ids = []
  for (const value of stored) {
    if (typeof value !== 'string' || !value.startsWith('wscn-')) continue
    const id = value.slice(0, MAX_ID_LENGTH)
    if (ids.includes(id)) continue
    ids.push(id)
    if (ids.length >= MAX_BOOKMARKS) break
  }
  return ids
}

// The bookmark list after starring or un-starring `id`: { bookmarks, refused } where `refused`
// says the list was full and nothing changed.
export function toggledBookmarks (bookmarks, id) {
  if (bookmarks.includes(id)) return { bookmarks: bookmarks.filter((b) => b !== id), refused: false }
  if (bookmarks.length >= MAX_BOOKMARKS) return { bookmarks, refused: true }
  return { bookmarks: [...bookmarks, id], refused: false }
}

// Writes the whole list; false when the browser refused the write.
export function writeEventBookmarks (storage, bookmarks) {
  return writeJson(storage, BOOKMARKS_KEY, bookmarks)
}

// A list field of a service record, or an empty list when the field is missing or not a list.
export function listOf (value) {
  return Array.isArray(value) ? value : []
}

const recordOr = (value) => (isPlainRecord(value) ? value : {})

const STOCK_TEXTS = ['symbol', 'name', 'exchange', 'market', 'exposure', 'source_url']

function readEffect (effect) {
  const stocks = recordsOf(effect.stocks, withKeys('symbol')).map((stock) => withTexts(stock, STOCK_TEXTS))
  return { ...withTexts(effect, ['sector', 'direction', 'reason']), stocks }
}

function readScenario (scenario) {
  return { ...withTexts(scenario, ['label', 'condition']), effects: recordsOf(scenario.effects, withKeys('sector')).map(readEffect) }
}

const EVENT_TEXTS = ['id', 'date', 'time', 'name', 'country', 'importance', 'status', 'unit', 'observation_date', 'period', 'surprise', 'source_url']
// a value of an event is a number or a text; anything else counts as no value
const eventValue = (value) => (typeof value === 'string' || (typeof value === 'number' && Number.isFinite(value)) ? value : null)

// One event as the page keeps it: its texts as texts, its values numbers, texts or null, and its
// analysis always a record whose lists hold only what the page can draw (scenarios with a label,
// effects with a sector, stocks with a symbol).
function readEvent (event) {
  const analysis = recordOr(event.analysis)
  const out = withTexts(event, EVENT_TEXTS)
  for (const field of ['previous', 'forecast', 'actual']) if (field in event) out[field] = eventValue(event[field])
  return {
    ...out,
    analysis: {
      ...withTexts(analysis, ['category', 'method', 'summary']),
      transmission: textsOf(analysis.transmission),
      scenarios: recordsOf(analysis.scenarios, withKeys('label')).map(readScenario),
      watch_points: textsOf(analysis.watch_points),
      reference_sources: recordsOf(analysis.reference_sources, withKeys('title')).map((source) => withTexts(source, ['title', 'url']))
    }
  }
}

// The calendar reply's events (records with an id and a date, a repeated id left out: it is the
// event's identity and its bookmark) and meta; null when the reply carries no event list.
export function readEventCalendar (data) {
  if (!isPlainRecord(data) || !Array.isArray(data.events)) return null
  const meta = withTexts(recordOr(data.meta), ['status', 'source_url'])
  // the service's date counts only as a date text of a real day; the device's Beijing date stands
  // in otherwise
  if (!/^\d{4}-\d{2}-\d{2}$/.test(meta.today) || Number.isNaN(serverTimeMs(meta.today))) delete meta.today
  if ('failed_dates' in meta) meta.failed_dates = textsOf(meta.failed_dates)
  if ('rejected_rows' in meta) meta.rejected_rows = countOf(meta.rejected_rows, null)
  const events = recordsOf(data.events, withKeys('id', 'date')).map(readEvent)
  return { events: distinctBy(events, (event) => event.id), meta }
}

function effectsOf (event) {
  const out = []
  for (const scenario of listOf(event && event.analysis && event.analysis.scenarios)) {
    for (const effect of listOf(scenario.effects)) out.push(effect)
  }
  return out
}

// The event's distinct stocks by market and symbol, in order of first sight, each the last record seen.
export function collectEventStocks (event) {
  const byKey = new Map()
  for (const effect of effectsOf(event)) {
    for (const stock of listOf(effect.stocks)) byKey.set(stock.market + ':' + stock.symbol, stock)
  }
  return [...byKey.values()]
}

export function filterEvents (events, filters, bookmarks) {
  const word = String(filters.search || '').trim().toLowerCase()
  const marked = new Set(bookmarks)
  return listOf(events).filter((event) => {
    if (filters.day && event.date !== filters.day) return false
    if (filters.country && event.country !== filters.country) return false
    if (filters.importance && event.importance !== filters.importance) return false
    if (filters.category && (event.analysis || {}).category !== filters.category) return false
    if (filters.bookmarked && !marked.has(event.id)) return false
    if (!word) return true
    const parts = [event.name, ...effectsOf(event).map((e) => e.sector)]
    for (const stock of collectEventStocks(event)) parts.push(stock.symbol, stock.name)
    return parts.join(' ').toLowerCase().includes(word)
  })
}

const collator = new Intl.Collator('zh-CN')

export function groupEventsBySector (events) {
  const groups = new Map()
  for (const event of listOf(events)) {
    for (const effect of effectsOf(event)) {
      let group = groups.get(effect.sector)
      if (!group) {
        group = { name: effect.sector, events: [], stocks: [] }
        groups.set(effect.sector, group)
      }
      if (!group.events.some((e) => e.id === event.id)) group.events.push(event)
      for (const stock of listOf(effect.stocks)) {
        const at = group.stocks.findIndex((s) => s.symbol === stock.symbol)
        if (at >= 0) group.stocks.splice(at, 1, stock)
        else group.stocks.push(stock)
      }
    }
  }
  return [...groups.values()].sort((a, b) => b.events.length - a.events.length || collator.compare(a.name, b.name))
}

const WEEKDAYS = ['周日', '周一', '周二', '周三', '周四', '周五', '周六']

export function windowDays (start, events) {
  const days = []
  for (let i = 0; i < WINDOW_DAYS; i++) {
    const date = addDaysIso(start, i)
    const onDay = listOf(events).filter((e) => e.date === date)
    days.push({
      date,
      label: date.slice(5, 7) + '/' + date.slice(8, 10),
      weekday: WEEKDAYS[new Date(date + 'T00:00:00Z').getUTCDay()],
      count: onDay.length,
      high: onDay.some((e) => e.importance === 'high')
    })
  }
  return days
}

// The filters' choices: an event without a region or category offers none to pick.
export function eventCountries (events) {
  const codes = [...new Set(listOf(events).map((e) => e.country))].filter(isSet)
  const rest = codes.filter((c) => c !== 'CN').sort((a, b) => (a < b ? -1 : a > b ? 1 : 0))
  return codes.includes('CN') ? ['CN', ...rest] : rest
}

export function eventCategories (events) {
  return [...new Set(listOf(events).map((e) => (e.analysis || {}).category))].filter(isSet)
}

export function countEventStocks (events) {
  const symbols = new Set()
  for (const event of listOf(events)) for (const stock of collectEventStocks(event)) symbols.add(stock.symbol)
  return symbols.size
}

const COUNTRY_NAMES = {
  CN: '中国', US: '美国', HK: '中国香港', EU: '欧元区', EA: '欧元区', JP: '日本', UK: '英国', GB: '英国',
  INTL: '国际', DE: '德国', FR: '法国', IT: '意大利', ES: '西班牙', AU: '澳大利亚', CA: '加拿大', KR: '韩国',
  AT: '奥地利', CH: '瑞士', SG: '新加坡', SA: '沙特阿拉伯', NZ: '新西兰', VN: '越南', IN: '印度', RU: '俄罗斯', UA: '乌克兰'
}

// A region's name, or its code as the service sent it: whole (`regionName`, a line's hover text),
// or cut past the core's limit, as every list, row and filter option draws it (`countryName`).
export function regionName (code) {
  return Object.prototype.hasOwnProperty.call(COUNTRY_NAMES, code) ? COUNTRY_NAMES[code] : wholeText(code)
}

export function countryName (code) {
  return cutText(regionName(code))
}

const IMPORTANCE = { high: '重要', medium: '中等', low: '一般' }
const STATUS = { released: '已公布', upcoming: '未开始', awaiting: '待更新' }
const DIRECTION = { benefit: '条件利好', risk: '条件承压', watch: '双向观察' }
const SURPRISE = { above: '公布值高于预期', below: '公布值低于预期', inline: '公布值与预期一致', unknown: '暂不支持数值比较' }
const own = (table, key) => Object.prototype.hasOwnProperty.call(table, key)

export function importanceLabel (value) {
  return own(IMPORTANCE, value) ? IMPORTANCE[value] : '一般'
}

export function statusLabel (value) {
  return own(STATUS, value) ? STATUS[value] : '待确认'
}

export function directionLabel (value) {
  return own(DIRECTION, value) ? DIRECTION[value] : '待验证'
}

// A value with its unit: whole (`valueText`, its line's hover text), or cut past the core's limit
// where the service sent a long text (`formatValue`, as the rows and the brief draw it).
export function valueText (value, unit) {
  const text = plainText(value)
  if (text === '') return '—'
  return unit && !text.endsWith(unit) ? text + unit : text
}

export function formatValue (value, unit) {
  return cutText(valueText(value, unit))
}

export function surpriseLabel (event) {
  if (event.actual === null || event.actual === undefined) return '公布值尚未更新；时间已过也不等于结果已确认。'
  // a published value without a known comparison reads like "unknown"
  const text = own(SURPRISE, event.surprise) ? SURPRISE[event.surprise] : SURPRISE.unknown
  return text + '。此处只比较数值，不直接判定市场多空。'
}

export function fullDate (date) {
  const text = String(date || '')
  return text.length >= 10 ? text.slice(5, 7) + '月' + text.slice(8, 10) + '日' : text
}

// The service's last fetch in Beijing time, MM-DD HH:mm:ss.
export function fetchedLabel (meta) {
  const p = meta && meta.fetched_at ? zonedDateTimeFields(meta.fetched_at, 'Asia/Shanghai') : null
  if (!p) return '等待数据源更新'
  const pad = (n) => String(n).padStart(2, '0')
  return '采集于 ' + pad(p.month) + '-' + pad(p.day) + ' ' + pad(p.hour) + ':' + pad(p.minute) + ':' + pad(p.second)
}

export function sectorNames (event) {
  return [...new Set(effectsOf(event).map((e) => e.sector))]
}

export function eventNotice (error, meta) {
  if (error) return error
  const status = meta && meta.status
  if (status === 'partial') {
    let text = '当前日历可能不完整。'
    const failed = listOf(meta.failed_dates)
    if (failed.length) text += '未能获取日期：' + failed.join('、') + '。'
    const rejected = countOf(meta.rejected_rows)
    if (rejected > 0) text += `已忽略 ${plainNumber(rejected)} 条缺少有效日期或标题的源记录。`
    return text
  }
  if (status === 'stale') return '数据源更新延迟，当前展示此前快照，请留意采集时间。'
  if (status === 'unavailable') return '财经日历数据源暂时不可用，未使用模板事件替代。'
  if (status === 'loading') return '日历正在更新，将自动重试。'
  return ''
}

// A service-given link address when it is http or https; anything else (javascript:, data:, ...)
// gives no link at all.
export function webAddress (value) {
  const text = typeof value === 'string' ? value.trim() : ''
  return /^https?:\/\//i.test(text) ? text : null
}
