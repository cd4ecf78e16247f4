// Manual scans as plain data: the form's defaults and checks, what a start reply asks the page to
// do, and the end-of-job message.
import { readSignals } from './signalList.js'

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

const finite = (v) => typeof v === 'number' && Number.isFinite(v)
const wholeIn = (v, max) => finite(v) && Number.isInteger(v) && v >= 0 && v <= max

export function isValidScanOptions (options) {
  const o = options || {}
  return finite(o.tech_threshold) && o.tech_threshold >= 0 && o.tech_threshold <= 100 &&
    wholeIn(o.ai_threshold, 100) && wholeIn(o.hot_pool_size, 1000) && TIMEFRAMES.includes(o.timeframe)
}

export const INVALID_OPTIONS_TEXT = '请填写有效的扫描配置'

// What the page does with a start reply's `data`:
// { quota?, follow?: job id, exhausted?: { hint, price, signals }, notice?: { kind, text } }.
export function readScanStart (data) {
  const d = data && typeof data === 'object' ? data : {}
  const out = {}
  if (d.quota && typeof d.quota === 'object') out.quota = d.quota
  if (d.status === 'running') {
    if (d.job_id) out.follow = String(d.job_id)
  } else if (d.status === 'quota_exhausted') {
    out.exhausted = {
      hint: d.hint || '今日免费扫描次数已用完。',
      price: d.upsell && d.upsell.price_cny !== undefined && d.upsell.price_cny !== null ? d.upsell.price_cny : null,
      signals: readSignals(d.signals)
    }
  } else if (d.status === 'empty_pool') {
    out.notice = { kind: 'info', text: d.message || '暂无可扫描的标的，请先添加自选股。' }
  } else if (d.status === 'capacity') {
    out.notice = { kind: 'warning', text: d.message || '扫描服务繁忙，请稍后重试。' }
  }
  return out
}

// The message of a start request that failed: its body is again a scanner envelope.
export function readScanStartFailure (error) {
  const body = error && error.response && error.response.data
  const b = body && typeof body === 'object' ? body : {}
  if (b.data && b.data.status === 'empty_pool') return { kind: 'info', text: b.data.message || '暂无可扫描的标的。' }
  return { kind: 'error', text: (typeof b.message === 'string' && b.message) || '发起扫描失败' }
}

// A job record ends the scan when its status is non-empty and not "running".
export function isJobEnded (job) {
  return !!job && typeof job.status === 'string' && job.status !== '' && job.status !== 'running'
}

export function jobEndMessage (job) {
  if (job.status === 'failed') return { kind: 'error', text: '扫描失败：' + (job.error || '未知错误') }
  return { kind: 'success', text: `扫描完成：分析 ${job.analyzed_count || 0} 只，新增信号 ${job.signal_count || 0} 个` }
}

// Which scan a final job status ends: the job being polled ("followed"), or the one whose poll
// failed and whose end the page still waits for ("awaited"), so that its result is not lost. An
// event that names no job ends the one being polled, else the awaited one; an event that names
// another job, or any event while the page waits for none, is someone else's (null).
export function endedScan (job, { followed, awaited }) {
  if (!isJobEnded(job)) return null
  const named = job.job_id !== undefined && job.job_id !== null && job.job_id !== '' ? String(job.job_id) : null
  if (followed && (named === null || named === followed)) return 'followed'
  if (awaited && (named === null || named === awaited)) return 'awaited'
  return null
}
