// The buy-signal list as plain data: the list query, the filters a live signal is held against,
// the table's cells and empty text, and how a live signal enters the current page.
import { parseServerDateTime } from '@/core/utils/userTime'
import { changeColorClass } from '@/core/utils/market'
import { digitsOr, finiteNumber, plainNumber } from '@/core/utils/numberReads'
import { plainText } from '@/core/utils/textReads'
import { isPlainRecord } from '@/core/utils/valueShape'
import { hasKey, recordsOf, textsOf, withKeys } from '@/core/utils/listReads'

export const DEFAULT_PAGE_SIZE = 20

// The fields of a record that the page shows: those in `texts` as texts, those in `numbers` as
// finite numbers or null, where the record has them.
function readFields (record, texts, numbers) {
  const out = { ...record }
  for (const field of texts) if (field in record) out[field] = plainText(record[field])
  for (const field of numbers) if (field in record) out[field] = finiteNumber(record[field])
  return out
}

const SIGNAL_TEXTS = ['symbol', 'name']
const SIGNAL_NUMBERS = ['tech_score', 'ai_score', 'price_at_signal', 'change_pct']
const INDICATOR_TEXTS = ['scan_source', 'scan_date', 'entry_suggestion', 'holding_period']
const INDICATOR_NUMBERS = ['target_price', 'stop_loss']

// One signal as the list, its dialog and its alerts draw it (a list row or a live signal): texts
// as texts, numbers as numbers or null, reasons and trigger names only as texts, a trading
// suggestion that is no record as none, and an id that can key no row as no id.
export function readSignal (signal) {
  const out = readFields(signal, SIGNAL_TEXTS, SIGNAL_NUMBERS)
  if ('id' in signal && !hasKey(signal.id)) delete out.id
  if ('reasons' in signal) out.reasons = textsOf(signal.reasons)
  if ('indicators' in signal) {
    const indicators = signal.indicators
    out.indicators = isPlainRecord(indicators) ? readFields(indicators, INDICATOR_TEXTS, INDICATOR_NUMBERS) : null
    if (out.indicators && 'signals' in indicators) out.indicators.signals = textsOf(indicators.signals)
  }
  return out
}

// The signal records of a list reply that carry an id, the table's row key; null when the value
// is no list at all.
export function readSignals (list) {
  return Array.isArray(list) ? recordsOf(list, withKeys('id')).map(readSignal) : null
}

export function initialPagination () {
  return { current: 1, pageSize: DEFAULT_PAGE_SIZE, total: 0 }
}

// `range` holds moment values (the date picker's) or "YYYY-MM-DD" texts.
function dayText (value) {
  if (!value) return ''
  if (typeof value === 'string') return value.slice(0, 10)
  if (typeof value.format === 'function') return value.format('YYYY-MM-DD')
  return ''
}

export function hasDateFilter (range) {
  return Array.isArray(range) && range.length === 2 && !!range[0] && !!range[1]
}

export function signalQuery ({ pagination, range, search }) {
  const query = { page: pagination.current, page_size: pagination.pageSize }
  if (hasDateFilter(range)) {
    query.date_from = dayText(range[0])
    query.date_to = dayText(range[1])
  }
  const symbol = String(search || '').trim()
  if (symbol) query.symbol = symbol
  return query
}

const beijingDay = new Intl.DateTimeFormat('en-CA', { timeZone: 'Asia/Shanghai', year: 'numeric', month: '2-digit', day: '2-digit' })

// A zone-less `created_at` is UTC here as in the list's times: one rule for both.
export function signalMatchesFilters (signal, { range, search }) {
  const symbol = String(search || '').trim()
  if (symbol && (!signal || signal.symbol !== symbol)) return false
  if (!hasDateFilter(range)) return true
  const at = parseServerDateTime(signal && signal.created_at)
  if (!at) return false
  const day = beijingDay.format(at)
  return day >= dayText(range[0]) && day <= dayText(range[1])
}

export function emptyText ({ range, search, isTradingTime }) {
  if (hasDateFilter(range)) return '所选日期暂无符合条件的选股记录'
  if (String(search || '').trim()) return '未找到符合条件的选股记录'
  return isTradingTime ? '暂无信号记录' : '今天还没有选出股票'
}

export function techScoreColor (score) {
  if (score >= 80) return '#e54545'
  if (score >= 60) return '#faad14'
  return '#d9d9d9'
}

export function aiScoreColor (score) {
  if (score >= 80) return '#52c41a'
  if (score >= 70) return '#1890ff'
  return '#d9d9d9'
}

export function formatPrice (value) {
  return digitsOr(value, 2, '-')
}

// A target or stop price of 0 means none.
export function formatPlanPrice (value) {
  return finiteNumber(value) ? digitsOr(value, 2, '-') : '-'
}

// The change as delivered, in plain digits.
export function priceCell (signal) {
  const change = finiteNumber(signal.change_pct)
  return {
    price: formatPrice(signal.price_at_signal),
    change: change === null ? '' : (change >= 0 ? '+' : '') + plainNumber(change) + '%',
    colorClass: changeColorClass(change === null ? 0 : change)
  }
}

export function firstReason (signal) {
  return Array.isArray(signal.reasons) && signal.reasons.length ? signal.reasons[0] : '-'
}

export function isCloseScan (signal) {
  return !!(signal.indicators && signal.indicators.scan_source === 'scheduled_close')
}

// What a live signal does to the list: 'duplicate' (a row with its id is shown), 'reload' (it
// matches, but the list is filtered or not on page 1), 'insert' or 'skip' (it does not match).
export function liveSignalAction (signal, { rows, range, search, page }) {
  if (signal.id !== undefined && signal.id !== null && rows.some((r) => r.id === signal.id)) return 'duplicate'
  if (!signalMatchesFilters(signal, { range, search })) return 'skip'
  const filtered = hasDateFilter(range) || String(search || '').trim() !== ''
  return filtered || page !== 1 ? 'reload' : 'insert'
}

// A row's key in the table: its id, else the key the page gave a live signal without one.
export function signalRowKey (row) {
  return hasKey(row.id) ? row.id : row.rowKey
}

export function insertSignal (rows, signal, pageSize) {
  const next = [signal, ...rows]
  return next.length > pageSize ? next.slice(0, pageSize) : next
}
