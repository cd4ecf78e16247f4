import { describe, it, expect, afterEach } from 'vitest'
import { mount, createLocalVue } from '@vue/test-utils'
import ChangesFromLast from '../ChangesFromLast.vue'
import IndicatorSection from '../IndicatorSection.vue'
import CryptoFactorSection from '../CryptoFactorSection.vue'
import { fullResult, reportI18n } from './fixtures'

const localVue = createLocalVue()

function mountWith (component, propsData, lang = 'zh-CN') {
  return mount(component, { localVue, i18n: reportI18n(lang), propsData, attachTo: document.body })
}

afterEach(() => { document.body.innerHTML = '' })

describe('changes since the last analysis', () => {
  it('a first analysis shows only its hint', () => {
    const w = mountWith(ChangesFromLast, { result: { changes_from_last: { price_change_pct: 'first analysis', decision_changed: false, scores_delta: { overall: { previous: 1, current: 2, delta: 1 } } } } })
    expect(w.find('.cfl-first').text()).toContain('这是首次分析')
    expect(w.find('.cfl-rows').exists()).toBe(false)
  })

  it('a changed decision carries the volcano tag, the red row and no unchanged reason', () => {
    const w = mountWith(ChangesFromLast, { result: { changes_from_last: { decision_changed: true, reason_if_unchanged: 'x', time_since_last_text: '2 days' } } })
    expect(w.find('.ant-tag-volcano').text()).toBe('是 — 本次决策与上次不同')
    expect(w.find('.cfl-decision .tone-up').text()).toBe('是 — 本次决策与上次不同')
    expect(w.find('.cfl-unchanged').exists()).toBe(false)
    expect(w.find('.cfl-since').text()).toBe('上次分析时间: 2 days ago')
  })

  it('the full record shows every row and folds from its header', async () => {
    const w = mountWith(ChangesFromLast, { result: fullResult() })
    for (const row of ['price', 'elapsed', 'technical', 'news', 'scores', 'confidence', 'decision', 'plan', 'reasons', 'risks', 'macro', 'unchanged']) {
      expect(w.find('.cfl-' + row).exists(), row).toBe(true)
    }
    expect(w.find('.cfl-separator').exists()).toBe(true)
    await w.find('.report-section-header').trigger('click')
    expect(w.emitted('toggle')).toHaveLength(1)
  })
})

describe('indicators and crypto factors', () => {
  it.each([['zh-CN', '量化参数明细'], ['en-US', 'Quant Parameters']])('%s titles the parameter list %s', (lang, title) => {
    const w = mountWith(IndicatorSection, { result: fullResult() }, lang)
    expect(w.find('.ind-params-title').text()).toBe(title)
    expect(w.findAll('.ind-card')).toHaveLength(10)
  })

  it('an RSI of 29.96 shows 30.0 marked oversold', () => {
    const w = mountWith(IndicatorSection, { result: { indicators: { rsi: { value: 29.96 } } } })
    expect(w.find('.ind-card-rsi .ind-value').text()).toBe('30.0')
    expect(w.find('.ind-card-rsi .ind-value').classes()).toContain('oversold')
  })

  it('a crypto result without factors shows insufficient data and eight dashes', () => {
    const w = mountWith(CryptoFactorSection, { result: { market: 'Crypto' } })
    expect(w.find('.cf-bias-word').text()).toBe('数据不足')
    expect(w.findAll('.cf-value').wrappers.map((c) => c.text())).toEqual(Array(8).fill('--'))
  })
})
