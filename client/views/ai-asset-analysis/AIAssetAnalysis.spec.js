import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { shallowMount } from '@vue/test-utils'
import { makeMocks, flush } from '@test/workspaceMocks'

const api = vi.hoisted(() => ({ getTradingOpportunities: vi.fn() }))
const core = vi.hoisted(() => ({ token: null }))
vi.mock('./globalMarketApi', () => api)
vi.mock('@/core/storage', async (importOriginal) => ({
  ...(await importOriginal()),
  readAccessToken: () => core.token
}))

const { default: AIAssetAnalysis } = await import('./AIAssetAnalysis.vue')
const { sessionCache } = await import('./sessionCache')

const opp = (i, extra = {}) => ({ symbol: 'S' + i, market: 'Crypto', price: 1, change_24h: 1, signal: 'oversold', ...extra })
const many = (n) => Array.from({ length: n }, (_, i) => opp(i))

let wrappers = []
function mountPage (query = {}) {
  const mocks = { ...makeMocks(), $route: { query } }
  const wrapper = shallowMount(AIAssetAnalysis, { mocks, stubs: { 'opportunity-radar': true, 'analysis-view': true } })
  wrappers.push(wrapper)
  return wrapper
}

beforeEach(() => {
  sessionStorage.clear()
  core.token = null
  api.getTradingOpportunities.mockReset().mockResolvedValue({ code: 1, data: many(3) })
})
afterEach(() => {
  for (const w of wrappers) w.destroy()
  wrappers = []
  vi.restoreAllMocks()
  sessionStorage.clear()
})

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
})

describe('opportunities radar', () => {
  it('shows the first 20 of a longer reply and caches them for three minutes', async () => {
    api.getTradingOpportunities.mockResolvedValue({ code: 1, data: many(35) })
    const { vm } = mountPage()
    await flush()
    expect(api.getTradingOpportunities).toHaveBeenCalledWith(undefined)
    expect(vm.opportunities).toHaveLength(20)
    expect(sessionCache.read('aiAsset.opportunities')).toHaveLength(20)
    const expires = sessionCache.expiresAt('aiAsset.opportunities') - Date.now()
    expect(expires).toBeGreaterThan(179000)
    expect(expires).toBeLessThanOrEqual(180000)
  })

  it('a fresh cache is shown at once and spares the request; the refresh forces one', async () => {
    sessionCache.write('aiAsset.opportunities', many(2), 180000)
    const { vm } = mountPage()
    expect(vm.opportunities).toHaveLength(2)
    await flush()
    expect(api.getTradingOpportunities).not.toHaveBeenCalled()
    await vm.loadOpportunities(true)
    expect(api.getTradingOpportunities).toHaveBeenCalledWith({ force: true })
    expect(vm.opportunities).toHaveLength(3)
  })

  it.each([
    ['a refusal', () => api.getTradingOpportunities.mockResolvedValue({ code: 0, msg: 'busy', data: many(5) })],
    ['a non-list', () => api.getTradingOpportunities.mockResolvedValue({ code: 1, data: { list: many(5) } })],
    ['a failure', () => api.getTradingOpportunities.mockRejectedValue(new Error('offline'))]
  ])('%s leaves the radar as it was', async (_, answer) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    sessionStorage.setItem('tv:cache:aiAsset.opportunities', JSON.stringify({ v: many(2), e: Date.now() + 1000 }))
    const { vm } = mountPage()
    answer()
    await vm.loadOpportunities(true)
    expect(vm.opportunities).toHaveLength(2)
    expect(vm.oppLoading).toBe(false)
    if (_ === 'a failure') expect(warn).toHaveBeenCalledWith('Load opportunities failed:', expect.any(Error))
  })

  it('a card click presets the instrument and starts an analysis after the next render', async () => {
    const { vm } = mountPage()
    vm.analyzeOpportunity({ symbol: 'SOL/USDT', signal: 'oversold' })
    expect(vm.presetSymbol).toBe('Crypto:SOL/USDT')
    expect(vm.autoAnalyzeSignal).toBe(0)
    await vm.$nextTick()
    expect(vm.autoAnalyzeSignal).toBe(1)
    vm.analyzeOpportunity({ symbol: '00700', market: 'HKStock' })
    await vm.$nextTick()
    expect(vm.presetSymbol).toBe('HKStock:00700')
    expect(vm.autoAnalyzeSignal).toBe(2)
  })
})

describe('quick-trade entry', () => {
  it.each([
    ['bullish_momentum', 'buy'], ['bearish_momentum', 'sell'], ['overbought', 'sell'], ['flat', '']
  ])('a crypto card with %s opens the trade preset to "%s"', (signal, side) => {
    const wrapper = mountPage()
    wrapper.vm.openQuickTradeFromOpp({ symbol: 'BTC/USDT', market: 'Crypto', price: 65432, signal })
    expect(wrapper.emitted().openQuickTrade[0][0]).toEqual({ symbol: 'BTC/USDT', side, price: 65432, source: 'ai_radar', marketType: 'swap' })
  })

  it('a card of another market opens nothing', () => {
    const wrapper = mountPage()
    wrapper.vm.openQuickTradeFromOpp({ symbol: 'AAPL', market: 'USStock', signal: 'oversold' })
    wrapper.vm.openQuickTradeFromOpp({ symbol: 'X', signal: 'oversold' })
    expect(wrapper.emitted().openQuickTrade).toBeUndefined()
  })

  it('the floating button shows only for a signed-in user\'s own crypto choice', async () => {
    const guest = mountPage()
    guest.vm.onAnalysisSymbolChange('Crypto:BTC/USDT')
    await guest.vm.$nextTick()
    expect(guest.find('.quick-trade-fab').exists()).toBe(false)

    core.token = 'tok'
    const wrapper = mountPage()
    const { vm } = wrapper
    vm.analyzeOpportunity({ symbol: 'ETH/USDT', market: 'Crypto' })
    await vm.$nextTick()
    expect(wrapper.find('.quick-trade-fab').exists()).toBe(false)
    vm.onAnalysisSymbolChange('Crypto:BTC/USDT')
    await vm.$nextTick()
    expect(wrapper.find('.quick-trade-fab').exists()).toBe(true)
    await wrapper.find('.quick-trade-fab').trigger('click')
    expect(wrapper.emitted().openQuickTrade[0][0]).toMatchObject({ symbol: 'BTC/USDT', side: '', price: 0, source: 'ai_analysis' })
    vm.onAnalysisSymbolChange('CNStock:600519')
    await vm.$nextTick()
    expect(wrapper.find('.quick-trade-fab').exists()).toBe(false)
    vm.onAnalysisSymbolChange('ETH/USDT')
    expect(vm.currentAnalysisSymbol).toBe('ETH/USDT')
    vm.showQuickTrade = true
    await vm.$nextTick()
    expect(wrapper.find('.quick-trade-fab').exists()).toBe(false)
  })
})
