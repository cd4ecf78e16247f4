// The scanner page's header and notices as plain data: who counts as signed in and as a manager,
// the status and quota tags, the closing-scan notice and the list of notices.
import { formatUserDateTimeSeconds } from '@/core/utils/userTime'
import { countOf, plainNumber } from '@/core/utils/numberReads'
import { plainText } from '@/core/utils/textReads'
import { isPlainRecord } from '@/core/utils/valueShape'

export function initialStatus () {
  return { running: false, scanning: false, is_trading_time: false, daemon_enabled: false, last_scan_time: null, last_scan_signals: 0 }
}

// A status reply's data as the page keeps it: a record, whose round's signal count is a count or
// absent (an unreadable count is not shown, as an absent one).
export function readStatus (data) {
  if (!isPlainRecord(data)) return {}
  const status = { ...data }
  if ('last_scan_signals' in status) {
    const count = countOf(status.last_scan_signals, null)
    if (count === null) delete status.last_scan_signals
    else status.last_scan_signals = count
  }
  return status
}

// The caller's quota of a reply, when it is a record.
export function readQuota (quota) {
  return isPlainRecord(quota) ? quota : null
}

// A stored token the server rejects (`authenticated` false) leaves the caller a guest.
export function isAuthenticatedWith (token, status) {
  return typeof token === 'string' && token !== '' && !(status && status.authenticated === false)
}

// Only the value true makes a manager; "true" as text or 1 does not.
export function canManageWith (token, status) {
  return isAuthenticatedWith(token, status) && !!status && status.can_manage === true
}

export function canScanWith ({ authenticated, scanRunning, quota, freeAccessActive }) {
  if (!authenticated || scanRunning) return false
  if (!quota) return true
  return !!freeAccessActive || !!quota.can_scan
}

export function statusTag (status) {
  const s = status || {}
  const color = s.running && s.is_trading_time ? 'green' : (s.running ? 'orange' : 'red')
  let text
  if (s.daemon_enabled) text = s.running ? (s.is_trading_time ? '交易时间 - 运行中' : '后台休眠 · 可手动扫描') : '已停止'
  else text = s.is_trading_time ? '交易时段 · 可扫描' : '非交易时段 · 可扫描'
  const tooltip = s.daemon_enabled ? '后台自动扫描仅在交易时段运行，手动扫描全天可用' : '手动扫描全天可用，非交易时段使用最近可用行情'
  return { color, text, tooltip }
}

export function quotaTag (quota, freeAccessActive) {
  if (!quota) return null
  const remaining = countOf(quota.remaining)
  const limit = countOf(quota.daily_limit, null)
  let color = 'default'
  if (freeAccessActive) color = 'green'
  else if (quota.is_subscriber) color = 'gold'
  else if (remaining > 0) color = 'blue'
  let text
  if (freeAccessActive) text = '限时免费 · 不限次'
  else if (quota.is_subscriber) text = '订阅用户 · 不限次'
  // without a readable daily limit only what is left is told
  else text = `今日剩余 ${plainNumber(remaining)}${limit === null ? '' : '/' + plainNumber(limit)} 次`
  return { color, icon: quota.is_subscriber ? 'crown' : 'thunderbolt', text }
}

const RUN_LABELS = { running: '扫描中', done: '已完成', partial: '已结束，部分标的失败' }
const CLOSING_SCAN_BASE = '日线 · 技术评分 > 60 · AI信心 > 80。结果保存在下方「买入信号」列表，默认保留最近一批公共结果。'

// A count of a scan (a run's or a job's) in plain digits; an absent or unreadable one reads as 0.
export function countText (value) {
  return plainNumber(countOf(value))
}

export function closingScanHint (status) {
  const latest = status && status.scheduled_scan && status.scheduled_scan.latest
  if (!isPlainRecord(latest)) return CLOSING_SCAN_BASE
  const label = Object.prototype.hasOwnProperty.call(RUN_LABELS, latest.status) ? RUN_LABELS[latest.status] : plainText(latest.status)
  const run = [plainText(latest.scan_date), label].filter(Boolean).join(' ')
  let text = `${CLOSING_SCAN_BASE} 最近任务：${run}，已处理 ${countText(latest.processed_count)}/${countText(latest.total_count)} 只，选出 ${countText(latest.signal_count)} 只`
  if (countOf(latest.error_count) > 0) text += `，失败 ${countText(latest.error_count)} 只`
  text += '。'
  text += plainText(latest.error)
  return text
}

export function showsClosingScan (status) {
  const scheduled = status && status.scheduled_scan
  return !scheduled || scheduled.enabled === true
}

// Did the latest closing-scan run change between two status replies?
export function closingRunChanged (before, after) {
  if (!isPlainRecord(after)) return false
  if (!isPlainRecord(before)) return true
  // compared as shown: two polls that both carry an unreadable value carry the same one
  return ['scan_date', 'signal_count', 'status'].some((k) => plainText(before[k]) !== plainText(after[k]))
}

export function formatScannerTime (value) {
  return formatUserDateTimeSeconds(value, { locale: 'zh-CN', fallback: '-' })
}

// The notices under the header, in their order; `freeAccess` holds the catalogue texts.
export function scannerNotices ({ authenticated, freeAccessActive, status, quotaExhausted, exhaustedHint, freeAccess }) {
  const list = []
  if (!authenticated) list.push({ key: 'guest', type: 'info', message: '无需登录即可浏览公共选股结果；登录后可扫描自选股并查看个人结果。' })
  if (freeAccessActive) list.push({ key: 'free', type: 'success', message: freeAccess.title, description: freeAccess.period })
  if (showsClosingScan(status)) {
    list.push({ key: 'closing', type: 'info', message: '每个交易日北京时间 16:00 启动全 A 股扫描，选出的股票向所有用户公开', description: closingScanHint(status) })
  }
  if (!freeAccessActive && quotaExhausted && exhaustedHint) list.push({ key: 'exhausted', type: 'info', message: exhaustedHint, upsell: true })
  if (!(status && status.is_trading_time)) {
    list.push({ key: 'offhours', type: 'info', message: '非交易时段也可扫描，将使用最近可用的行情和 K 线数据。扫描额度按北京时间每日计算。' })
  }
  return list
}
