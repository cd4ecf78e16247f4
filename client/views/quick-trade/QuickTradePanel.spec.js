import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { shallowMount } from '@vue/test-utils'

const api = vi.hoisted(() => ({
  listCredentials: vi.fn(),
  fetchQuickTradeBalance: vi.fn(),
  fetchQuickTradePosition: vi.fn(),
  fetchQuickTradeHistory: vi.fn(),
  placeQuickTradeOrder: vi.fn(),
  closeQuickTradePosition: vi.fn(),
  fetchCryptoPrice: vi.fn(),
  getWatchlist: vi.fn(),
  searchSymbols: vi.fn()
}))
vi.mock('./credentialsApi', () => ({ listCredentials: api.listCredentials }))
vi.mock('./quickTradeApi', () => ({
  fetchQuickTradeBalance: api.fetchQuickTradeBalance,
  fetchQuickTradePosition: api.fetchQuickTradePosition,
  fetchQuickTradeHistory: api.fetchQuickTradeHistory,
  placeQuickTradeOrder: api.placeQuickTradeOrder,
  closeQuickTradePosition: api.closeQuickTradePosition,
  fetchCryptoPrice: api.fetchCryptoPrice
}))
vi.mock('@/core/api/marketApi', () => ({ getWatchlist: api.getWatchlist, searchSymbols: api.searchSymbols }))
vi.mock('@/core/api/authApi', () => ({ requestUserInfo: vi.fn() }))

const { default: QuickTradePanel } = await import('./QuickTradePanel.vue')

const flush = async () => { for (let i = 0; i < 10; i++) await Promise.resolve() }

function mountPanel (props = {}) {
  return shallowMount(QuickTradePanel, {
    propsData: { visible: true, symbol: 'BTC/USDT', ...props },
    mocks: {
      $t: (key) => key,
      $te: () => true,
      $store: { getters: { userInfo: { id: 7 }, isDarkTheme: false }, state: { app: { theme: 'light' } }, commit: vi.fn() },
      $message: { success: vi.fn(), error: vi.fn(), warning: vi.fn() },
      $notification: { error: vi.fn() }
    }
  })
}

describe('QuickTradePanel', () => {
  let wrapper
  beforeEach(() => {
    vi.useFakeTimers()
    Object.values(api).forEach((f) => f.mockReset())
    api.listCredentials.mockResolvedValue({ code: 1, data: { items: [{ id: 101, exchange_id: 'okx', name: 'Main' }] } })
    api.fetchQuickTradeBalance.mockResolvedValue({ code: 1, data: { swap: { available: '123.456' }, spot: { available: 0 } } })
    api.fetchQuickTradePosition.mockResolvedValue({ code: 1, data: { positions: [] } })
    api.fetchQuickTradeHistory.mockResolvedValue({ code: 1, data: { trades: [] } })
    api.fetchCryptoPrice.mockResolvedValue({ code: 1, data: { price: 65432.1 } })
    api.getWatchlist.mockResolvedValue({ code: 1, data: [] })
  })
  afterEach(() => {
    wrapper.destroy()
    vi.useRealTimers()
  })

  it('refuses a limit order without a price above 0 and sends nothing', async () => {
    wrapper = mountPanel()
    await flush()
    const { vm } = wrapper
    expect(vm.selectedCredentialId).toBe(101)
    vm.orderType = 'limit'
    for (const price of [0, null]) {
      vm.limitPrice = price
      await vm.handleSubmit()
    }
    expect(api.placeQuickTradeOrder).not.toHaveBeenCalled()
    expect(vm.$message.warning).toHaveBeenCalledTimes(2)
    expect(vm.submitting).toBe(false)
  })

  it('sets 25 % of 123.456 USDT as 30.86', async () => {
    wrapper = mountPanel()
    await flush()
    wrapper.vm.setAmountByPercent(25)
    expect(wrapper.vm.amount).toBe(30.86)
  })

  it('starts no refresh when it is closed while its opening reads are on their way', async () => {
    let answer
    api.listCredentials.mockReturnValue(new Promise((resolve) => { answer = resolve }))
    wrapper = mountPanel()
    await wrapper.setProps({ visible: false })
    answer({ code: 1, data: [] })
    await flush()
    expect(wrapper.vm.pollTimer).toBe(null)
    expect(vi.getTimerCount()).toBe(0)
  })
})
