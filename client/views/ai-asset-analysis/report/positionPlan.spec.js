import { describe, it, expect } from 'vitest'
import { buildPositionPlanState, buildPositionPanelView, toFiniteOrNull } from './positionPlan'
import { fullResult, minimalResult, malformedResult } from '@test/reportFixtures'

const owned = (plan, context = {}, extra = {}) => ({
  decision: 'BUY',
  market_data: { current_price: 110 },
  trading_plan: plan,
  position_context: { has_position: true, holding_cost: 100, ...context },
  ...extra
})

const labels = (view) => view.cards.map((c) => c.label)

describe('buildPositionPlanState', () => {
  it.each([
    ['HOLD without a position', { decision: 'HOLD' }, { waiting: true, showLevels: false, owned: false }],
    ['WAIT without a position', { decision: 'WAIT' }, { waiting: true, showLevels: false }],
    ['no verdict counts as HOLD', {}, { decision: 'HOLD', waiting: true }],
    ['lower-case verdict is upper-cased', { decision: 'sell' }, { decision: 'SELL', waiting: false, showLevels: true }],
    ['has_position "true" as text is not owned', { decision: 'HOLD', position_context: { has_position: 'true', holding_cost: 100 } }, { owned: false, waiting: true }],
    ['owned without any cost is no position', { decision: 'BUY', position_context: { has_position: true } }, { owned: false, showLevels: true }],
    ['a holding cost of 0 counts as owned', { decision: 'HOLD', market_data: { current_price: 5 }, position_context: { has_position: true, holding_cost: 0 } }, { owned: true, cost: 0, pnl: 5, pnlPct: null }],
    ['cost_basis null falls back to holding_cost', { decision: 'BUY', trading_plan: { cost_basis: null }, position_context: { has_position: true, holding_cost: 80 } }, { cost: 80 }],
    ['cost_basis 0 wins over holding_cost', { decision: 'BUY', trading_plan: { cost_basis: 0 }, position_context: { has_position: true, holding_cost: 80 } }, { cost: 0 }],
    ['a price of "abc" is none', { decision: 'BUY', market_data: { current_price: 'abc' } }, { price: null }]
  ])('%s', (name, result, expected) => {
    expect(buildPositionPlanState(result)).toMatchObject(expected)
  })

  it('derives the percentages of a managed plan from the cost', () => {
    const s = buildPositionPlanState(owned({ mode: 'position_management', stop_loss: 105, take_profit: 95, add_on_zone: { low: 98, high: 99 } }))
    expect(s).toMatchObject({ managed: true, protectProfit: true, reboundExit: true, pnl: 10, addOnZone: { low: 98, high: 99 } })
    expect(s.pnlPct).toBeCloseTo(10)
    expect(s.stopPct).toBeCloseTo(5)
    expect(s.targetPct).toBeCloseTo(-5)
  })

  it('reads the camelCase plan prices only when the snake_case ones are absent', () => {
    const s = buildPositionPlanState({ decision: 'BUY', trading_plan: { entryPrice: 9, stopLoss: 8, takeProfit: 12, stop_loss: 7.5 } })
    expect(s).toMatchObject({ entryPrice: 9, stop: 7.5, target: 12 })
  })

  it('never throws on wrong shapes', () => {
    expect(() => buildPositionPlanState(malformedResult())).not.toThrow()
    expect(() => buildPositionPlanState(null)).not.toThrow()
    expect(toFiniteOrNull(true)).toBe(null)
    expect(toFiniteOrNull('')).toBe(null)
    expect(toFiniteOrNull('12.5')).toBe(12.5)
  })
})

describe('the panel view', () => {
  const view = (result, lang = 'zh-CN', currency = '¥') => buildPositionPanelView(buildPositionPlanState(result), { lang, currency })

  it('a waiting verdict without a position shows the current price only', () => {
    const v = view({ decision: 'WAIT', market_data: { current_price: 0.5 } })
    expect(labels(v)).toEqual(['当前价格'])
    expect(v.cards[0].value).toBe('¥0.5')
    expect(v.explanation).toBe('当前为观望状态，等待更明确的入场条件。')
    expect(v.single).toBe(true)
  })

  it('a managed stop above the cost is labelled as profit protection, positive from cost', () => {
    const v = view(owned({ mode: 'position_management', stop_loss: 105, take_profit: 130, basis: { stop: 'atr_trailing' } }))
    expect(labels(v)).toEqual(['当前价格', '买入成本', '利润保护价', '持仓止盈目标'])
    const stop = v.cards[2]
    expect(stop).toMatchObject({ value: '¥105', detail: '相对买入成本 +5.00%', detailTone: 'positive', hint: 'ATR 跟踪保护' })
    expect(v.explanation).toBe('已有持仓按买入成本管理，保护价位结合当前行情和波动调整。 浮盈亏按每单位估算，未计费用。')
  })

  it('a target at or below the cost is a rebound exit with its hint', () => {
    const v = view(owned({ mode: 'position_management', stop_loss: 90, take_profit: 100 }, {}, { decision: 'SELL' }))
    expect(labels(v)).toEqual(['当前价格', '买入成本', '持仓止损价', '反弹减仓参考'])
    expect(v.actionTag).toEqual({ text: '优先评估减仓 / 离场', amber: true })
    expect(v.explanation).toContain('反弹目标未高于成本')
    expect(v.explanation.startsWith('报告看空时')).toBe(true)
  })

  it('a position with an older plan shows pending levels and the refresh hint', () => {
    const v = view(owned({ stop_loss: 90, take_profit: 120 }), 'en-US')
    expect(v.cards.slice(2).map((c) => [c.label, c.value, c.hint])).toEqual([
      ['Position stop', 'To be confirmed', 'This older report has no position protection plan. Run a new analysis.'],
      ['Position profit target', 'To be confirmed', 'This older report has no position protection plan. Run a new analysis.']
    ])
  })

  it('a zero cost makes every percentage inapplicable', () => {
    const v = view({ decision: 'HOLD', market_data: { current_price: 5 }, position_context: { has_position: true, holding_cost: 0 } })
    expect(v.cards[1]).toMatchObject({ value: '¥0', detail: '持仓浮盈亏 百分比不适用', hint: '每单位浮盈亏 +¥5' })
  })

  it('an entry plan shows the zone, the basis and the risk/reward', () => {
    const v = view(fullResult())
    expect(labels(v)).toEqual(['当前价格', '回踩入场区间', '止损参考', '止盈目标'])
    expect(v.cards[1]).toMatchObject({ value: '¥1,530 – ¥1,545', hint: 'ATR 回踩区间', detail: '盈亏比 1 : 2.10' })
    expect(v.explanation).toBe('等待价格进入区间并确认信号；当前报价不等于建议限价。')
  })

  it('a rebuilt history record shows the legacy entry and the refresh hint', () => {
    const v = view(minimalResult())
    expect(labels(v)).toEqual(['当前价格', '历史入场参考', '止损参考', '止盈目标'])
    expect(v.cards[1].value).toBe('¥12.1')
    expect(v.cards[1].hint).toBe('等待有效参数')
    expect(v.explanation).toBe('旧报告未包含持仓保护计划，请重新分析。')
  })

  it('SELL without a position asks for a rebound entry; equal zone bounds show one amount', () => {
    const v = view({ decision: 'SELL', trading_plan: { mode: 'entry', entry_zone: { low: 10, high: 10 } } })
    expect(v.cards[1]).toMatchObject({ label: '反弹入场区间', value: '¥10', detail: '' })
  })

  it.each([['2.5', '盈亏比 1 : 2.50'], ['n/a', ''], [null, '']])('a risk/reward of %j gives the detail "%s"', (ratio, detail) => {
    const v = view({ decision: 'BUY', trading_plan: { mode: 'entry', entry_price: 10, risk_reward_ratio: ratio } })
    expect(v.cards[1].detail).toBe(detail)
  })

  it('uses the currency it is given', () => {
    const v = view({ decision: 'WAIT', market_data: { current_price: 350.2 } }, 'zh-CN', 'HK$')
    expect(v.cards[0].value).toBe('HK$350.2')
  })
})
