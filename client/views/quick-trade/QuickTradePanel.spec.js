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
const { default: PairPicker } = await import('./parts/PairPicker.vue')
const { default: AccountPicker } = await import('./parts/AccountPicker.vue')
const { default: OrderForm } = await import('./parts/OrderForm.vue')
const { default: PositionList } = await import('./parts/PositionList.vue')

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

  it('keeps the chosen account while the list offers it, and chooses the first once it is gone', async () => {
    wrapper = mountPanel()
    await flush()
    const { vm } = wrapper
    api.listCredentials.mockResolvedValue({ code: 1, data: { items: [{ id: 101, exchange_id: 'okx' }, { id: 102, exchange_id: 'bybit' }] } })
    vm.onCredentialChange(102)
    await vm.loadCredentials()
    expect(vm.selectedCredentialId).toBe(102)
    api.listCredentials.mockResolvedValue({ code: 1, data: { items: [{ id: 101, exchange_id: 'okx' }] } })
    await vm.loadCredentials()
    await flush()
    expect(vm.selectedCredentialId).toBe(101)
    expect(api.fetchQuickTradeBalance).toHaveBeenLastCalledWith(expect.objectContaining({ credential_id: 101 }))
    api.listCredentials.mockResolvedValue({ code: 1, data: { items: [] } })
    await vm.loadCredentials()
    expect(vm.selectedCredentialId).toBe(null)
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

  it('hands its parts what they draw and takes their choices back', async () => {
    api.fetchQuickTradePosition.mockResolvedValue({ code: 1, data: { positions: [{ side: 'long', size: '0.1' }] } })
    api.closeQuickTradePosition.mockResolvedValue({ code: 0, msg: 'busy' })
    wrapper = mountPanel()
    await flush()
    const { vm } = wrapper
    const part = (component) => wrapper.findComponent(component)
    expect(part(PairPicker).props()).toMatchObject({ symbol: 'BTC/USDT', price: 65432.1 })
    expect(part(AccountPicker).props()).toMatchObject({ credentialId: 101, balance: { swap: { available: 123.456 } }, swapMode: true })
    expect(part(OrderForm).props()).toMatchObject({ symbol: 'BTC/USDT', price: 65432.1, available: 123.456, canSubmit: true })
    expect(part(PositionList).props('positions')).toEqual([{ side: 'long', size: '0.1' }])

    const choices = [
      [OrderForm, 'update:orderType', 'limit', 'orderType'], [OrderForm, 'update:limitPrice', 64000, 'limitPrice'],
      [OrderForm, 'update:amount', 50, 'amount'], [OrderForm, 'update:leverage', 20, 'leverage'],
      [OrderForm, 'update:marginMode', 'isolated', 'marginMode'], [OrderForm, 'update:tpPrice', 70000, 'tpPrice'],
      [OrderForm, 'update:slPrice', 60000, 'slPrice'], [OrderForm, 'side', 'sell', 'side'],
      [PositionList, 'update:closeScope', 'system_tracked', 'closeScope'], [PairPicker, 'choose', 'ETH/USDT', 'currentSymbol']
    ]
    for (const [component, event, value, field] of choices) {
      part(component).vm.$emit(event, value)
      expect(vm[field]).toBe(value)
    }
    await flush()
    expect(wrapper.emitted('update:symbol')).toContainEqual(['ETH/USDT'])
    part(OrderForm).vm.$emit('update:tradeMode', 'spot')
    expect(vm.tradeMode).toBe('spot')
    await flush()
    expect(vm.side).toBe('buy')

    part(AccountPicker).vm.$emit('add')
    expect(vm.showAddExchangeModal).toBe(true)
    part(PositionList).vm.$emit('close-position', { side: 'Long' })
    await flush()
    expect(api.closeQuickTradePosition).toHaveBeenCalledWith(expect.objectContaining({ position_side: 'long', close_scope: 'full', market_type: 'spot' }))
    expect(vm.$notification.error).toHaveBeenCalledTimes(1)
  })
})
