// The rows the detail dialog shows under "detail info" for each kind of notification: which
// payload field, under which label, and how its value is drawn. Kinds without rows show the
// heading alone.
import { decisionTagColor } from '@/core/utils/market'
import { plainText } from '@/core/utils/textReads'

const SYMBOL = { field: 'symbol', labelKey: 'notice.symbol' }
const TRADE_ROWS = [
  SYMBOL,
  { field: 'action', labelKey: 'notice.action', tag: true },
  { field: 'quantity', labelKey: 'notice.quantity' }
]

export const NOTICE_ROWS = Object.freeze({
  ai_monitor: [
    { field: 'final_decision', labelKey: 'notice.aiDecision', tag: true, confidence: true },
    { field: 'reasoning', labelKey: 'notice.reasoning' }
  ],
  price_alert: [
    SYMBOL,
    { field: 'price', labelKey: 'notice.currentPrice', prefix: '¥' },
    { field: 'trigger_price', labelKey: 'notice.triggerPrice', prefix: '¥' }
  ],
  signal: TRADE_ROWS,
  trade: TRADE_ROWS
})

// A payload value counts when it is there and neither empty nor 0.
export function isShownValue (value) {
  return value !== undefined && value !== null && value !== '' && value !== 0
}

// A payload value as the dialog writes it: a text, or a number in plain digits; none for a record,
// a list or a boolean.
const rowText = (value) => (isShownValue(value) ? plainText(value) : '')

// The rows of one notification: each with its label key, its value and what goes before it, the
// colour of its tag (null for plain text) and, for the AI decision, the confidence to add after
// it (null when unset). The value stays as the payload has it; the dialog writes out `text` and
// `confidenceText`. A value that holds no text (a record, a list) gives no row.
export function noticeRows (kind, payload) {
  const rows = Object.prototype.hasOwnProperty.call(NOTICE_ROWS, kind) ? NOTICE_ROWS[kind] : []
  const p = payload && typeof payload === 'object' ? payload : {}
  return rows.filter((row) => rowText(p[row.field]) !== '').map((row) => ({
    key: row.field,
    labelKey: row.labelKey,
    prefix: row.prefix || '',
    value: p[row.field],
    text: rowText(p[row.field]),
    tagColor: row.tag ? decisionTagColor(p[row.field]) : null,
    confidence: row.confidence && rowText(p.confidence) !== '' ? p.confidence : null,
    confidenceText: row.confidence ? rowText(p.confidence) : ''
  }))
}
