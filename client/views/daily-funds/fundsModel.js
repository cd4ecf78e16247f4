// The money-flow page's view of one overview reply: phases and their texts, the sector lists and
// the selection derived from the rows, the clock correction and the phase-change delay, and the
// texts of the empty and pre-market states. Plain functions; the page caches their results.
import { splitSectorRows, rankSectorFlows, finiteOrNull } from './sectorModel.js'
import { parseServiceTime, beijingDateTime, serviceTimeOrNull } from './beijingTime.js'
import { countOf } from '@/core/utils/numberReads'
import { plainText } from '@/core/utils/textReads'
import { recordsOf, withKeys, distinctBy } from '@/core/utils/listReads'
import { instantDelayMs } from '@/core/utils/serviceDelay'

export const KINDS = Object.freeze([
  { value: 'industry', label: '行业板块' },
  { value: 'concept', label: '概念板块' }
])

export const SORTS = Object.freeze([
  { value: 'in', label: '净流入优先' },
  { value: 'out', label: '净流出优先' },
  { value: 'size', label: '资金变化最大' }
])

export const DEFAULT_SOURCE = '东方财富板块资金流'
export const LOAD_ERROR = '暂时无法更新资金数据，稍后自动重试。'
export const STALE_NOTICE = '数据源更新延迟，当前保留同一交易日的最近快照。'

export function emptySectorOverview () {
  return { rows: [], phase: '', status: 'loading', trade_date: null }
}

const PHASE_LABELS = {
  live: '当日资金',
  lunch: '午间休市 · 保留上午数据',
  closed: '最近交易日资金',
  preparing: '盘前准备',
  calendar_unavailable: '交易日历待确认'
}

export function phaseLabel (phase) {
  return Object.prototype.hasOwnProperty.call(PHASE_LABELS, phase) ? PHASE_LABELS[phase] : '正在获取市场状态'
}

const textOrNull = (value) => plainText(value, null)

// The overview as the page keeps it: its sector rows are the records with a code and a name,
// which every part of the page keys and labels its entries by, both as texts (a repeated code
// left out); its text fields are texts (a number in plain digits) or missing, its times what the
// time reader takes, and its sector count a number or missing. The rows are only read, never
// changed: frozen, Vue does not watch each of their fields, which every re-pack of the heatmap
// and every list of the page reads.
export function readSectorOverview (data) {
  const rows = Object.freeze(distinctBy(recordsOf(data && data.rows, withKeys('code', 'name'))
    .map((row) => Object.freeze({ ...row, code: plainText(row.code), name: plainText(row.name) })), (row) => row.code))
  return {
    ...data,
    rows,
    phase: plainText(data.phase),
    status: plainText(data.status),
    reason: textOrNull(data.reason),
    trade_date: textOrNull(data.trade_date),
    source: textOrNull(data.source),
    updated_at: serviceTimeOrNull(data.updated_at),
    source_total: countOf(data.source_total, null)
  }
}

const overviewRows = (overview) => (overview && Array.isArray(overview.rows) ? overview.rows : [])

// The lists of the page for one reply and kind.
export function deriveSectorLists (overview, kind) {
  const preparing = !!overview && overview.phase === 'preparing'
  const received = overviewRows(overview)
  const heatmapData = splitSectorRows(preparing ? [] : received)
  const concept = kind === 'concept'
  const rows = preparing ? [] : concept ? heatmapData.rows : received
  const inflows = rankSectorFlows(rows, 'in')
  const outflows = rankSectorFlows(rows, 'out')
  return {
    preparing,
    heatmapData,
    heatRows: heatmapData.rows,
    rows,
    conceptFilteredCount: concept ? heatmapData.excluded.length : 0,
    onlyFilteredConcepts: concept && !preparing && received.length > 0 && rows.length === 0,
    inflows,
    outflows,
    neutralCount: rows.length - inflows.length - outflows.length,
    rankings: [
      { key: 'in', title: '主力净流入榜', rows: inflows.slice(0, 5) },
      { key: 'out', title: '主力净流出榜', rows: outflows.slice(0, 5) }
    ]
  }
}

// The chosen sector, else the first heat row, else null.
export function selectSector (rows, heatRows, code) {
  return (code !== '' && rows.find((row) => row.code === code)) || heatRows[0] || null
}

export function sectorStructure (row) {
  const r = row || {}
  return [
    { label: '超大单', value: r.super_net },
    { label: '大单', value: r.large_net },
    { label: '中单', value: r.medium_net },
    { label: '小单', value: r.small_net }
  ]
}

const amountOf = (row) => finiteOrNull(row && row.main_net) || 0
const SORT_KEYS = {
  in: (a, b) => amountOf(b) - amountOf(a),
  out: (a, b) => amountOf(a) - amountOf(b),
  size: (a, b) => Math.abs(amountOf(b)) - Math.abs(amountOf(a))
}
const lower = (value) => (value === undefined || value === null ? '' : String(value)).toLowerCase()

// The table's rows: name or code containing the search text, in the chosen order.
export function filterSectorRows (rows, search, sort) {
  const needle = lower(search).trim()
  const found = needle ? rows.filter((row) => lower(row.name).includes(needle) || lower(row.code).includes(needle)) : rows.slice()
  return found.sort(SORT_KEYS[sort] || SORT_KEYS.in)
}

export function isLiveFresh (overview) {
  return !!overview && overview.phase === 'live' && overview.status === 'fresh' && overviewRows(overview).length > 0
}

export function freshnessLabel ({ preparing, overview, error }) {
  if (preparing) return '09:25 自动展示'
  if (overview && overview.updated_at) {
    const word = overview.status === 'stale' || error ? '最近快照' : '采集时间'
    return word + ' ' + beijingDateTime(overview.updated_at)
  }
  return '等待数据更新'
}

export function emptyTitle ({ onlyFilteredConcepts, overview, loading, kind }) {
  if (onlyFilteredConcepts) return '暂无符合条件的产业概念板块'
  if (overview.phase === 'calendar_unavailable') return '正在确认交易日历'
  if (loading || overview.status === 'loading') return '正在获取' + (kind === 'concept' ? '概念' : '行业') + '板块资金'
  return '板块资金获取暂未成功'
}

export function emptyDescription ({ onlyFilteredConcepts, conceptFilteredCount, overview }) {
  if (onlyFilteredConcepts) return '本次返回的 ' + conceptFilteredCount + ' 个板块均为指数、交易或统计标签，已过滤。'
  if (overview.phase === 'calendar_unavailable') return '暂未取得有效交易日历，确认后自动展示。'
  if (overview.reason === 'source_unavailable') return '上游资金接口暂时无法连接或响应不完整，页面会自动重试。'
  if (overview.reason === 'date_mismatch') return '上游尚未提供目标交易日的数据，页面会自动重试。'
  return '页面会自动重试；仅展示日期匹配的数据，不以其他日期替代。'
}

// The server clock minus the device clock, the server's time taken at the middle of the round
// trip. An unreadable server time gives 0: the device clock then stands in for it, so the clock,
// the countdown and the phase-change timer keep running.
export function serverOffsetOf (serverNow, sentAt, arrivedAt) {
  const server = parseServiceTime(serverNow)
  return Number.isFinite(server) ? server - (sentAt + arrivedAt) / 2 : 0
}

// The reload 100 ms after the next phase change that a reply names: its delay, and whether that
// change is already past (it came while the reply was on its way); null when the reply arms none:
// for want of a readable time, or when a reload for a passed change (`afterPastReload`) still
// hears of a change that is not ahead. The service has not moved on yet, and reloading again would
// ask it ten times a second until it does; the regular poll brings the new phase instead.
export function boundaryReload (nextTransitionAt, deviceNow, serverOffset, afterPastReload = false) {
  const wait = instantDelayMs(parseServiceTime(nextTransitionAt), { now: deviceNow, offset: serverOffset })
  if (wait === null || (wait === 0 && afterPastReload)) return null
  return { delay: wait + 100, past: wait === 0 }
}

const pad2 = (n) => String(n).padStart(2, '0')

// MM:SS until the next phase change by the server's clock; 00:00 without a readable time.
export function countdownText (nextTransitionAt, now, serverOffset) {
  const target = parseServiceTime(nextTransitionAt)
  if (!Number.isFinite(target)) return '00:00'
  const s = Math.max(0, Math.ceil((target - now - serverOffset) / 1000))
  return pad2(Math.floor(s / 60)) + ':' + pad2(s % 60)
}

// Bar widths of the panels, in percent.
export function breadthWidth (inflowCount, rowCount) {
  return rowCount > 0 ? (inflowCount / rowCount) * 100 : 0
}

export function structureWidth (value, structure) {
  const largest = Math.max(1, ...structure.map((entry) => Math.abs(finiteOrNull(entry.value) || 0)))
  return (Math.abs(finiteOrNull(value) || 0) / largest) * 100
}

export function rankWidth (row, list) {
  const first = Math.abs(finiteOrNull(list[0] && list[0].main_net) || 0)
  return (Math.abs(finiteOrNull(row && row.main_net) || 0) / (first === 0 ? 1 : first)) * 100
}
