// Presentation rules of the notification centre: kinds, times, message cut and message body.
import DOMPurify from 'dompurify'
import { recordsOf, withKeys } from '@/core/utils/listReads'
import { plainText } from '@/core/utils/textReads'
import { parseDateValue } from '@/core/utils/userTime'

const NOTICE_KINDS = Object.freeze({
  ai_monitor: { icon: 'robot', color: '#722ed1', label: 'notice.type.aiMonitor' },
  price_alert: { icon: 'bell', color: '#faad14', label: 'notice.type.priceAlert' },
  signal: { icon: 'thunderbolt', color: '#1890ff', label: 'notice.type.signal' },
  buy: { icon: 'rise', color: '#e54545', label: 'notice.type.buy' },
  sell: { icon: 'fall', color: '#00a870', label: 'notice.type.sell' },
  hold: { icon: 'pause-circle', color: '#faad14', label: 'notice.type.hold' },
  trade: { icon: 'swap', color: '#13c2c2', label: 'notice.type.trade' }
})
const PLAIN_KIND = Object.freeze({ icon: 'notification', color: '#1890ff', label: 'notice.type.notification' })

export function noticeKind (signalType) {
  return Object.prototype.hasOwnProperty.call(NOTICE_KINDS, signalType) ? NOTICE_KINDS[signalType] : PLAIN_KIND
}

function parsePayload (raw) {
  if (typeof raw !== 'string') return raw
  try {
    return JSON.parse(raw)
  } catch (e) {
    return {}
  }
}

// Copies each list entry with `payload` parsed, `is_read` as a boolean and its title, message and
// kind as texts. Entries that are not records with an id (the list's key) are left out.
export function normalizeNotifications (items) {
  return recordsOf(items, withKeys('id')).map(item => ({
    ...item,
    title: plainText(item.title),
    message: plainText(item.message),
    signal_type: plainText(item.signal_type),
    payload: parsePayload(item.payload_json),
    is_read: item.is_read === 1 || item.is_read === true
  }))
}

export function hasPayloadFields (payload) {
  return !!payload && typeof payload === 'object' && Object.keys(payload).length > 0
}

// A notice time as a Date, or null: numbers and digit strings are seconds below 10^12, else ms;
// other texts as the core's time reader takes them in the device's zone; 0 is no time.
export function readNoticeTime (value) {
  if (value === 0 || value instanceof Date) return null
  return parseDateValue(value)
}

export function formatNoticeTime (value, t, now = Date.now()) {
  const date = readNoticeTime(value)
  if (!date) return ''
  const elapsed = now - date.getTime()
  const minutes = Math.floor(elapsed / 60000)
  const hours = Math.floor(elapsed / 3600000)
  const days = Math.floor(elapsed / 86400000)
  if (minutes < 1) return t('notice.justNow')
  if (minutes < 60) return `${minutes} ${t('notice.minutesAgo')}`
  if (hours < 24) return `${hours} ${t('notice.hoursAgo')}`
  if (days < 7) return `${days} ${t('notice.daysAgo')}`
  return date.toLocaleDateString()
}

export function formatNoticeFullTime (value) {
  const date = readNoticeTime(value)
  return date ? date.toLocaleString() : ''
}

const MESSAGE_CUT = 80

export function truncateMessage (message) {
  if (!message) return ''
  const text = String(message)
  return text.length > MESSAGE_CUT ? text.slice(0, MESSAGE_CUT) + '...' : text
}

export function isHtmlReport (message) {
  return typeof message === 'string' && (message.includes('<div class="tv-report">') || message.includes('<style>'))
}

// The class of the element that holds a report; every rule of the report's own stylesheet is
// rewritten to apply below it only, so a notification cannot restyle the rest of the client.
const REPORT_SCOPE_CLASS = 'notice-report-scope'

const REPORT_FORBID_TAGS = [
  'script', 'iframe', 'frame', 'frameset', 'object', 'embed', 'applet', 'portal',
  'form', 'input', 'button', 'textarea', 'select', 'option', 'optgroup', 'datalist', 'keygen',
  'base', 'link', 'meta', 'noscript', 'template'
]

function splitSelectors (text) {
  const parts = []
  let depth = 0
  let quote = ''
  let current = ''
  for (const ch of text) {
    if (quote) {
      if (ch === quote) quote = ''
    } else if (ch === '"' || ch === "'") {
      quote = ch
    } else if (ch === '(' || ch === '[') {
      depth++
    } else if (ch === ')' || ch === ']') {
      depth--
    } else if (ch === ',' && depth === 0) {
      parts.push(current.trim())
      current = ''
      continue
    }
    current += ch
  }
  if (current.trim()) parts.push(current.trim())
  return parts
}

function scopeSelector (selector, scope) {
  // the document's own roots stand for the report's container
  const rooted = selector.replace(/^(?::root|html)(?:\s+body)?(?=$|[\s>+~.:#[])|^body(?=$|[\s>+~.:#[])/i, scope)
  if (rooted !== selector) return rooted
  return `${scope} ${selector}`
}

function scopeRules (rules, scope) {
  const out = []
  for (const rule of Array.from(rules || [])) {
    // 1 style, 4 media, 12 supports; everything else (@import, @font-face, @keyframes, @page,
    // @namespace, ...) could reach beyond the report and is dropped
    if (rule.type === 1) {
      const selectors = splitSelectors(rule.selectorText || '').map(s => scopeSelector(s, scope))
      if (selectors.length) out.push(`${selectors.join(', ')} { ${rule.style.cssText} }`)
    } else if (rule.type === 4 || rule.type === 12) {
      const inner = scopeRules(rule.cssRules, scope)
      const condition = rule.type === 4 ? rule.media.mediaText : rule.conditionText
      if (inner) out.push(`@${rule.type === 4 ? 'media' : 'supports'} ${condition} { ${inner} }`)
    }
  }
  return out.join('\n')
}

function parseSheet (cssText) {
  // a constructed sheet is parsed without being applied anywhere (and drops @import by itself)
  if (typeof CSSStyleSheet === 'function') {
    try {
      const sheet = new CSSStyleSheet()
      sheet.replaceSync(cssText)
      return sheet
    } catch (e) { /* older engines: parse in an inert document below */ }
  }
  const doc = document.implementation.createHTMLDocument('')
  const style = doc.createElement('style')
  style.textContent = cssText
  doc.head.appendChild(style)
  return style.sheet
}

export function scopeReportCss (cssText, scope = '.' + REPORT_SCOPE_CLASS) {
  if (!cssText || typeof document === 'undefined') return ''
  const sheet = parseSheet(cssText)
  return sheet ? scopeRules(sheet.cssRules, scope) : ''
}

function sanitizeReportHtml (html) {
  const fragment = DOMPurify.sanitize(String(html), {
    // keeps a style element that opens the report: without it the parser would hoist it away
    FORCE_BODY: true,
    ADD_TAGS: ['style'],
    FORBID_TAGS: REPORT_FORBID_TAGS,
    FORBID_ATTR: ['action', 'formaction', 'srcdoc', 'ping'],
    RETURN_DOM_FRAGMENT: true
  })
  for (const style of Array.from(fragment.querySelectorAll('style'))) {
    style.textContent = scopeReportCss(style.textContent)
    for (const attr of Array.from(style.attributes)) style.removeAttribute(attr.name)
  }
  const holder = document.createElement('div')
  holder.appendChild(fragment)
  return holder.innerHTML
}

function escapeText (text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
}

function formatPlainMessage (message) {
  return escapeText(String(message))
    .replace(/^### (.*)$/gm, '<h4>$1</h4>')
    .replace(/^## (.*)$/gm, '<h3>$1</h3>')
    .replace(/^# (.*)$/gm, '<h2>$1</h2>')
    .replace(/\*\*(.+?)\*\*/g, '<strong>$1</strong>')
    .replace(/\*(.+?)\*/g, '<em>$1</em>')
    .replace(/^- (.*)$/gm, '<li>$1</li>')
    .replace(/\n/g, '<br>')
}

export function formatMessageHtml (message) {
  if (!message) return ''
  return isHtmlReport(message) ? sanitizeReportHtml(message) : formatPlainMessage(message)
}
