// The analysis results the workspace hands out: a complete, plausible record for a request at a
// time (the same request at the same minute gives the same record), with its candle history and
// forecast, and what changed since the user's previous analysis of the same instrument.
import { hashText, seeded } from '../../lib/seeded.js'
import { lookup, quoteOf, round } from './catalogue.js'

const DECISIONS = ['BUY', 'SELL', 'HOLD', 'WAIT']
const SIGNALS = ['bullish', 'bearish', 'neutral', 'overbought', 'oversold']
const TRENDS = ['uptrend', 'downtrend', 'sideways', 'golden_cross', 'death_cross']
const TF_SECONDS = { '1H': 3600, '4H': 14400, '1D': 86400, '1W': 604800 }

export function utcText (ms) {
  return new Date(ms).toISOString().slice(0, 19).replace('T', ' ')
}

// A complete, plausible analysis result; the same request at the same time gives the same record.
export function buildResult (request, at, memoryId) {
  const market = request.market
  const symbol = String(request.symbol || '')
  const timeframe = TF_SECONDS[request.timeframe] ? request.timeframe : '1D'
  const info = lookup(market, symbol)
  const quote = quoteOf(market, symbol)
  const rnd = seeded(hashText(market + symbol + timeframe) ^ Math.floor(at / 60000))
  const price = quote.price
  const decision = DECISIONS[Math.floor(rnd() * DECISIONS.length)]
  const confidence = 55 + Math.floor(rnd() * 36)
  const atr = round(price * (0.012 + rnd() * 0.02), 4)
  const pick = (list) => list[Math.floor(rnd() * list.length)]
  const scores = {
    technical: 40 + Math.floor(rnd() * 50),
    fundamental: 40 + Math.floor(rnd() * 50),
    sentiment: 35 + Math.floor(rnd() * 55)
  }
  scores.overall = Math.round((scores.technical + scores.fundamental + scores.sentiment) / 3)
  const long = decision !== 'SELL'
  const holding = request.has_position === true
  const cost = holding ? Number(request.holding_cost) : null
  const tradingPlan = holding
    ? {
        mode: 'position_management',
        action: decision === 'SELL' ? 'reduce_or_exit' : decision === 'BUY' ? 'consider_add' : 'hold_and_monitor',
        cost_basis: cost,
        entry_price: price,
        stop_loss: round(Math.min(price, cost || price) - 2 * atr),
        take_profit: round(price + 3 * atr),
        add_on_zone: { low: round(price - 1.5 * atr), high: round(price - 0.5 * atr), basis: 'atr' },
        basis: { entry: 'last_close', stop: 'atr_2x', target: 'resistance' }
      }
    : {
        mode: 'entry',
        action: decision === 'WAIT' ? 'wait_for_setup' : undefined,
        entry_zone: { low: round(price - 0.5 * atr), high: round(price + 0.2 * atr) },
        entry_price: price,
        stop_loss: round(long ? price - 2 * atr : price + 2 * atr),
        take_profit: round(long ? price + 3 * atr : price - 3 * atr),
        basis: { entry: 'last_close', stop: 'atr_2x', target: long ? 'resistance' : 'support' },
        risk_reward_ratio: 1.5
      }
  const bars = request.history_bars || 60
  const step = TF_SECONDS[timeframe]
  const asOfSec = Math.floor(at / 1000)
  const history = []
  let close = price * (1 - quote.changePercent / 100) * (0.94 + rnd() * 0.06)
  // A long history would drift without end (50,000 steps of a slight rise reach 1e15): before its
  // last 60 candles (all a short history has, and the most the chart draws) a step that leaves a
  // band around the first close is taken the other way, so the last 60 walk as a short one does.
  const band = [close / 1.08, close * 1.08]
  const walk = (open, banded) => {
    const move = (rnd() - 0.48) * 0.03
    const next = open * (1 + move)
    return round(banded && (next < band[0] || next > band[1]) ? open * (1 - move) : next, 4)
  }
  for (let i = bars - 1; i >= 0; i--) {
    const open = close
    close = i === 0 ? price : walk(open, i >= 60)
    const high = round(Math.max(open, close) * (1 + rnd() * 0.01), 4)
    const low = round(Math.min(open, close) * (1 - rnd() * 0.01), 4)
    history.push({ time: asOfSec - i * step, open: round(open, 4), high, low, close: round(close, 4) })
  }
  const horizon = 10
  const drift = decision === 'BUY' ? 0.004 : decision === 'SELL' ? -0.004 : 0
  const forecast = []
  let last = price
  for (let s = 1; s <= horizon; s++) {
    const open = last
    last = round(open * (1 + drift + (rnd() - 0.5) * 0.006), 4)
    forecast.push({ step: s, open, high: round(Math.max(open, last) + atr * 0.3, 4), low: round(Math.min(open, last) - atr * 0.3, 4), close: last })
  }
  const ma = (n) => round(history.slice(-n).reduce((a, c) => a + c.close, 0) / n)
  const outlook = () => ({ trend: pick(['BUY', 'SELL', 'HOLD']), score: round(rnd() * 2 - 1, 2), strength: pick(['weak', 'moderate', 'strong']) })
  const name = info.name || symbol
  const result = {
    symbol,
    symbol_name: info.name,
    market,
    timeframe,
    analyzed_at: utcText(at),
    decision,
    confidence,
    summary: `${name}（${symbol}）${timeframe} 周期：技术面${scores.technical >= 60 ? '偏强' : '中性'}，资金面${scores.sentiment >= 60 ? '积极' : '谨慎'}，综合评分 ${scores.overall}，建议 ${decision}。`,
    market_data: { current_price: price, change_24h: quote.changePercent },
    trading_plan: tradingPlan,
    position_context: holding ? { has_position: true, holding_cost: cost } : { has_position: false },
    scores,
    consensus: { consensus_decision: decision, consensus_score: round(rnd() * 2 - 1, 1), agreement_ratio: round(0.5 + rnd() * 0.5, 2) },
    trend_outlook: { next_24h: outlook(), next_3d: outlook(), next_1w: outlook(), next_1m: outlook() },
    trend_outlook_summary: '短期维持区间震荡，中期方向取决于量能能否放大。',
    changes_from_last: {
      price_change_pct: 'first analysis',
      time_since_last_text: '',
      technical_shift: '',
      news_impact: '',
      reason_if_unchanged: '',
      decision_changed: false
    },
    detailed_analysis: {
      technical: `均线 MA5/MA10/MA20 为 ${ma(5)}/${ma(10)}/${ma(20)}，价格位于布林中轨${price >= ma(20) ? '上方' : '下方'}。`,
      fundamental: '业绩预期稳定，估值处于近五年中位附近。',
      sentiment: '市场情绪中性偏暖，成交量与 20 日均量基本持平。'
    },
    reasons: ['均线结构' + (price >= ma(20) ? '多头排列' : '空头排列'), 'MACD 柱体' + (drift >= 0 ? '翻红' : '走弱'), '成交量温和变化'],
    risks: ['大盘系统性回调', '政策与宏观数据不及预期'],
    indicators: {
      rsi: { value: round(30 + rnd() * 40, 1), signal: pick(SIGNALS) },
      macd: { value: round((rnd() - 0.5) * atr, 4), signal_line: round((rnd() - 0.5) * atr, 4), histogram: round((rnd() - 0.5) * atr * 0.5, 4), signal: pick(SIGNALS), trend: pick(TRENDS) },
      moving_averages: { ma5: ma(5), ma10: ma(10), ma20: ma(20), trend: pick(TRENDS) },
      bollinger: { BB_upper: round(ma(20) + 2 * atr), BB_middle: ma(20), BB_lower: round(ma(20) - 2 * atr), BB_width: round((4 * atr / ma(20)) * 100, 2) },
      levels: {
        support: round(price - 2 * atr), resistance: round(price + 2 * atr), pivot: price,
        s1: round(price - atr), r1: round(price + atr), s2: round(price - 2.5 * atr), r2: round(price + 2.5 * atr),
        swing_high: round(Math.max(...history.map((c) => c.high))), swing_low: round(Math.min(...history.map((c) => c.low)))
      },
      volatility: { atr, pct: round((atr / price) * 100, 2), level: atr / price > 0.025 ? 'high' : atr / price > 0.015 ? 'medium' : 'low' },
      price_position: round(rnd() * 100, 1),
      volume_ratio: round(0.6 + rnd() * 1.2, 2),
      trading_levels: { risk_reward_ratio: 1.5 },
      current_price: price
    },
    quant_forecast: {
      status: 'ready',
      timeframe,
      horizon_bars: horizon,
      as_of: at,
      anchor_price: price,
      history,
      forecast,
      summary: {
        direction: drift > 0 ? 'up' : drift < 0 ? 'down' : 'sideways',
        target_close: last,
        change_pct: round(((last - price) / price) * 100, 2),
        swing_pct: round(((Math.max(...forecast.map((c) => c.high)) - Math.min(...forecast.map((c) => c.low))) / price) * 100, 2)
      },
      scenario: { source: 'report_decision', kind: drift > 0 ? 'bullish' : drift < 0 ? 'bearish' : 'neutral', report_decision: decision },
      drivers: [
        { key: 'ma', contribution: round(rnd() - 0.5, 3) },
        { key: 'macd', contribution: round(rnd() - 0.5, 3) },
        { key: 'bollinger', contribution: round(rnd() - 0.5, 3) },
        { key: 'levels', contribution: round(rnd() - 0.5, 3) }
      ],
      parameters: { atr }
    },
    memory_id: memoryId,
    analysis_time_ms: 4000 + Math.floor(rnd() * 8000)
  }
  if (result.trading_plan.action === undefined) delete result.trading_plan.action
  if (String(market).toLowerCase() === 'crypto') {
    result.crypto_factors = {
      volume_24h: round(1e9 + rnd() * 1e10, 0),
      volume_change_24h: round((rnd() - 0.5) * 40, 2),
      funding_rate: round((rnd() - 0.5) * 0.05, 4),
      open_interest: round(1e9 + rnd() * 5e9, 0),
      open_interest_change_24h: round((rnd() - 0.5) * 20, 2),
      long_short_ratio: round(0.7 + rnd() * 0.8, 2),
      exchange_netflow: round((rnd() - 0.5) * 1e8, 0),
      stablecoin_netflow: round((rnd() - 0.5) * 1e8, 0),
      signals: { derivatives_bias: pick(['bullish', 'bearish', 'neutral']), flow_bias: pick(['bullish', 'bearish', 'neutral']), squeeze_risk: pick(['high', 'medium', 'low']) }
    }
    result.crypto_factor_score = round((rnd() - 0.5) * 2, 2)
    result.crypto_factor_summary = '衍生品与链上资金流向中性。'
  }
  return result
}

// What changed since the user's previous analysis of the same instrument, as the service words it.
export function changesSince (prev, cur, prevAt, at) {
  const pct = (a, b) => (a ? round(((b - a) / a) * 100, 2) : 0)
  const signed = (n) => (n > 0 ? '+' : '') + n
  const hours = Math.max(0, Math.round((at - prevAt) / 3600000))
  const scoresDelta = {}
  for (const k of ['technical', 'fundamental', 'sentiment', 'overall']) {
    scoresDelta[k] = { previous: prev.scores[k], current: cur.scores[k], delta: cur.scores[k] - prev.scores[k] }
  }
  const planDelta = {}
  for (const k of ['entry_price', 'stop_loss', 'take_profit']) {
    const a = prev.trading_plan[k]
    const b = cur.trading_plan[k]
    if (typeof a === 'number' && typeof b === 'number') planDelta[k] = { previous: a, current: b, delta_pct: pct(a, b) }
  }
  const size = (r) => (r.decision === 'BUY' ? 20 : r.decision === 'SELL' ? 0 : 10)
  planDelta.position_size_pct = { previous: size(prev), current: size(cur), delta: size(cur) - size(prev) }
  const kept = cur.reasons.filter((x) => prev.reasons.includes(x)).length
  const regime = (r) => (r.indicators.moving_averages.trend === 'sideways' ? 'ranging' : 'trending')
  const changed = prev.decision !== cur.decision
  const priceDelta = pct(prev.market_data.current_price, cur.market_data.current_price)
  return {
    price_change_pct: signed(priceDelta) + '%',
    time_since_last_text: hours < 24 ? hours + 'h' : Math.floor(hours / 24) + 'd ' + (hours % 24) + 'h',
    technical_shift: `技术评分 ${prev.scores.technical} → ${cur.scores.technical}，RSI ${prev.indicators.rsi.value} → ${cur.indicators.rsi.value}。`,
    news_impact: '期间无重大公告，消息面影响有限。',
    reason_if_unchanged: changed ? '' : `结论维持 ${cur.decision}：核心技术结构未发生变化。`,
    decision_changed: changed,
    scores_delta: scoresDelta,
    confidence_delta: { previous: prev.confidence, current: cur.confidence, delta: cur.confidence - prev.confidence },
    trading_plan_delta: planDelta,
    reasons_overlap: {
      overlap_ratio: round(kept / Math.max(1, cur.reasons.length), 2),
      new_count: cur.reasons.length - kept,
      resolved_count: prev.reasons.length - kept,
      unchanged_count: kept,
      total_current: cur.reasons.length
    },
    risks_evolution: { new_count: 0, resolved_count: 0, persistent_count: cur.risks.length },
    macro_shift: [
      { key: 'usd_cny', label: 'USD/CNY', has_previous: true, direction_flipped: false, delta_pct: round(priceDelta / 10, 2), prev_direction: 'up', cur_direction: 'up' },
      { key: 'csi300', label: 'CSI 300', has_previous: true, direction_flipped: priceDelta < 0, delta_pct: round(priceDelta / 2, 2), prev_direction: 'up', cur_direction: priceDelta < 0 ? 'down' : 'up' }
    ],
    regime_change: { previous: regime(prev), current: regime(cur), changed: regime(prev) !== regime(cur) }
  }
}
