// The state of the position price panel: which cards it shows and what they hold, derived from
// one analysis result. The service computes every price; here only percentages from the cost.
import { finiteNumber, fixedDigits } from '@/core/utils/numberReads'
import { localeNumber, isChinese, asRecord, isPresent, isSet } from './reportFormat'

// A price of the plan as a number, or null: the core's one reading of a number.
export const toFiniteOrNull = (value) => finiteNumber(value)

function either (primary, secondary) {
  return isPresent(primary) ? primary : secondary
}

export function buildPositionPlanState (result) {
  const r = asRecord(result)
  const plan = asRecord(r.trading_plan)
  const context = asRecord(r.position_context)
  const market = asRecord(r.market_data)

  const price = toFiniteOrNull(market.current_price)
  const cost = toFiniteOrNull(either(plan.cost_basis, context.holding_cost))
  const owned = context.has_position === true && cost !== null && cost >= 0
  const managed = owned && plan.mode === 'position_management'
  const decisionText = isPresent(r.decision) ? String(r.decision).toUpperCase() : ''
  const decision = decisionText || 'HOLD'
  const waiting = !owned && (decision === 'HOLD' || decision === 'WAIT')
  const showLevels = managed || (!owned && !waiting)
  const entering = !owned && !waiting

  const stop = showLevels ? toFiniteOrNull(either(plan.stop_loss, plan.stopLoss)) : null
  const target = showLevels ? toFiniteOrNull(either(plan.take_profit, plan.takeProfit)) : null
  const fromCost = (value) => (owned && cost > 0 && value !== null ? (value / cost - 1) * 100 : null)

  return {
    plan,
    price,
    cost,
    owned,
    managed,
    decision,
    waiting,
    showLevels,
    stop,
    target,
    pnl: owned && price !== null ? price - cost : null,
    pnlPct: fromCost(price),
    stopPct: fromCost(stop),
    targetPct: fromCost(target),
    entryZone: entering && plan.entry_zone ? plan.entry_zone : null,
    entryPrice: entering ? toFiniteOrNull(either(plan.entry_price, plan.entryPrice)) : null,
    addOnZone: managed && plan.add_on_zone ? plan.add_on_zone : null,
    protectProfit: managed && stop !== null && stop > cost,
    reboundExit: managed && target !== null && target <= cost,
    change24h: toFiniteOrNull(market.change_24h)
  }
}

const positionPlanTexts = {
  zh: {
    positionTitle: '持仓管理',
    entryTitle: '入场计划',
    current: '当前价格',
    cost: '买入成本',
    pnl: '持仓浮盈亏',
    perUnit: '每单位浮盈亏',
    marketChange: '行情涨跌',
    quoteAtAnalysis: '报告分析时的行情价格',
    pullbackEntry: '回踩入场区间',
    reboundEntry: '反弹入场区间',
    riskReward: '盈亏比',
    legacyEntry: '历史入场参考',
    stop: '止损参考',
    target: '止盈目标',
    positionStop: '持仓止损价',
    protectProfit: '利润保护价',
    positionTarget: '持仓止盈目标',
    reboundExit: '反弹减仓参考',
    fromCost: '相对买入成本',
    consider_add: '观察加仓机会',
    reduce_or_exit: '优先评估减仓 / 离场',
    hold_and_monitor: '持仓观察',
    addOn: '加仓观察区间',
    notApplicable: '百分比不适用',
    pending: '待确认',
    ownedHint: '已有持仓按买入成本管理，保护价位结合当前行情和波动调整。',
    exitHint: '报告看空时优先评估已有多头的减仓或离场；保护价位用于尚未退出的剩余持仓。',
    reboundHint: '反弹目标未高于成本，达到该价也不代表已获利。',
    feesHint: '浮盈亏按每单位估算，未计费用。',
    entryHint: '等待价格进入区间并确认信号；当前报价不等于建议限价。',
    wait: '当前为观望状态，等待更明确的入场条件。',
    missing: '量化参数不足的价位显示待确认，请先补齐行情数据。',
    lowReward: '当前区间的盈亏比不足 1.5，等待更有利的入场条件。',
    refresh: '旧报告未包含持仓保护计划，请重新分析。',
    unknownBasis: '等待有效参数'
  },
  en: {
    positionTitle: 'Position management',
    entryTitle: 'Entry plan',
    current: 'Current price',
    cost: 'Purchase cost',
    pnl: 'Unrealized return',
    perUnit: 'Unrealized P/L per unit',
    marketChange: 'Market change',
    quoteAtAnalysis: 'Quote at the time of analysis',
    pullbackEntry: 'Pullback entry zone',
    reboundEntry: 'Rebound entry zone',
    riskReward: 'Risk / reward',
    legacyEntry: 'Historical entry reference',
    stop: 'Protective stop',
    target: 'Profit target',
    positionStop: 'Position stop',
    protectProfit: 'Profit protection',
    positionTarget: 'Position profit target',
    reboundExit: 'Rebound reduction level',
    fromCost: 'From purchase cost',
    consider_add: 'Watch for an add-on setup',
    reduce_or_exit: 'Evaluate reducing / exiting',
    hold_and_monitor: 'Monitor existing position',
    addOn: 'Optional add-on zone',
    notApplicable: 'Percentage not applicable',
    pending: 'To be confirmed',
    ownedHint: 'Manage the existing long position using its actual cost and current market structure.',
    exitHint: 'A bearish report means evaluating reduction or exit of the existing long. Protection levels apply to the remaining position.',
    reboundHint: 'The rebound target does not exceed cost and does not imply a profit.',
    feesHint: 'P/L is estimated per unit, before fees.',
    entryHint: 'Wait for the price zone and signal confirmation; the quote is not a limit-entry instruction.',
    wait: 'Wait for a clearer entry setup.',
    missing: 'Some levels require more market data.',
    lowReward: 'Risk / reward is below 1.5; wait for a better setup.',
    refresh: 'This older report has no position protection plan. Run a new analysis.',
    unknownBasis: 'Awaiting valid parameters'
  }
}

const basisLabels = {
  zh: {
    model_limit: '模型给出的限价',
    model_level: '模型价位与行情校验',
    atr14: 'ATR(14)',
    recent_true_range_14: '近 14 根真实波幅',
    atr_pullback: 'ATR 回踩区间',
    atr_rebound: 'ATR 反弹区间',
    atr_stop: 'ATR 风险距离',
    atr_trailing: 'ATR 跟踪保护',
    atr_target: 'ATR 波幅目标',
    holding_cost: '实际买入成本',
    support: '技术支撑',
    resistance: '技术阻力',
    s1: 'S1 支撑',
    s2: 'S2 支撑',
    r1: 'R1 阻力',
    r2: 'R2 阻力',
    pivot: '枢轴价位',
    swing_low: '近期低点',
    swing_high: '近期高点',
    ma5: 'MA5 均线',
    ma10: 'MA10 均线',
    ma20: 'MA20 均线',
    BB_lower: '布林下轨',
    BB_middle: '布林中轨',
    BB_upper: '布林上轨'
  },
  en: {
    model_limit: 'Model limit price',
    model_level: 'Validated model level',
    atr14: 'ATR(14)',
    recent_true_range_14: 'Recent 14-bar true range',
    atr_pullback: 'ATR pullback zone',
    atr_rebound: 'ATR rebound zone',
    atr_stop: 'ATR risk distance',
    atr_trailing: 'ATR trailing protection',
    atr_target: 'ATR price range',
    holding_cost: 'Actual purchase cost',
    support: 'Technical support',
    resistance: 'Technical resistance',
    s1: 'S1 support',
    s2: 'S2 support',
    r1: 'R1 resistance',
    r2: 'R2 resistance',
    pivot: 'Pivot level',
    swing_low: 'Recent swing low',
    swing_high: 'Recent swing high',
    ma5: 'MA5',
    ma10: 'MA10',
    ma20: 'MA20',
    BB_lower: 'Lower Bollinger band',
    BB_middle: 'Middle Bollinger band',
    BB_upper: 'Upper Bollinger band'
  }
}

const own = (table, key) => isPresent(key) && Object.prototype.hasOwnProperty.call(table, key)

// The panel's texts in one language, as plain values: what the template shows, card by card.
export function buildPositionPanelView (state, { lang = 'zh-CN', currency = '¥' } = {}) {
  const column = isChinese(lang) ? 'zh' : 'en'
  const T = positionPlanTexts[column]
  const B = basisLabels[column]
  const basis = asRecord(state.plan.basis)
  const basisLabel = (key) => (own(B, key) ? B[key] : T.unknownBasis)
  const amount = (v) => (finiteNumber(v) === null ? T.pending : currency + localeNumber(finiteNumber(v)))
  const signedPct = (v) => (v > 0 ? '+' : '') + fixedDigits(v, 2)
  const signedAmount = (v) => (v === null ? T.pending : (v < 0 ? '-' : v > 0 ? '+' : '') + amount(Math.abs(v)))
  const tone = (v) => (!isPresent(v) || v === 0 ? '' : v > 0 ? 'positive' : 'negative')
  const zone = (z) => {
    const low = toFiniteOrNull(asRecord(z).low)
    const high = toFiniteOrNull(asRecord(z).high)
    return low === high ? amount(low) : `${amount(low)} – ${amount(high)}`
  }
  const { plan, owned, waiting, managed, decision } = state
  const hasMode = isSet(plan.mode)

  const cards = []
  cards.push({
    key: 'current',
    label: T.current,
    labelClass: 'label-current',
    value: amount(state.price),
    detail: state.change24h !== null ? `${signedPct(state.change24h)}% · ${T.marketChange}` : '',
    detailTone: tone(state.change24h),
    hint: T.quoteAtAnalysis
  })
  if (owned) {
    cards.push({
      key: 'cost',
      label: T.cost,
      labelClass: 'label-cost',
      value: amount(state.cost),
      detail: `${T.pnl} ${state.pnlPct === null ? T.notApplicable : signedPct(state.pnlPct) + '%'}`,
      detailTone: tone(state.pnl),
      hint: `${T.perUnit} ${signedAmount(state.pnl)}`
    })
  } else if (!waiting) {
    const label = !hasMode ? T.legacyEntry : decision === 'SELL' ? T.reboundEntry : T.pullbackEntry
    // a ratio that does not read as a number has nothing to show
    const rr = toFiniteOrNull(plan.risk_reward_ratio)
    cards.push({
      key: 'entry',
      label,
      labelClass: 'label-cost',
      value: state.entryZone ? zone(state.entryZone) : amount(state.entryPrice),
      small: true,
      detail: rr !== null ? `${T.riskReward} 1 : ${fixedDigits(rr, 2)}` : '',
      detailTone: '',
      hint: basisLabel(basis.entry)
    })
  }
  if (owned || !waiting) {
    // the stop and the target: toned and measured from the cost when owned
    const levelCard = (key, label, value, pct) => ({
      key,
      label,
      value: amount(value),
      valueTone: owned ? tone(pct) : '',
      detail: owned && pct !== null ? `${T.fromCost} ${signedPct(pct)}%` : '',
      detailTone: tone(pct),
      hint: owned && !managed ? T.refresh : basisLabel(basis[key])
    })
    cards.push(levelCard('stop', state.protectProfit ? T.protectProfit : owned ? T.positionStop : T.stop, state.stop, state.stopPct))
    cards.push(levelCard('target', state.reboundExit ? T.reboundExit : owned ? T.positionTarget : T.target, state.target, state.targetPct))
  }

  let actionTag = null
  if (owned) {
    const key = ['consider_add', 'reduce_or_exit', 'hold_and_monitor'].includes(plan.action)
      ? plan.action
      : decision === 'BUY' ? 'consider_add' : decision === 'SELL' ? 'reduce_or_exit' : 'hold_and_monitor'
    actionTag = { text: T[key], amber: decision === 'SELL' }
  }

  let explanation
  if (owned) {
    explanation = decision === 'SELL' ? T.exitHint : T.ownedHint
    if (state.reboundExit) explanation += ' ' + T.reboundHint
    explanation += ' ' + T.feesHint
  } else if (waiting) {
    explanation = T.wait
  } else if (hasMode) {
    explanation = plan.status === 'partial' ? T.missing : plan.action === 'wait_for_setup' ? T.lowReward : T.entryHint
  } else {
    explanation = T.refresh
  }

  return {
    title: owned ? T.positionTitle : T.entryTitle,
    actionTag,
    cards,
    addOn: state.addOnZone
      ? { label: T.addOn, zone: zone(state.addOnZone), basis: basisLabel(state.addOnZone.basis) }
      : null,
    explanation,
    single: waiting
  }
}
