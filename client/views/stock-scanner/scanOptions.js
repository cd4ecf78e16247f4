// Manual scans as plain data: the form's defaults and checks, what a start reply asks the page to
// do, and the end-of-job message.
import { readSignals } from './signalList.js'
import { countText } from './scannerStatus.js'
import { finiteNumber } from '@/core/utils/numberReads'
import { numberBoxValue, optionValue } from '@/core/utils/controlValues'
import { plainText, textField } from '@/core/utils/textReads'
import { isPlainRecord } from '@/core/utils/valueShape'
import { hasKey } from '@/core/utils/listReads'

export const TIMEFRAME_OPTIONS = [
  { value: '1D', label: '日线' },
  { value: '1H', label: '1小时' },
  { value: '4H', label: '4小时' },
  { value: '1W', label: '周线' }
]
const TIMEFRAMES = TIMEFRAME_OPTIONS.map((o) => o.value)

export function defaultScanOptions () {
  return { tech_threshold: 60, ai_threshold: 70, hot_pool_size: 100, timeframe: '1D' }
}

export function pickScanOptions (source) {
  const s = source || {}
  return { tech_threshold: s.tech_threshold, ai_threshold: s.ai_threshold, hot_pool_size: s.hot_pool_size, timeframe: s.timeframe }
}

// The form's number boxes, as the panel gives them to the kit.
export const SCAN_OPTION_BOXES = Object.freeze({
  tech_threshold: Object.freeze({ min: 0, max: 100, step: 5 }),
  ai_threshold: Object.freeze({ min: 0, max: 100, step: 5, precision: 0 }),
  hot_pool_size: Object.freeze({ min: 0, max: 1000, step: 10, precision: 0 })
})

// The value a box of the form holds for a number a status brings: within the box's limits
// (brought into them, as the box does once it loses the focus) and with the decimals it writes;
// `fallback` for anything that is no number.
const heldScanOption = (field, value, fallback) => numberBoxValue(value, { ...SCAN_OPTION_BOXES[field], clamp: true }, fallback)

// The defaults a status's `scan_options` gives, over the current ones: a number its box holds and
// a known timeframe; the current default stays for a value that is neither.
export function readScanOptions (defaults, options) {
  const out = { ...defaults }
  if (!isPlainRecord(options)) return out
  for (const field of Object.keys(SCAN_OPTION_BOXES)) out[field] = heldScanOption(field, finiteNumber(options[field]), out[field])
  out.timeframe = optionValue(options.timeframe, TIMEFRAMES, out.timeframe)
  return out
}

const finite = (v) => typeof v === 'number' && Number.isFinite(v)
const wholeIn = (v, max) => finite(v) && Number.isInteger(v) && v >= 0 && v <= max

export function isValidScanOptions (options) {
  const o = options || {}
  return finite(o.tech_threshold) && o.tech_threshold >= 0 && o.tech_threshold <= 100 &&
    wholeIn(o.ai_threshold, 100) && wholeIn(o.hot_pool_size, 1000) && TIMEFRAMES.includes(o.timeframe)
}

export const INVALID_OPTIONS_TEXT = '请填写有效的扫描配置'

// A text of a reply for the user, or `fallback` when it holds none.
const replyText = (value, fallback) => plainText(value) || fallback

// What the page does with a start reply's `data`:
// { quota?, follow?: job id, exhausted?: { hint, price, signals }, notice?: { kind, text } }.
export function readScanStart (data) {
  const d = isPlainRecord(data) ? data : {}
  const out = {}
  if (isPlainRecord(d.quota)) out.quota = d.quota
  if (d.status === 'running') {
    if (hasKey(d.job_id)) out.follow = plainText(d.job_id)
  } else if (d.status === 'quota_exhausted') {
    out.exhausted = {
      hint: replyText(d.hint, '今日免费扫描次数已用完。'),
      price: isPlainRecord(d.upsell) ? finiteNumber(d.upsell.price_cny) : null,
      signals: readSignals(d.signals)
    }
  } else if (d.status === 'empty_pool') {
    out.notice = { kind: 'info', text: replyText(d.message, '暂无可扫描的标的，请先添加自选股。') }
  } else if (d.status === 'capacity') {
    out.notice = { kind: 'warning', text: replyText(d.message, '扫描服务繁忙，请稍后重试。') }
  }
  return out
}

// The message of a start request that failed: its body is again a scanner envelope.
export function readScanStartFailure (error) {
  const body = error && error.response && error.response.data
  const b = isPlainRecord(body) ? body : {}
  if (isPlainRecord(b.data) && b.data.status === 'empty_pool') return { kind: 'info', text: replyText(b.data.message, '暂无可扫描的标的。') }
  return { kind: 'error', text: textField(b.message) || '发起扫描失败' }
}

// A job record ends the scan when its status is non-empty and not "running".
export function isJobEnded (job) {
  return !!job && typeof job.status === 'string' && job.status !== '' && job.status !== 'running'
}

export function jobEndMessage (job) {
  if (job.status === 'failed') return { kind: 'error', text: '扫描失败：' + replyText(job.error, '未知错误') }
  return { kind: 'success', text: `扫描完成：分析 ${countText(job.analyzed_count)} 只，新增信号 ${countText(job.signal_count)} 个` }
}

// The job a job record names, or '' when it names none.
export function jobIdOf (job) {
  return job && hasKey(job.job_id) ? plainText(job.job_id) : ''
}

// What the end of a job does: `jobId` is the job the record is the end of ('' when it names
// none), `polled` the job this page polls, `ended` the jobs whose end was shown. Every final
// status ends a scan, whether or not the page follows one (one started in another window
// included), except a repeated end of a job already shown: null for those, else the job it ends
// (the one named, else the one polled, else none) and whether it stops the page's poll, which only
// the polled job's end, or an end that names no job, does.
export function scanEnd (job, { jobId, polled, ended }) {
  if (!isJobEnded(job) || (jobId && ended.includes(jobId))) return null
  const stopsPoll = !!polled && (!jobId || jobId === polled)
  return { jobId: jobId || (stopsPoll ? polled : ''), stopsPoll }
}
