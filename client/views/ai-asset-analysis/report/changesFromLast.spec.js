import { describe, it, expect, afterEach } from 'vitest'
import { buildChangesView, hasChangesSection, isFirstAnalysis } from './changesFromLast'
import { fullResult } from '@test/reportFixtures'
import zhCN from '@/lang/zh-CN'
import ChangesFromLast from './ChangesFromLast.vue'
import { mountPart } from '@test/reportMount'

const t = (key) => (key in zhCN ? zhCN[key] : key)
const view = (changes, extra = {}) => buildChangesView({ changes_from_last: changes, ...extra }, { t, lang: 'zh-CN', currency: '¥' })

describe('whether the section shows', () => {
  it.each([
    [undefined, false],
    [{}, false],
    [{ price_change_pct: '  ', macro_shift: [] }, false],
    [{ decision_changed: false }, true],
    [{ scores_delta: {} }, true]
  ])('%j -> %s', (changes, shown) => {
    expect(hasChangesSection(changes)).toBe(shown)
  })

  it('four N/A texts without a decision change are a first analysis, whatever deltas it carries', () => {
    const c = { price_change_pct: 'N/A', technical_shift: 'N/A', news_impact: 'N/A (first analysis)', reason_if_unchanged: 'N/A', decision_changed: false, scores_delta: { overall: { previous: 1, current: 2, delta: 1 } } }
    expect(isFirstAnalysis(c)).toBe(true)
    expect(isFirstAnalysis({ decision_changed: true })).toBe(false)
  })
})

describe('the rows', () => {
  it('a record with only a decision change shows dashes and the change', () => {
    const v = view({ decision_changed: true })
    expect(v).toMatchObject({ show: true, first: false, decisionChanged: true, priceChange: '--', technicalShift: '--', newsImpact: '--', reasonIfUnchanged: '' })
  })

  it('the full record', () => {
    const v = buildChangesView(fullResult(), { t, lang: 'zh-CN', currency: '¥' })
    expect(v.scores.map((c) => [c.label, c.arrow, c.delta, c.direction])).toEqual([['技术面', '↑', '+7', 'up'], ['综合评分', '↓', '-2', 'down']])
    expect(v.confidence).toEqual({ previous: '70% → ', current: '78%', delta: ' \u00a0(+8%)', direction: 'up' })
    expect(v.plan.map((c) => [c.label, c.previous, c.current, c.delta])).toEqual([
      ['建议入场', '¥1500.00', '¥1537.50', '+2.5%'],
      ['止损价', '¥1495.00', '¥1490.00', '-0.33%']
    ])
    expect(v.positionSize).toBe('建议仓位: 10% → 20% ↑+10%')
    expect(v.reasons).toEqual({ summary: '3/5 条理由不变', detail: '2 条新增 · 1 条已退出' })
    expect(v.risks).toBe('2 项持续存在 · 1 项新增风险')
    expect(v.macro.map((m) => [m.kind, m.directionText, m.delta])).toEqual([
      ['flipped', '↓ ↻ ↑ 方向反转', '+1.2%'],
      ['standalone', '↓ down', '--']
    ])
    expect(v.regime).toEqual({ text: '震荡 → 趋势（切换）', changed: true })
    expect(v.reasonIfUnchanged).toBe('核心逻辑未变')
  })

  it('labels the entry chip as holding cost for a position', () => {
    const v = view({ trading_plan_delta: { entry_price: { previous: 1, current: 2, delta_pct: 100 } } }, { position_context: { has_position: 1 } })
    expect(v.plan[0].label).toBe('持有成本（每单位均价）')
  })

  it.each([
    ['a high overlap with one new reason is not "no change"', { overlap_ratio: 0.95, new_count: 1, resolved_count: 0, unchanged_count: 4, total_current: 5 }, { summary: '4/5 条理由不变', detail: '1 条新增' }],
    ['full overlap', { overlap_ratio: 1, new_count: 0, resolved_count: 0 }, { summary: '核心理由完全一致（趋势确认）', detail: '' }],
    ['all new', { overlap_ratio: 0, new_count: 4, resolved_count: 4 }, { summary: '核心理由全部刷新（逻辑转变）', detail: '4 条新增 · 4 条已退出' }]
  ])('reasons: %s', (name, overlap, expected) => {
    expect(view({ reasons_overlap: overlap }).reasons).toEqual(expected)
  })

  it('risks without counts show no row; no new and no resolved is "unchanged"', () => {
    expect(view({ risks_evolution: {} }).risks).toBe(null)
    expect(view({ risks_evolution: { new_count: 0, resolved_count: 0, persistent_count: 3 } }).risks).toBe('风险画像与上次一致')
  })

  it('a plan delta holding only the position size shows neither row', () => {
    const v = view({ trading_plan_delta: { position_size_pct: { previous: 1, current: 2, delta: 1 } } })
    expect(v.plan).toEqual([])
    expect(v.positionSize).toBe(null)
  })

  it('the regime alone shows without macro chips; an English word in capitals reads lower-cased', () => {
    const v = view({ regime_change: { previous: 'Volatile', current: 'Trending', changed: false } })
    expect(v.macro).toEqual([])
    expect(v.regime).toEqual({ text: 'volatile → 趋势（延续）', changed: false })
  })

  it('Position: in English', () => {
    const v = buildChangesView({ changes_from_last: { trading_plan_delta: { stop_loss: { previous: 1, current: 1, delta_pct: 0 }, position_size_pct: { previous: 20, current: 10, delta: -10 } } } }, { t, lang: 'en-US', currency: '' })
    expect(v.positionSize).toBe('Position: 20% → 10% ↓-10%')
    expect(v.plan[0]).toMatchObject({ previous: '1.0000', direction: 'flat' })
  })
})

afterEach(() => { document.body.innerHTML = '' })

describe('changes since the last analysis', () => {
  it('a first analysis shows only its hint', () => {
    const w = mountPart(ChangesFromLast, { result: { changes_from_last: { price_change_pct: 'first analysis', decision_changed: false, scores_delta: { overall: { previous: 1, current: 2, delta: 1 } } } } })
    expect(w.find('.cfl-first').text()).toContain('这是首次分析')
    expect(w.find('.cfl-rows').exists()).toBe(false)
  })

  it('a changed decision carries the volcano tag, the red row and no unchanged reason', () => {
    const w = mountPart(ChangesFromLast, { result: { changes_from_last: { decision_changed: true, reason_if_unchanged: 'x', time_since_last_text: '2 days' } } })
    expect(w.find('.ant-tag-volcano').text()).toBe('是 — 本次决策与上次不同')
    expect(w.find('.cfl-decision .tone-up').text()).toBe('是 — 本次决策与上次不同')
    expect(w.find('.cfl-unchanged').exists()).toBe(false)
    expect(w.find('.cfl-since').text()).toBe('上次分析时间: 2 days ago')
  })

  it('the full record shows every row and folds from its header', async () => {
    const w = mountPart(ChangesFromLast, { result: fullResult() })
    for (const row of ['price', 'elapsed', 'technical', 'news', 'scores', 'confidence', 'decision', 'plan', 'reasons', 'risks', 'macro', 'unchanged']) {
      expect(w.find('.cfl-' + row).exists(), row).toBe(true)
    }
    expect(w.find('.cfl-separator').exists()).toBe(true)
    await w.find('.report-section-header').trigger('click')
    expect(w.emitted('toggle')).toHaveLength(1)
  })
})
