import { describe, it, expect } from 'vitest'
import { shallowMount } from '@vue/test-utils'
import { makeMocks } from './helpers'
import AIAssetAnalysis from '../AIAssetAnalysis.vue'

function mountPage (query) {
  const mocks = { ...makeMocks(), $route: { query } }
  return shallowMount(AIAssetAnalysis, { mocks })
}

describe('AIAssetAnalysis deep link', () => {
  it.each([
    [{ market: 'CNStock', symbol: '600519' }, 'CNStock:600519'],
    [{ market: 'CNFutures', symbol: 'AG0' }, 'CNFutures:AG0'],
    [{ market: 'CNStock', symbol: '60051' }, ''],
    [{ market: 'HKStock', symbol: '00700' }, '']
  ])('hands %o to the view as %s after the next render', async (query, preset) => {
    const wrapper = mountPage(query)
    expect(wrapper.vm.presetSymbol).toBe('')
    await wrapper.vm.$nextTick()
    expect(wrapper.vm.presetSymbol).toBe(preset)
    expect(wrapper.vm.autoAnalyzeSignal).toBe(0)
  })

  it('keeps the crypto pair of the user\'s own choice only', () => {
    const { vm } = mountPage({})
    vm.onAnalysisSymbolChange('Crypto:BTC/USDT')
    expect(vm.currentAnalysisSymbol).toBe('BTC/USDT')
    vm.onAnalysisSymbolChange('CNStock:600519')
    expect(vm.currentAnalysisSymbol).toBe('')
    vm.onAnalysisSymbolChange('ETH/USDT')
    expect(vm.currentAnalysisSymbol).toBe('ETH/USDT')
    vm.onAnalysisSymbolChange(undefined)
    expect(vm.currentAnalysisSymbol).toBe('')
  })
})
