import { describe, it, expect } from 'vitest'
import { buildDecisionCard } from './decisionCard'
import { fullResult, minimalResult, malformedResult } from '@test/reportFixtures'
import zhCN from '@/lang/zh-CN'

const t = (key) => (key in zhCN ? zhCN[key] : key)
const card = (result, lang = 'zh-CN') => buildDecisionCard(result, { t, lang, timeZone: 'Asia/Shanghai' })

describe('the decision card', () => {
  it('holds the head of a full result', () => {
    expect(card(fullResult())).toEqual({
      className: 'decision-buy',
      market: { text: 'A股', color: 'blue' },
      symbol: '600519',
      name: '贵州茅台',
      timeframe: '1D',
      analyzedAt: card({ analyzed_at: '2026-02-01 01:30:00' }).analyzedAt,
      verdictIcon: 'arrow-up',
      verdict: 'BUY',
      confidence: 78,
      confidenceColor: '#52c41a',
      summary: fullResult().summary,
      holdingCost: null,
      consensus: { decision: 'BUY', score: '6.5', agreement: '75%' }
    })
  })

  it.each([
    ['BUY', 'decision-buy', 'arrow-up', 'BUY'],
    ['SELL', 'decision-sell', 'arrow-down', 'SELL'],
    ['HOLD', 'decision-hold', 'pause', 'HOLD'],
    ['WAIT', 'decision-hold', 'pause', '观望（WAIT）'],
    [undefined, 'decision-hold', 'pause', ''],
    ['buy', 'decision-hold', 'pause', 'buy']
  ])('a verdict of %s is %s with the %s icon and the words "%s"', (decision, className, verdictIcon, verdict) => {
    expect(card({ decision })).toMatchObject({ className, verdictIcon, verdict })
  })

  it.each([
    [78, 78, '#52c41a'],
    [70, 70, '#52c41a'],
    [50, 50, '#1890ff'],
    [49, 49, '#faad14'],
    [0, 0, '#1890ff'],
    [undefined, 0, '#1890ff'],
    ['n/a', 0, '#1890ff'],
    ['65', 65, '#1890ff']
  ])('a confidence of %s draws %s in %s', (confidence, shown, colour) => {
    expect(card({ confidence })).toMatchObject({ confidence: shown, confidenceColor: colour })
  })

  it.each([
    ['a trimmed name', { symbol: 'X', symbol_name: '  Name  ' }, 'Name'],
    ['the name equal to the symbol', { symbol: 'X', symbol_name: 'X' }, ''],
    ['the camelCase name when the other is absent', { symbol: 'X', symbolName: 'Camel' }, 'Camel'],
    ['a name that is not text', { symbol: 'X', symbol_name: 42 }, ''],
    ['a blank name', { symbol: 'X', symbol_name: '   ' }, '']
  ])('shows %s', (name, result, shown) => {
    expect(card(result).name).toBe(shown)
  })

  it.each([
    ['a market of the catalogue by its name', 'HKStock', 'H股'],
    ['a market the catalogue does not name by its code', 'Moon', 'Moon'],
    ['a market of digits in plain digits', 1e21, '1000000000000000000000'],
    ['no market for one that is no text', {}, null]
  ])('shows %s', (name, market, shown) => {
    const tag = card({ market }).market
    expect(tag && tag.text).toBe(shown)
  })

  it('words the analysis time in the language and time zone, "--" without one', () => {
    expect(card({ analyzed_at: '2026-02-01 01:30:00' }).analyzedAt).toMatch(/2026.*0?2.*0?1.*09:30:00/)
    expect(card({ analyzedAt: '2026-02-01 01:30:00' }).analyzedAt).toBe(card({ analyzed_at: '2026-02-01 01:30:00' }).analyzedAt)
    expect(card({}).analyzedAt).toBe('--')
    expect(card({}).market).toBe(null)
  })

  // the platform would date "abc 5" in 2001; a text that is no time gets the time helper's fallback
  it.each([['abc 5'], ['2026-02-30 01:30:00'], ['soon 12']])('shows no analysis time for %j', (at) => {
    expect(card({ analyzed_at: at }).analyzedAt).toBe('-')
  })

  it.each([[' 0x50 ', 0], ['85', 85], [-0, 0], [[85], 0], [true, 0]])('reads a confidence of %j as %j', (confidence, shown) => {
    expect(card({ confidence }).confidence).toBe(shown)
  })

  it.each([
    ['no position', { has_position: false, holding_cost: 1500 }, null],
    ['a position', { has_position: true, holding_cost: 1500 }, '1500.00'],
    ['any true value', { has_position: 1, holding_cost: 0.5 }, '0.500000'],
    ['a position without a cost', { has_position: true }, '--']
  ])('the holding cost of %s', (name, context, shown) => {
    expect(card({ position_context: context }).holdingCost).toBe(shown)
  })

  it.each([
    ['no consensus', undefined, null],
    ['neither decision nor score', { agreement_ratio: 0.5 }, null],
    ['a WAIT consensus', { consensus_decision: 'WAIT', consensus_score: 1 }, { decision: '观望（WAIT）', score: '1.0', agreement: null }],
    ['a score alone', { consensus_score: '2.25' }, { decision: '--', score: '2.3', agreement: null }],
    ['a decision alone', { consensus_decision: 'SELL', agreement_ratio: 0 }, { decision: 'SELL', score: '--', agreement: '0%' }]
  ])('the consensus strip of %s', (name, consensus, strip) => {
    expect(card({ consensus }).consensus).toEqual(strip)
  })

  it('a rebuilt or malformed record still gives a card', () => {
    expect(card(minimalResult())).toMatchObject({ market: null, analyzedAt: '--' })
    expect(() => card(malformedResult())).not.toThrow()
    expect(card(malformedResult()).consensus).toBe(null)
  })
})
