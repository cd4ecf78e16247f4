// Pure rules of the report view: progress steps, colours by score, consensus, outlook, scores and detail cards.
import { countOf, finiteNumber, fixedDigits, plainNumber } from '@/core/utils/numberReads'
import { textField } from '@/core/utils/textReads'
import { textsOf } from '@/core/utils/listReads'
import { readDecimal, isRecord, isPresent, isSet, asRecord, textOrDash } from './reportFormat'

export const PROGRESS_TICK_MS = 100
const PROGRESS_CAP = 95

const round1 = (n) => Math.round(n * 10) / 10

// One 100 ms step of the loading display; it slows down near the end and never reaches 100.
export function nextProgress (p) {
  if (p < 75) return Math.min(75, round1(p + 1))
  if (p < 90) return Math.min(90, round1(p + 0.5))
  if (p < PROGRESS_CAP) return Math.min(PROGRESS_CAP, round1(p + 0.2))
  return p
}

export function progressStep (p) {
  if (p < 25) return 1
  if (p < 50) return 2
  if (p < 75) return 3
  return 4
}

export function progressText (p) {
  const r = round1(p)
  return (Number.isInteger(r) ? String(r) : fixedDigits(r, 1)) + '%'
}

export function elapsedText (seconds) {
  const s = Math.max(0, Math.floor(seconds))
  if (s < 60) return `${s}s`
  return `${Math.floor(s / 60)}m ${s % 60}s`
}

export function errorTitleKey (error, tone) {
  if (tone === 'warning') return 'fastAnalysis.analysisInProgressTitle'
  const text = String(error || '')
  if (text.includes('积分不足') || text.toLowerCase().includes('insufficient credits')) return 'fastAnalysis.insufficientCredits'
  return 'fastAnalysis.error'
}

export function decisionClass (decision) {
  if (decision === 'BUY') return 'decision-buy'
  if (decision === 'SELL') return 'decision-sell'
  return 'decision-hold'
}

export function confidenceColor (confidence) {
  const c = finiteNumber(confidence) || 50
  if (c >= 70) return '#52c41a'
  if (c >= 50) return '#1890ff'
  return '#faad14'
}

export function shownScore (score) {
  const n = finiteNumber(score)
  return n !== null && n !== 0 ? n : 50
}

// Bands of the raw score, highest first: a missing score falls in the lowest band, though it
// shows as 50.
function scoreBand (score) {
  const v = finiteNumber(score) || 0
  if (v >= 70) return 0
  if (v >= 50) return 1
  if (v >= 30) return 2
  return 3
}

const SCORE_BAR_COLORS = ['#52c41a', '#1890ff', '#faad14', '#ff4d4f']
const SCORE_TAG_COLORS = ['green', 'blue', 'orange', 'red']

export function scoreColor (score) {
  return SCORE_BAR_COLORS[scoreBand(score)]
}

export function scoreTagColor (score) {
  return SCORE_TAG_COLORS[scoreBand(score)]
}

export function consensusCounts (consensus) {
  return isRecord(consensus) && (isSet(consensus.consensus_decision) || isSet(consensus.consensus_score))
}

const OUTLOOK_KEYS = [
  ['next_24h', 'fastAnalysis.outlook24h'],
  ['next_3d', 'fastAnalysis.outlook3d'],
  ['next_1w', 'fastAnalysis.outlook1w'],
  ['next_1m', 'fastAnalysis.outlook1m']
]

export function outlookBlocks (outlook) {
  if (!isRecord(outlook)) return []
  return OUTLOOK_KEYS.filter(([k]) => isRecord(outlook[k]) && (isSet(outlook[k].trend) || isSet(outlook[k].score)))
    .map(([k, labelKey]) => {
      const e = outlook[k]
      const trend = isSet(e.trend) ? String(e.trend).toUpperCase() : ''
      const tone = trend === 'BUY' ? 'bull' : trend === 'SELL' ? 'bear' : 'neutral'
      return {
        key: k,
        labelKey,
        tone,
        textKey: tone === 'bull' ? 'fastAnalysis.outlookBull' : tone === 'bear' ? 'fastAnalysis.outlookBear' : 'fastAnalysis.outlookNeutral',
        score: textOrDash(e.score),
        strength: textOrDash(e.strength)
      }
    })
}

// The seven fields for which a camelCase name stands in when the snake_case one is absent.
export function field (result, snake, camel) {
  if (!result) return undefined
  return isPresent(result[snake]) ? result[snake] : result[camel]
}

export function performanceFigures (stats) {
  const total = isRecord(stats) ? countOf(stats.total_analyses) : 0
  if (!total) return null
  const figures = [{ key: 'total', value: plainNumber(total), labelKey: 'fastAnalysis.totalAnalyses', tone: '' }]
  if (isSet(stats.accuracy_rate)) {
    const n = readDecimal(stats.accuracy_rate)
    figures.push({ key: 'accuracy', value: Number.isFinite(n) ? fixedDigits(n, 1) + '%' : '--', labelKey: 'fastAnalysis.accuracyRate', tone: n >= 50 ? 'good' : 'poor' })
  }
  if (isSet(stats.avg_confidence)) {
    const n = readDecimal(stats.avg_confidence)
    figures.push({ key: 'confidence', value: Number.isFinite(n) ? fixedDigits(n, 0) : '--', labelKey: 'fastAnalysis.avgConfidence', tone: '' })
  }
  if (isSet(stats.avg_return)) {
    const n = readDecimal(stats.avg_return)
    figures.push({ key: 'return', value: Number.isFinite(n) ? fixedDigits(n, 2) + '%' : '--', labelKey: 'fastAnalysis.avgReturn', tone: n >= 0 ? 'good' : 'poor' })
  }
  return figures
}

export function outlookSummary (result) {
  const s = field(result, 'trend_outlook_summary', 'trendOutlookSummary')
  return textField(s).trim()
}

const SCORE_ITEMS = [
  { key: 'technical', icon: 'line-chart' },
  { key: 'fundamental', icon: 'bank' },
  { key: 'sentiment', icon: 'heart' },
  { key: 'overall', icon: 'dashboard' }
]

// The four items of the scores section, each with its shown score and the colour of its raw one.
export function scoreItems (scores) {
  const s = asRecord(scores)
  return SCORE_ITEMS.map((item) => {
    const value = shownScore(s[item.key])
    return { ...item, value, text: plainNumber(value), color: scoreColor(s[item.key]) }
  })
}

const DETAIL_CARDS = [
  { key: 'technical', titleKey: 'fastAnalysis.technicalAnalysis', icon: 'line-chart', accent: '#3b82f6' },
  { key: 'fundamental', titleKey: 'fastAnalysis.fundamentalAnalysis', icon: 'bank', accent: '#1890ff' },
  { key: 'sentiment', titleKey: 'fastAnalysis.sentimentAnalysis', icon: 'heart', accent: '#ec4899' }
]

// The cards of the detailed analysis: one per dimension whose text is not empty.
export function detailedCards (detailed, scores) {
  if (!detailed || typeof detailed !== 'object') return []
  const s = asRecord(scores)
  return DETAIL_CARDS.filter((c) => textOrDash(detailed[c.key], '').trim() !== '')
    .map((c) => ({ ...c, text: textOrDash(detailed[c.key]), score: shownScore(s[c.key]), scoreText: plainNumber(shownScore(s[c.key])), tagColor: scoreTagColor(s[c.key]) }))
}

// The texts of a list of reasons or risks; entries that hold no text are left out.
export function listOf (value) {
  return textsOf(value)
}
