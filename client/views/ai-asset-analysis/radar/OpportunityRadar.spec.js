import { describe, it, expect } from 'vitest'
import { mount } from '@vue/test-utils'
import { makeMocks } from '@test/workspaceMocks'
import OpportunityRadar from './OpportunityRadar.vue'

const list = [
  { symbol: 'BTC/USDT', name: 'BTC', market: 'Crypto', price: 65432, change_24h: 3.2, signal: 'bullish_momentum' },
  { symbol: '00700', name: '腾讯控股', market: 'HKStock', price: 412.6, change_24h: -1, signal: 'oversold' },
  { symbol: 'AAPL', name: 'AAPL', market: 'USStock', price: 228.5, change_24h: 0.5, signal: 'overbought' }
]

describe('OpportunityRadar', () => {
  it('draws every card twice, 3 s per card, with a trade button on crypto cards only', async () => {
    const w = mount(OpportunityRadar, { mocks: makeMocks(), propsData: { opportunities: list, lang: 'zh-CN' } })
    const cards = w.findAll('.opp-card')
    expect(cards).toHaveLength(6)
    expect(w.find('.opp-track').attributes('style')).toContain('animation-duration: 9s')
    expect(cards.at(0).find('.opp-trade').exists()).toBe(true)
    expect(cards.at(1).find('.opp-trade').exists()).toBe(false)
    expect(cards.at(0).find('.opp-price').text()).toBe('65.4K')
    expect(cards.at(1).find('.opp-price').text()).toBe('HK$412.60')
    expect(cards.at(1).find('.opp-name').text()).toBe('腾讯控股')
    expect(cards.at(2).find('.opp-name').exists()).toBe(false)
    expect(cards.at(0).text()).toContain('当前价格')

    await cards.at(0).find('.opp-trade').trigger('click')
    expect(w.emitted().trade).toEqual([[list[0]]])
    expect(w.emitted().analyze).toBeUndefined()
    await cards.at(2).trigger('click')
    expect(w.emitted().analyze).toEqual([[list[2]]])

    await w.find('.opp-carousel').trigger('mouseenter')
    expect(w.find('.opp-track').classes()).toContain('paused')
    await w.find('.opp-carousel').trigger('mouseleave')
    expect(w.find('.opp-track').classes()).not.toContain('paused')
    w.destroy()
  })
})
