// The buy-signal list as plain data: the list query, the filters a live signal is held against,
// the table's cells and empty text, and how a live signal enters the current page.
import { parseServerDateTime } from '@/core/utils/userTime'
import { changeColorClass } from '@/core/utils/market'
import { fixedDigits } from '@/core/utils/numberText'
import { isPlainRecord } from '@/core/utils/valueShape'
import { recordsOf, textsOf, withKeys } from '@/core/utils/listReads'

export const DEFAULT_PAGE_SIZE = 20

// One signal as the list and its dialog draw it: its reasons and trigger names only as texts.
export function readSignal (signal) {
  const out = { ...signal }
  if ('reasons' in signal) out.reasons = textsOf(signal.reasons)
  if ('indicators' in signal) {
    const indicators = isPlainRecord(signal.indicators) ? signal.indicators : {}
    out.indicators = 'signals' in indicators ? { ...indicators, signals: textsOf(indicators.signals) } : indicators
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

const hasNumber = (v) => v !== null && v !== undefined && v !== '' && Number.isFinite(Number(v))

export function formatPrice (value) {
  return hasNumber(value) ? fixedDigits(value, 2) : '-'
}

// A target or stop price of 0 means none.
export function formatPlanPrice (value) {
  return hasNumber(value) && Number(value) !== 0 ? fixedDigits(value, 2) : '-'
}

export function priceCell (signal) {
  const change = signal.change_pct
  const present = change !== null && change !== undefined && change !== ''
  return {
    price: formatPrice(signal.price_at_signal),
    change: present ? (Number(change) >= 0 ? '+' : '') + change + '%' : '',
    colorClass: changeColorClass(present ? Number(change) : 0)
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

export function insertSignal (rows, signal, pageSize) {
  const next = [signal, ...rows]
  return next.length > pageSize ? next.slice(0, pageSize) : next
}
