// analysisResult records for the report's tests: a full one, a minimal one rebuilt from a history
// row, and a malformed one whose fields have the wrong shapes; and the translator the components run on.
import Vue from 'vue'
import VueI18n from 'vue-i18n'
import zhCN from '@/lang/zh-CN'
import enUS from '@/lang/en-US'

Vue.use(VueI18n)

// The catalogues of the two built-in languages; a missing key shows itself.
export function reportI18n (lang = 'zh-CN') {
  return new VueI18n({ locale: lang, fallbackLocale: 'zh-CN', silentTranslationWarn: true, messages: { 'zh-CN': zhCN, 'en-US': enUS } })
}

export function candles (count, { start = 1735689600, step = 86400, base = 1500 } = {}) {
  const list = []
  for (let i = 0; i < count; i++) {
    const open = base + i * 2
    const close = open + (i % 2 === 0 ? 6 : -4)
    list.push({ time: start + i * step, open, high: Math.max(open, close) + 5, low: Math.min(open, close) - 5, close })
  }
  return list
}

export function projected (count, base = 1560) {
  const list = []
  for (let j = 0; j < count; j++) {
    const open = base + j * 3
    const close = open + (j % 3 === 0 ? -2 : 4)
    list.push({ step: j + 1, open, high: Math.max(open, close) + 4, low: Math.min(open, close) - 4, close })
  }
  return list
}

export function readyForecast (overrides = {}) {
  return {
    status: 'ready',
    timeframe: '1D',
    horizon_bars: 12,
    as_of: 1738368000000,
    anchor_price: 1558,
    history: candles(30),
    forecast: projected(12),
    summary: { direction: 'up', target_close: 1595.5, change_pct: 2.41, swing_pct: 3.2 },
    scenario: { source: 'report_decision', kind: 'bullish', report_decision: 'BUY' },
    drivers: [{ key: 'ma', contribution: 0.21 }, { key: 'macd', contribution: -0.05 }, { key: 'levels', contribution: 0.1 }],
    parameters: { atr: 24.5 },
    ...overrides
  }
}

export function fullResult (overrides = {}) {
  return {
    symbol: '600519',
    symbol_name: '贵州茅台',
    market: 'CNStock',
    timeframe: '1D',
    analyzed_at: '2026-02-01 01:30:00',
    decision: 'BUY',
    confidence: 78,
    summary: '趋势延续，回踩均线后可分批介入。',
    market_data: { current_price: 1558, change_24h: 1.25 },
    trading_plan: {
      mode: 'entry',
      entry_zone: { low: 1530, high: 1545 },
      stop_loss: 1490,
      take_profit: 1650,
      basis: { entry: 'atr_pullback', stop: 'atr_stop', target: 'resistance' },
      risk_reward_ratio: 2.1
    },
    position_context: { has_position: false },
    scores: { technical: 72, fundamental: 65, sentiment: 48, overall: 68 },
    consensus: { consensus_decision: 'BUY', consensus_score: 6.45, agreement_ratio: 0.75 },
    trend_outlook: {
      next_24h: { trend: 'BUY', score: 62, strength: 'moderate' },
      next_3d: { trend: 'HOLD', score: 51, strength: 'weak' },
      next_1w: { trend: 'BUY', score: 66, strength: 'strong' },
      next_1m: { trend: 'SELL', score: 40, strength: 'weak' }
    },
    trend_outlook_summary: '  短期偏多，中期仍需确认。  ',
    changes_from_last: {
      price_change_pct: '+2.35%',
      time_since_last_text: '3 days',
      technical_shift: 'MACD 金叉形成',
      news_impact: '业绩预告超预期',
      reason_if_unchanged: '核心逻辑未变',
      decision_changed: false,
      scores_delta: { technical: { previous: 65, current: 72, delta: 7 }, overall: { previous: 70, current: 68, delta: -2 } },
      confidence_delta: { previous: 70, current: 78, delta: 8 },
      trading_plan_delta: {
        entry_price: { previous: 1500, current: 1537.5, delta_pct: 2.5 },
        stop_loss: { previous: 1495, current: 1490, delta_pct: -0.33 },
        position_size_pct: { previous: 10, current: 20, delta: 10 }
      },
      reasons_overlap: { overlap_ratio: 0.6, new_count: 2, resolved_count: 1, unchanged_count: 3, total_current: 5 },
      risks_evolution: { new_count: 1, resolved_count: 0, persistent_count: 2 },
      macro_shift: [
        { key: 'usd', label: 'DXY', has_previous: true, direction_flipped: true, delta_pct: 1.2, prev_direction: 'down', cur_direction: 'up' },
        { key: 'cny', label: 'CNY', has_previous: false, delta_pct: 0.4, cur_direction: 'down' }
      ],
      regime_change: { previous: 'ranging', current: 'Trending', changed: true }
    },
    detailed_analysis: { technical: '均线多头排列。', fundamental: '盈利稳定增长。', sentiment: '' },
    reasons: ['均线多头排列', '成交量温和放大'],
    risks: ['估值偏高'],
    indicators: {
      rsi: { value: 58.32, signal: 'neutral' },
      macd: { value: 3.2, signal_line: 2.1, histogram: 1.1, signal: 'bullish', trend: 'golden_cross' },
      moving_averages: { ma5: 1550, ma10: 1540, ma20: 1520, trend: 'strong_uptrend' },
      bollinger: { BB_upper: 1600, BB_middle: 1540, BB_lower: 1480, BB_width: 7.79 },
      levels: { support: 1500, resistance: 1620, pivot: 1552, s1: 1530, r1: 1580, s2: 1505, r2: 1600, swing_high: 1625, swing_low: 1470 },
      volatility: { atr: 24.5, pct: 1.57, level: 'medium' },
      price_position: 72.4,
      volume_ratio: 1.62,
      trading_levels: { risk_reward_ratio: 2.1 },
      current_price: 1558
    },
    quant_forecast: readyForecast(),
    memory_id: 4821,
    analysis_time_ms: 8450,
    ...overrides
  }
}

// What the workspace rebuilds from a history row without a full result.
export function minimalResult (overrides = {}) {
  return {
    decision: 'BUY',
    confidence: 64,
    summary: '历史记录重建的报告。',
    market_data: { current_price: 12.34, change_24h: 0 },
    trading_plan: { entry_price: 12.1, stop_loss: 11.5, take_profit: 13.6 },
    scores: { technical: 60, fundamental: 55, sentiment: 50, overall: 58 },
    reasons: ['放量突破'],
    risks: [],
    indicators: { rsi: { value: 55, signal: 'neutral' } },
    memory_id: 77,
    analysis_time_ms: 0,
    ...overrides
  }
}

// Wrong shapes everywhere: the report must still render.
export function malformedResult (overrides = {}) {
  return {
    symbol: 'BTC/USDT',
    market: 'Crypto',
    decision: 'wait',
    confidence: 'high',
    market_data: { current_price: 'abc', change_24h: true },
    trading_plan: 'none',
    position_context: { has_position: 'true', holding_cost: 100 },
    scores: null,
    consensus: { agreement_ratio: 0.5 },
    trend_outlook: 'bullish',
    changes_from_last: { decision_changed: true },
    detailed_analysis: 'text',
    reasons: 'one reason',
    risks: null,
    indicators: { volatility: { level: 'high' } },
    crypto_factors: 'n/a',
    quant_forecast: { status: 'ready', history: candles(5), forecast: projected(3), anchor_price: 1500 },
    ...overrides
  }
}
