// The report's headline, the decision card: what was analysed and when, the verdict with its
// confidence, the summary, the holding cost and the consensus of the models, from one result.
import { formatUserDateTime } from '@/core/utils/userTime'
import { marketTagColor } from '@/core/utils/market'
import { plainText, textField } from '@/core/utils/textReads'
import { finiteNumber } from '@/core/utils/numberReads'
import { formatPrice, formatConsensusNum, formatAgreementPct, isSet } from './reportFormat'
import { decisionClass, confidenceColor, consensusCounts, field } from './reportView'

const VERDICT_ICONS = { BUY: 'arrow-up', SELL: 'arrow-down' }

// A decision code as it comes, except WAIT, which has words of its own.
function decisionWords (decision, t, missing) {
  if (decision === 'WAIT') return t('fastAnalysis.waitDecision')
  return plainText(decision) || missing
}

// A market's name from the catalogue; a market the catalogue does not name shows as its code.
function marketWords (market, t) {
  const key = 'dashboard.analysis.market.' + market
  const text = t(key)
  return text && text !== key ? text : market
}

function displayName (result) {
  const raw = field(result, 'symbol_name', 'symbolName')
  const name = textField(raw).trim()
  return name && name !== plainText(result.symbol) ? name : ''
}

function consensusStrip (consensus, t) {
  if (!consensusCounts(consensus)) return null
  return {
    decision: decisionWords(consensus.consensus_decision, t, '--'),
    score: formatConsensusNum(consensus.consensus_score),
    agreement: isSet(consensus.agreement_ratio) ? formatAgreementPct(consensus.agreement_ratio) : null
  }
}

// `t` translates a catalogue key; `lang` and `timeZone` word the analysis time (the user's own
// time zone when none is given).
export function buildDecisionCard (result, { t, lang = 'zh-CN', timeZone } = {}) {
  const at = field(result, 'analyzed_at', 'analyzedAt')
  const confidence = finiteNumber(result.confidence)
  const context = result.position_context
  const market = plainText(result.market)
  return {
    className: decisionClass(result.decision),
    market: market
      ? { text: marketWords(market, t), color: marketTagColor(market) }
      : null,
    symbol: plainText(result.symbol),
    name: displayName(result),
    timeframe: plainText(result.timeframe),
    analyzedAt: isSet(at) ? formatUserDateTime(at, { locale: lang, withSeconds: true, timeZone }) : '--',
    verdictIcon: VERDICT_ICONS[result.decision] || 'pause',
    verdict: decisionWords(result.decision, t, ''),
    confidence: confidence === null ? 0 : confidence,
    confidenceColor: confidenceColor(result.confidence),
    summary: plainText(result.summary),
    holdingCost: context && context.has_position ? formatPrice(context.holding_cost) : null,
    consensus: consensusStrip(result.consensus, t)
  }
}
