// The scanner log as plain data: one entry per log line, its highlight, and the trim that keeps
// the log from growing without end (past 300 lines it drops to the newest 200 in one step).
import { plainText, textField } from '@/core/utils/textReads'
import { finiteNumber } from '@/core/utils/numberReads'

export const MAX_LOG_ENTRIES = 300
export const TRIMMED_LOG_ENTRIES = 200

const HIGHLIGHTS = [
  [(m) => m.includes('✅') || m.includes('[选股推送]'), 'push'],
  [(m) => m.includes('[技术通过]'), 'pass'],
  [(m) => m.includes('[AI过滤]'), 'filter'],
  [(m) => m.includes('失败') || m.includes('异常'), 'error'],
  [(m) => m.includes('本轮扫描完成'), 'cycle']
]

export function logHighlight (message) {
  const hit = HIGHLIGHTS.find(([test]) => test(message))
  return hit ? hit[1] : ''
}

// A time that is no moment a date can hold counts as none: the line takes the present moment.
function timeOfDay (seconds, now) {
  const n = finiteNumber(seconds)
  const given = n === null ? null : new Date(n * 1000)
  const at = given && Number.isFinite(given.getTime()) ? given : new Date(now)
  return at.toLocaleTimeString('zh-CN', { hour12: false, hour: '2-digit', minute: '2-digit', second: '2-digit' })
}

// `redact` clears secrets out of the text before it is kept.
export function buildLogEntry (line, { now = Date.now(), redact = (t) => t } = {}) {
  const message = redact(plainText(line.message))
  return {
    timeStr: timeOfDay(line.time, now),
    level: textField(line.level) || 'INFO',
    logger: redact(plainText(line.logger)),
    message,
    highlight: logHighlight(message)
  }
}

export function appendLogEntry (entries, entry, max = MAX_LOG_ENTRIES) {
  const next = [...entries, entry]
  return next.length > max ? next.slice(next.length - TRIMMED_LOG_ENTRIES) : next
}

export function logEntryClasses (entry) {
  const classes = ['log-' + String(entry.level).toLowerCase()]
  if (entry.highlight) classes.push('log-hl-' + entry.highlight)
  return classes
}
