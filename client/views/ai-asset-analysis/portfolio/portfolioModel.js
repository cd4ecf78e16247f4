// The rules of virtual positions and AI monitor tasks: the per-stock summary, the task links,
// the schedule a dialog sends, interval and next-run texts and the consumption estimates.
// Pure functions.
import { filterNotifyChannels } from '@/core/utils/edition'
import { replyMessage } from '@/core/envelope'
import { finiteNumber, plainNumber } from '@/core/utils/numberReads'
import { parseServerDateTime, isValidTimeZone } from '@/core/utils/userTime'
import { plainText } from '@/core/utils/textReads'
import { numberBoxValue, optionValue } from '@/core/utils/controlValues'

export const CREATE_INTERVALS = Object.freeze([
  [5, 'aiAssetAnalysis.batch.interval5m'], [15, 'aiAssetAnalysis.batch.interval15m'], [30, 'aiAssetAnalysis.batch.interval30m'],
  [60, 'aiAssetAnalysis.batch.interval1h'], [240, 'aiAssetAnalysis.batch.interval4h'], [720, 'aiAssetAnalysis.batch.interval12h'],
  [1440, 'aiAssetAnalysis.batch.interval24h']
].map(([value, label]) => ({ value, label })))
export const EDIT_INTERVALS = Object.freeze(CREATE_INTERVALS.filter((i) => i.value >= 60))
export const DEFAULT_INTERVAL = 240
export const WEEKDAYS = Object.freeze(['周一', '周二', '周三', '周四', '周五', '周六', '周日'].map((label, value) => ({ value, label })))
export const CHANNELS = Object.freeze([
  { value: 'browser', icon: 'bell', label: 'profile.notifications.browser' },
  { value: 'email', icon: 'mail', label: 'profile.notifications.email' },
  { value: 'phone', icon: 'phone', label: 'profile.notifications.phone' }
])

export const instrumentKey = (market, symbol) => market + ':' + symbol

// The message of a failed request: the error reply's `msg`, else the error's own, else the fallback.
export function failureMessage (error, fallback) {
  const body = error && error.response && error.response.data
  return replyMessage(body, (error && error.message) || fallback)
}
// a figure of a reply, 0 where it holds no number
const num = (v) => finiteNumber(v) || 0
// a position id as the task links name it: 7 and "7" are one id, a value that is no number none
const idKey = (id) => finiteNumber(id)

export function emptyScheduleForm () {
  return { interval_min: DEFAULT_INTERVAL, run_start_time: null, run_end_time: null, run_days_of_week: [], notify_channels: [] }
}

// Per instrument key: position sums, task links (a task linked to two of the stock's positions
// counts twice) and the next run of the first linked task that has one.
export function buildPositionSummary (positions, monitors, formatNextRun) {
  const keyOfId = new Map()
  for (const p of positions) if (idKey(p.id) !== null) keyOfId.set(idKey(p.id), instrumentKey(p.market, p.symbol))
  const map = {}
  const summaryOf = (key) => {
    if (!map[key]) map[key] = { quantity: 0, weightedEntry: 0, pnl: 0, marketValue: 0, monitorCount: 0, activeMonitorCount: 0, nextRunAtText: '', avgEntry: 0, pnlPercent: 0 }
    return map[key]
  }
  for (const task of monitors) {
    for (const id of Array.isArray(task.position_ids) ? task.position_ids : []) {
      const key = keyOfId.get(idKey(id))
      if (!key) continue
      const s = summaryOf(key)
      s.monitorCount += 1
      if (task.is_active) s.activeMonitorCount += 1
      if (!s.nextRunAtText && task.next_run_at) s.nextRunAtText = formatNextRun(task.next_run_at)
    }
  }
  for (const p of positions) {
    const s = summaryOf(instrumentKey(p.market, p.symbol))
    const quantity = num(p.quantity)
    s.quantity += quantity
    s.weightedEntry += quantity * num(p.entry_price)
    s.pnl += num(p.pnl)
    s.marketValue += num(p.market_value)
  }
  for (const s of Object.values(map)) {
    s.avgEntry = s.quantity > 0 ? s.weightedEntry / s.quantity : 0
    const cost = s.quantity > 0 ? s.weightedEntry : 0
    s.pnlPercent = cost > 0 ? s.pnl / cost * 100 : 0
  }
  return map
}

export function monitorMeta (summary) {
  if (!summary || !summary.monitorCount) return null
  return { activeCount: summary.activeMonitorCount, nextRunAtText: summary.nextRunAtText }
}

export function watchlistTotals (summaryMap) {
  const all = Object.values(summaryMap || {})
  return {
    totalPnl: all.reduce((sum, s) => sum + num(s.pnl), 0),
    positionCount: all.filter((s) => s.quantity > 0).length,
    taskCount: all.reduce((sum, s) => sum + s.monitorCount, 0)
  }
}

export function positionIdsOf (positions, market, symbol) {
  return positions.filter((p) => p.market === market && p.symbol === symbol).map((p) => p.id)
}

// The tasks linked to any of the given positions, in list order.
export function linkedMonitors (monitors, positionIds) {
  const ids = new Set(positionIds.map(idKey).filter((id) => id !== null))
  return monitors.filter((m) => Array.isArray(m.position_ids) && m.position_ids.some((id) => ids.has(idKey(id))))
}

// The position dialog's number boxes (quantity and entry price) and its sides, as the dialog
// gives them to the kit.
export const POSITION_BOX = Object.freeze({ min: 0, step: 0.01 })
export const POSITION_SIDES = Object.freeze(['long', 'short'])

// The position dialog's starting values from the stock's first position, if any: its side when
// it is one the dialog offers, else the quantity's; the numbers as the boxes hold them, empty
// for 0 and for a number no box holds (beyond its bounds).
export function positionFormFrom (position) {
  if (!position) return { side: 'long', quantity: null, entryPrice: null }
  const quantity = num(position.quantity)
  const side = optionValue(position.side, POSITION_SIDES, quantity < 0 ? 'short' : 'long')
  const held = (n) => numberBoxValue(n, POSITION_BOX, null) || null
  return { side, quantity: held(Math.abs(quantity)), entryPrice: held(num(position.entry_price)) }
}

export function validPositionForm (form) {
  return finiteNumber(form.quantity) > 0 && finiteNumber(form.entryPrice) > 0
}

export function formatIntervalText (minutes) {
  const m = num(minutes)
  if (m >= 1440) return plainNumber(Math.round(m / 1440)) + 'd'
  if (m >= 60) return plainNumber(Math.round(m / 60)) + 'h'
  return plainNumber(m) + 'm'
}

// The edit dialog's interval choices. A task made with an interval the dialog does not offer (5,
// 15 or 30 minutes from the create dialogs, or any other the service holds) gets one more entry
// for it, `current`, named as the create dialogs name it or else as the drawer writes it: the
// select then shows the interval in words, and the dialog hides that entry from its list, so
// the four choices stay the only ones offered.
export function editIntervalOptions (interval) {
  const m = finiteNumber(interval)
  if (m === null || m <= 0 || EDIT_INTERVALS.some((i) => i.value === m)) return EDIT_INTERVALS
  const named = CREATE_INTERVALS.find((i) => i.value === m)
  return [{ value: m, current: true, ...(named ? { label: named.label } : { text: formatIntervalText(m) }) }, ...EDIT_INTERVALS]
}

export function _timePickerValue (value) {
  if (value === null || value === undefined || value === '') return null
  if (typeof value === 'string') return value.slice(0, 5)
  if (typeof value.format === 'function') return value.format('HH:mm')
  if (value instanceof Date) return String(value.getHours()).padStart(2, '0') + ':' + String(value.getMinutes()).padStart(2, '0')
  return null
}

// A server date-time text as a date (a text without zone is UTC), or null.
export function _parseInstantForDisplay (text) {
  return typeof text === 'string' ? parseServerDateTime(text) : null
}

export function _displayDateTimeLocaleOptions (timezone) {
  const options = { year: 'numeric', month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit' }
  if (isValidTimeZone(timezone)) options.timeZone = timezone
  return options
}

// The next run in the user's zone, in the platform's default locale; empty when unreadable.
export function formatNextRunText (text, timezone) {
  const d = _parseInstantForDisplay(text)
  if (!d) return ''
  try {
    return d.toLocaleString(undefined, _displayDateTimeLocaleOptions(timezone))
  } catch (e) {
    return ''
  }
}

export function dailyRuns (interval) {
  const m = num(interval) || DEFAULT_INTERVAL
  return Math.max(1, Math.round(1440 / m))
}

export function batchDailyEstimateText ({ count, runs, free, cost }) {
  const total = Math.max(1, count) * runs
  const extra = Math.max(0, total - free)
  if (extra === 0) return plainNumber(total) + ' 次（全部免费）'
  return `${plainNumber(total)} 次（${plainNumber(free)} 次免费 + ${plainNumber(extra)} 次 × ${plainNumber(cost)} 积分 = ${plainNumber(extra * cost)} 积分/天）`
}

// The schedule of a task: interval, instrument, language, and the window and days when set.
export function buildMonitorConfig (form, { symbol, market, language }) {
  const config = { run_interval_minutes: form.interval_min, symbol, market, language }
  const start = _timePickerValue(form.run_start_time)
  const end = _timePickerValue(form.run_end_time)
  if (start) config.run_start_time = start
  if (end) config.run_end_time = end
  if (Array.isArray(form.run_days_of_week) && form.run_days_of_week.length) config.run_days_of_week = [...form.run_days_of_week].sort((a, b) => a - b)
  return config
}

export function buildMonitorTask (form, { symbol, market, language, positionIds }) {
  return {
    name: 'AI-' + symbol + '-' + form.interval_min + 'm',
    position_ids: positionIds,
    monitor_type: 'ai',
    config: buildMonitorConfig(form, { symbol, market, language }),
    notification_config: { channels: filterNotifyChannels(form.notify_channels) },
    is_active: true
  }
}

// An edit keeps the task's whole schedule and changes only its interval.
export function buildTaskEdit (task, form) {
  return {
    name: form.name,
    config: { ...((task && task.config) || {}), run_interval_minutes: form.interval_min },
    notification_config: { channels: filterNotifyChannels(form.notify_channels) }
  }
}

export function editFormFrom (task) {
  const config = (task && task.config) || {}
  const channels = task && task.notification_config && task.notification_config.channels
  // an interval the edit dialog can offer: a number of minutes above 0
  const interval = finiteNumber(config.run_interval_minutes)
  return { name: plainText(task && task.name), interval_min: interval > 0 ? interval : DEFAULT_INTERVAL, notify_channels: filterNotifyChannels(channels) }
}
