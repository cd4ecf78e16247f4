// Pure rules of the analysis workspace: number texts, catalogue texts with a fallback, select
// labels, the watchlist sparkline, what the entitlements allow, the add-stock checks, the rebuilt
// report of a history row and the task poller's end rule.
import { countOf, fixedDigits, finiteNumber, groupedDigits, plainNumber, scaledDigits } from '@/core/utils/numberReads'
import { plainText, textField } from '@/core/utils/textReads'
import { isSuccess } from '@/core/envelope'
import { drawableResult } from './report/forecastChart'
import { isPlainRecord } from '@/core/utils/valueShape'
import { recordsOf, withKeys } from '@/core/utils/listReads'

export const ADD_STOCK_OPTION = '__add_stock_option__'
export const TIMEFRAMES = ['1H', '4H', '1D', '1W']
export const DEFAULT_TIMEFRAME = '1D'
export const APP_ALLOWED_MARKETS = ['CNStock', 'HKStock', 'CNFutures']
export const MARKET_KEY_PREFIX = 'dashboard.analysis.market.'

export const TASK_POLL_INTERVAL_MS = 2500
export const TASK_POLL_CAP_MS = 180000
export const TASK_POLL_PAGE_SIZE = 50

// credits a paid run costs when the service names no cost
export const DEFAULT_RUN_COST = 100
const ANALYSIS_LANGUAGES = ['zh-CN', 'zh-TW', 'en-US']

// The language an analysis is asked in: the interface's when the service knows it, else zh-CN.
export function analysisLanguage (lang) {
  return ANALYSIS_LANGUAGES.includes(lang) ? lang : 'zh-CN'
}

// The catalogue's text of a key, or the fallback where no catalogue holds the key.
export function textOr (t, key, fallback) {
  const text = t(key)
  return text === key ? fallback : text
}

// A market's name as the workspace shows it: the catalogue's text, else the market code itself.
export function marketNameOf (t, market) {
  return textOr(t, MARKET_KEY_PREFIX + market, market)
}

// A report is shown, never edited. Frozen, its record is left unobserved by Vue, which would
// otherwise make every candle of a long history reactive (50,000 candles cost seconds) although
// the chart reads only the few it draws; and a history longer than the chart ever draws is kept
// only as far as the chart can draw it (drawableResult).
export function shownResult (result) {
  return result && typeof result === 'object' ? Object.freeze(drawableResult(result)) : result
}

// The full report a history row keeps: only a record is one; a row with anything else in its place
// (a text, a number, a list) kept none and is shown as rebuilt from its own fields.
export function fullResultOf (row) {
  return row && isPlainRecord(row.full_result) ? row.full_result : null
}

export function splitInstrumentKey (key) {
  const text = typeof key === 'string' ? key : ''
  const at = text.indexOf(':')
  if (at < 0) return { market: '', symbol: text }
  return { market: text.slice(0, at), symbol: text.slice(at + 1) }
}

export function instrumentKeyOf (item) {
  return (item && item.market) + ':' + (item && item.symbol)
}

export function formatNum (value, digits = 2) {
  const n = finiteNumber(value)
  return n === null ? '--' : fixedDigits(n, digits)
}

export function formatPrice (value) {
  const n = finiteNumber(value)
  if (!n) return '--'
  if (n >= 10000) return scaledDigits(n, -3, 1) + 'K'
  if (n >= 1000) return fixedDigits(n, 0)
  return fixedDigits(n, 2)
}

// A number as a figure; a text that is none as it is (the platform's word for no value is none);
// a record, a list or a number that is not finite has no figure to show.
export function formatCreditNum (value) {
  const n = finiteNumber(value)
  if (n === null) return typeof value === 'string' ? plainText(value) || '--' : '--'
  if (Number.isInteger(n)) return plainNumber(n)
  return fixedDigits(n, 2)
}

// A count or limit of the quota texts: the number, in plain digits where its own text would take
// the exponent form; a text as it is; "--" when the service gave none or nothing a text can hold
// (the platform's word for no value included).
export function quotaNumber (value) {
  if (typeof value === 'number') {
    if (!Number.isFinite(value)) return '--'
    return /e/i.test(String(value)) ? plainNumber(value) : value
  }
  return textField(value, '--')
}

// History amounts: English digit grouping, exactly two decimals; texts pass unchanged (the
// platform's word for no value gives "--").
export function formatHistoryNumber (value) {
  if (typeof value === 'string') return plainText(value, '--')
  if (typeof value !== 'number' || !Number.isFinite(value)) return '--'
  return groupedDigits(fixedDigits(value, 2))
}

export function watchlistSelectLabel (entry) {
  if (!entry) return ''
  const symbol = plainText(entry.symbol).trim()
  const name = plainText(entry.name).trim()
  if (name && name !== symbol) return symbol + ' \u00b7 ' + name
  return symbol
}

export function filterSymbolOption (input, value, label) {
  if (value === ADD_STOCK_OPTION) return true
  const needle = String(input == null ? '' : input).toLowerCase()
  return String(value == null ? '' : value).toLowerCase().includes(needle) ||
    String(label == null ? '' : label).toLowerCase().includes(needle)
}

// A synthetic line from the last price and the percent change (no price history is read):
// 21 points in a 60 x 20 box, seeded by the symbol so each entry keeps its own shape.
export function sparklinePoints (priceRecord, symbol) {
  const price = priceRecord ? finiteNumber(priceRecord.price) : 0
  if (!priceRecord || !price) return '0,10 60,10'
  const change = finiteNumber(priceRecord.change) || 0
  const base = price / (1 + change / 100)
  const amplitude = Math.max(Math.abs(price - base), price * 0.003)
  let seed = 0
  const text = String(symbol == null ? '' : symbol)
  for (let i = 0; i < text.length; i++) seed += text.charCodeAt(i)
  const values = []
  for (let i = 0; i <= 20; i++) {
    const t = i / 20
    values.push(base + (price - base) * t + (Math.sin(2.7 * i + seed) + Math.sin(1.3 * i + 0.3 * seed)) * amplitude * 0.25)
  }
  const min = Math.min(...values)
  let range = Math.max(...values) - min
  // a change of -100 % or beyond, or figures beyond a double's range, leave no line to draw
  if (!Number.isFinite(min) || !Number.isFinite(range)) return '0,10 60,10'
  if (range === 0) range = 1
  return values.map((v, i) => {
    const x = (i / 20) * 60
    const y = 20 - ((v - min) / range) * 16 - 2
    return x.toFixed(1) + ',' + y.toFixed(1)
  }).join(' ')
}

// The entitlements as the workspace reads them, from the reply's `data`: every count, limit and
// cost a finite number or null, the flags true only when the service says true; `credits`, the
// free-access offer and any other field as the service sent them. Null for anything but a record.
const flag = (value) => value === true
function quotaRecord (value, counts, numbers = []) {
  if (!isPlainRecord(value)) return null
  const out = { ...value, unlimited: flag(value.unlimited) }
  for (const name of counts) out[name] = countOf(value[name], null)
  for (const name of numbers) out[name] = finiteNumber(value[name])
  return out
}

// Counts and limits are whole numbers a double holds exactly (none else); a run's cost a number.
export function readEntitlements (data) {
  if (!isPlainRecord(data)) return null
  return {
    ...data,
    is_vip: flag(data.is_vip),
    watchlist: quotaRecord(data.watchlist, ['count', 'limit', 'remaining']),
    ai_analysis: quotaRecord(data.ai_analysis, ['used_today', 'daily_limit', 'remaining_free'], ['overflow_credits'])
  }
}

// What the entitlements allow. Each reads null entitlements (a guest, or not loaded yet) as
// nothing known.
export function aiEntitlementOf (entitlements) {
  return (entitlements && entitlements.ai_analysis) || null
}

export function watchlistEntitlementOf (entitlements) {
  return (entitlements && entitlements.watchlist) || null
}

export function watchlistAtLimit (entitlements) {
  const w = watchlistEntitlementOf(entitlements)
  return !!w && !w.unlimited && w.remaining <= 0
}

// the free runs left today, 0 when unknown
export function dailyFreeRemaining (entitlements) {
  const ai = aiEntitlementOf(entitlements)
  return (ai && finiteNumber(ai.remaining_free)) || 0
}

// the credits of one paid run, as the monitor dialogs name them
export function overflowCreditsCost (entitlements) {
  const ai = aiEntitlementOf(entitlements)
  const cost = ai && ai.overflow_credits
  return typeof cost === 'number' ? cost : DEFAULT_RUN_COST
}

// A run is charged, and so confirmed first, when no free run is left and it costs something.
export function runNeedsChargeConfirmation (entitlements) {
  const ai = aiEntitlementOf(entitlements)
  return !!ai && !ai.unlimited && !(ai.remaining_free > 0) && ai.overflow_credits !== 0
}

// The analyse button names the cost only when the service names one above 0.
export function runCostShown (entitlements) {
  const ai = aiEntitlementOf(entitlements)
  return !!ai && !ai.unlimited && !(ai.remaining_free > 0) && ai.overflow_credits > 0
}

// The market a typed code belongs to must match the chosen one; the empty text means valid.
export function validateWatchlistPair (market, symbol) {
  if (!market || !symbol) return 'Missing market or symbol'
  const code = String(symbol)
  if (/^\d{6}$/.test(code) && market !== 'CNStock') {
    return '"' + code + '" 看起来是 A 股代码，市场应选择 CNStock 而不是 ' + market + '。 / "' + code +
      '" looks like a CN A-share; choose CNStock instead of ' + market + '.'
  }
  if (code.toUpperCase().endsWith('.HK') && market !== 'HKStock') {
    return '"' + code + '" 看起来是港股代码，市场应选择 HKStock。 / "' + code + '" looks like a HK stock; choose HKStock.'
  }
  return ''
}

// Hint shown while typing when the code looks like it belongs to another market.
export function marketMismatchHint (searchText, tab, marketTypes = []) {
  const text = String(searchText == null ? '' : searchText).trim().toUpperCase()
  if (!text || !tab) return null
  const offered = (m) => (marketTypes || []).some((t) => t && t.value === m)
  if (/^\d{6}$/.test(text) && tab !== 'CNStock') {
    return {
      text: '"' + text + '" 看起来是 A 股代码（6 位数字），当前却选在 ' + tab + ' 市场。 / Looks like a CN A-share, not ' + tab + '.',
      suggestedMarket: offered('CNStock') ? 'CNStock' : '',
      switchText: '切换到 CNStock / Switch to CNStock'
    }
  }
  if (text.endsWith('.HK') && tab !== 'HKStock') {
    return {
      text: '"' + text + '" 看起来是港股代码（.HK 后缀），当前却选在 ' + tab + ' 市场。 / Looks like an HK stock, not ' + tab + '.',
      suggestedMarket: offered('HKStock') ? 'HKStock' : '',
      switchText: '切换到 HKStock / Switch to HKStock'
    }
  }
  return null
}

export function getAppAllowedMarkets () {
  return APP_ALLOWED_MARKETS.slice()
}

export function getAppDomesticMarketTypes () {
  return getAppAllowedMarkets().map((value) => ({ value, i18nKey: MARKET_KEY_PREFIX + value }))
}

export function filterAppMarketTypes (list) {
  const allowed = getAppAllowedMarkets()
  return (Array.isArray(list) ? list : []).filter((t) => t && allowed.includes(t.value))
}

// A short report rebuilt from a history row that kept no full result. The row carries no
// stop-loss or take-profit of its own, so none are shown rather than levels made up from the price.
export function rebuildResultFromRow (row = {}) {
  return {
    decision: row.decision,
    confidence: row.confidence,
    summary: row.summary,
    market_data: { current_price: row.price, change_24h: 0 },
    trading_plan: { entry_price: row.price, stop_loss: null, take_profit: null },
    scores: row.scores || {},
    reasons: row.reasons || [],
    risks: [],
    indicators: row.indicators || {},
    memory_id: row.id,
    analysis_time_ms: 0
  }
}

function historyStatusOf (row) {
  const status = row && row.status
  return status ? String(status) : 'completed'
}

// A row still being analysed has no report to show yet.
export function isProcessingRow (row) {
  return historyStatusOf(row).toLowerCase() === 'processing'
}

export const STATUS_COLORS = { pending: 'orange', processing: 'blue', completed: 'green', failed: 'red' }

// One poll's verdict: the task's row when it is finished, "timeout" once the polling has run past
// its cap without an end, else "wait".
export function taskPollVerdict ({ reply, taskId, startedAt, now }) {
  const list = isSuccess(reply) && reply.data && Array.isArray(reply.data.list) ? reply.data.list : null
  const id = finiteNumber(taskId)
  const row = list && id !== null ? list.find((r) => r && finiteNumber(r.id) === id) : null
  if (row) {
    const status = String(row.status == null ? '' : row.status).toLowerCase()
    if (status === 'completed') return { verdict: 'completed', row }
    if (status === 'failed') return { verdict: 'failed', row }
  }
  if (now - startedAt > TASK_POLL_CAP_MS) return { verdict: 'timeout', row: row || null }
  return { verdict: 'wait', row: row || null }
}

// The workspace's lists as its panels draw them: each keeps the records that carry its key fields
// (the instrument's market and symbol, a row's id, a market type's value).
export const readWatchlist = (list) => recordsOf(list, withKeys('market', 'symbol'))
  .map((item) => ({ ...item, market: plainText(item.market), symbol: plainText(item.symbol), name: plainText(item.name) }))
// a price record's figures are finite numbers, 0 where the service gave none
export const readPriceRecords = (list) => recordsOf(list, withKeys('symbol')).map((record) => ({
  ...record,
  market: plainText(record.market),
  symbol: plainText(record.symbol),
  price: finiteNumber(record.price) || 0,
  change: finiteNumber(record.change) || 0,
  changePercent: finiteNumber(record.changePercent) || 0
}))
export const readMarketTypes = (list) => recordsOf(list, withKeys('value'))
  .map((t) => ({ ...t, value: plainText(t.value), i18nKey: plainText(t.i18nKey) }))
export const readRowsById = (list) => recordsOf(list, withKeys('id'))
export const readOpportunities = (list) => recordsOf(list, withKeys('symbol')).map((opp) => ({
  ...opp,
  symbol: plainText(opp.symbol),
  name: plainText(opp.name),
  market: plainText(opp.market),
  signal: plainText(opp.signal),
  reason: plainText(opp.reason),
  price: finiteNumber(opp.price),
  change_24h: finiteNumber(opp.change_24h),
  change_7d: finiteNumber(opp.change_7d)
}))
export const readSymbolResults = (list) => recordsOf(list, withKeys('symbol'))
  .map((item) => ({ ...item, market: plainText(item.market), symbol: plainText(item.symbol), name: plainText(item.name), exchange: plainText(item.exchange) }))

// The list of a paged reply's `data.list`, reduced as above; [] without one.
export function readPagedRows (data) {
  return readRowsById(isPlainRecord(data) ? data.list : null)
}
