// What the comparison with the previous analysis shows, row by row. The service computed every
// difference; here only the choice of rows, the wording of the counts and the direction colours.
import { plainText } from '@/core/utils/textReads'
import { formatPrice, formatSignedDelta, isChinese, isRecord, asRecord, isPresent, isSet, textOrDash, signedText, readDecimal } from './reportFormat'

// A field counts when, as text and trimmed, it is not empty: a false boolean or a record counts,
// an empty text or an empty list does not.
function counts (value) {
  if (!isPresent(value)) return false
  return String(value).trim() !== ''
}

export function hasChangesSection (changes) {
  return isRecord(changes) && Object.keys(changes).some((k) => counts(changes[k]))
}

function isFirstText (value) {
  if (!isSet(value)) return true
  const text = String(value)
  return text.trim() === '' || text.includes('first analysis') || text.includes('N/A')
}

export function isFirstAnalysis (changes) {
  const c = asRecord(changes)
  return ['price_change_pct', 'technical_shift', 'news_impact', 'reason_if_unchanged'].every((k) => isFirstText(c[k])) &&
    c.decision_changed !== true
}

export function direction (delta) {
  const n = readDecimal(delta)
  if (!Number.isFinite(n) || n === 0) return 'flat'
  return n > 0 ? 'up' : 'down'
}

const ARROWS = { up: '↑', down: '↓', flat: '→' }
// a signed percentage, "--" without one
const signedPct = (v) => {
  const text = signedText(v, null)
  return text === null ? '--' : text + '%'
}

function fill (text, name, value) {
  return text.replace(`{${name}}`, textOrDash(value))
}

const positive = (n) => readDecimal(n) > 0

function reasonsText (overlap, t) {
  const o = asRecord(overlap)
  const ratio = readDecimal(o.overlap_ratio)
  let summary
  if (ratio >= 0.9 && o.new_count === 0 && o.resolved_count === 0) summary = t('fastAnalysis.changesFromLastReasonsNoChange')
  else if (ratio <= 0.1 && positive(o.new_count)) summary = t('fastAnalysis.changesFromLastReasonsAllNew')
  else {
    summary = fill(fill(t('fastAnalysis.changesFromLastReasonsOverlap'), 'overlap', o.unchanged_count), 'total', o.total_current)
  }
  const detail = []
  if (positive(o.new_count)) detail.push(fill(t('fastAnalysis.changesFromLastReasonsNew'), 'count', o.new_count))
  if (positive(o.resolved_count)) detail.push(fill(t('fastAnalysis.changesFromLastReasonsResolved'), 'count', o.resolved_count))
  return { summary, detail: detail.join(' · ') }
}

function risksText (evolution, t) {
  const r = asRecord(evolution)
  if (r.new_count === 0 && r.resolved_count === 0) return t('fastAnalysis.changesFromLastRisksNoChange')
  const parts = []
  if (positive(r.persistent_count)) parts.push(fill(t('fastAnalysis.changesFromLastRisksPersistent'), 'count', r.persistent_count))
  if (positive(r.new_count)) parts.push(fill(t('fastAnalysis.changesFromLastRisksNew'), 'count', r.new_count))
  if (positive(r.resolved_count)) parts.push(fill(t('fastAnalysis.changesFromLastRisksResolved'), 'count', r.resolved_count))
  return parts.join(' · ')
}

const MACRO_ARROWS = { up: '↑', down: '↓' }
const macroArrow = (d) => MACRO_ARROWS[d] || '─'

function macroChips (list, t) {
  if (!Array.isArray(list)) return []
  return list.filter(isRecord).map((m, i) => {
    const standalone = m.has_previous === false
    const flipped = !standalone && !!m.direction_flipped
    let directionText
    if (!standalone && isSet(m.prev_direction)) {
      directionText = `${macroArrow(m.prev_direction)} ${flipped ? '↻' : '→'} ${macroArrow(m.cur_direction)} ` +
        t(flipped ? 'fastAnalysis.changesFromLastMacroDirectionFlipped' : 'fastAnalysis.changesFromLastMacroDirectionSame')
    } else {
      directionText = `${macroArrow(m.cur_direction)} ${textOrDash(m.cur_direction)}`
    }
    const delta = standalone ? '--' : signedPct(m.delta_pct)
    return {
      key: `macro-${i}-${plainText(m.key)}`,
      label: plainText(m.label),
      kind: standalone ? 'standalone' : flipped ? 'flipped' : 'continued',
      directionText,
      delta,
      deltaDirection: standalone ? 'flat' : direction(m.delta_pct)
    }
  })
}

function regimeWord (value, t) {
  const word = plainText(value).toLowerCase()
  if (word === 'ranging') return t('fastAnalysis.changesFromLastRegimeRanging')
  if (word === 'trending') return t('fastAnalysis.changesFromLastRegimeTrending')
  return word || '--'
}

function regimeText (regime, t) {
  if (!isRecord(regime)) return null
  return {
    text: `${regimeWord(regime.previous, t)} → ${regimeWord(regime.current, t)}（` +
      t(regime.changed ? 'fastAnalysis.changesFromLastRegimeChanged' : 'fastAnalysis.changesFromLastRegimeUnchanged') + '）',
    changed: !!regime.changed
  }
}

const SCORE_KEYS = ['technical', 'fundamental', 'sentiment', 'overall']

function scoreChips (scoresDelta, t) {
  if (!isRecord(scoresDelta)) return []
  return SCORE_KEYS.filter((k) => isRecord(scoresDelta[k])).map((k) => {
    const e = scoresDelta[k]
    const dir = direction(e.delta)
    return {
      key: k,
      label: t(`fastAnalysis.${k}`),
      previous: textOrDash(e.previous),
      current: textOrDash(e.current),
      arrow: ARROWS[dir],
      delta: signedText(e.delta),
      direction: dir
    }
  })
}

function planChips (planDelta, hasPosition, t, currency) {
  if (!isRecord(planDelta)) return []
  const labels = {
    entry_price: hasPosition ? 'fastAnalysis.holdingCost' : 'fastAnalysis.entryPrice',
    stop_loss: 'fastAnalysis.stopLoss',
    take_profit: 'fastAnalysis.takeProfit'
  }
  return Object.keys(labels).filter((k) => isRecord(planDelta[k])).map((k) => {
    const e = planDelta[k]
    return {
      key: k,
      label: t(labels[k]),
      previous: currency + formatPrice(e.previous),
      current: currency + formatPrice(e.current),
      delta: signedPct(e.delta_pct),
      direction: direction(e.delta_pct)
    }
  })
}

function positionSizeLine (planDelta, lang) {
  const p = isRecord(planDelta) && isRecord(planDelta.position_size_pct) ? planDelta.position_size_pct : null
  if (!p) return null
  const dir = direction(p.delta)
  return (isChinese(lang) ? '建议仓位: ' : 'Position: ') +
    `${textOrDash(p.previous)}% → ${textOrDash(p.current)}% ${ARROWS[dir]}${signedPct(p.delta)}`
}

// Every row of the section, in order, for a record that is not a first analysis.
export function buildChangesView (result, { t, lang = 'zh-CN', currency = '¥' }) {
  const r = asRecord(result)
  const c = asRecord(r.changes_from_last)
  const hasPosition = !!(isRecord(r.position_context) && r.position_context.has_position)
  const text = (v) => textOrDash(v)
  const view = {
    show: hasChangesSection(r.changes_from_last),
    first: isFirstAnalysis(c),
    decisionChanged: c.decision_changed === true,
    priceChange: text(c.price_change_pct),
    elapsed: plainText(c.time_since_last_text),
    technicalShift: text(c.technical_shift),
    newsImpact: text(c.news_impact),
    scores: scoreChips(c.scores_delta, t),
    confidence: null,
    plan: planChips(c.trading_plan_delta, hasPosition, t, currency),
    positionSize: null,
    reasons: isSet(c.reasons_overlap) ? reasonsText(c.reasons_overlap, t) : null,
    risks: null,
    macro: macroChips(c.macro_shift, t),
    regime: isSet(c.regime_change) ? regimeText(c.regime_change, t) : null,
    reasonIfUnchanged: c.decision_changed !== true ? plainText(c.reason_if_unchanged) : ''
  }
  if (isSet(c.confidence_delta)) {
    const d = asRecord(c.confidence_delta)
    view.confidence = {
      previous: `${text(d.previous)}% → `,
      current: `${text(d.current)}%`,
      delta: ` \u00a0(${formatSignedDelta(d.delta)}%)`,
      direction: direction(d.delta)
    }
  }
  if (view.plan.length) view.positionSize = positionSizeLine(c.trading_plan_delta, lang)
  if (isSet(c.risks_evolution)) {
    const risks = risksText(c.risks_evolution, t)
    view.risks = risks || null
  }
  return view
}
