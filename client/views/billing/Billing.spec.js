import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { shallowMount } from '@vue/test-utils'
import '@test/testKit'

const api = vi.hoisted(() => ({ getBillingPlans: vi.fn(), createRmbOrder: vi.fn(), getRmbOrder: vi.fn() }))
vi.mock('./billingApi', () => api)

const { default: MarketPage } = await import('./Billing.vue')

const CHANNELS = [{ code: 'yungouos_wxpay', label: '微信支付' }, { code: 'yungouos_alipay', label: '支付宝' }]
const flush = async () => { for (let i = 0; i < 6; i++) await Promise.resolve() }

describe('MarketPage', { timeout: 30000 }, () => {
  let wrapper
  let dialog
  function mountPage (query = {}) {
    dialog = { show: vi.fn(), resumeOrder: vi.fn() }
    wrapper = shallowMount(MarketPage, {
      mocks: { $t: (k) => k, $route: { query }, $message: { error: vi.fn(), success: vi.fn() } },
      computed: { isDarkTheme: () => true },
      stubs: { 'payment-dialog': { render: (h) => h('div'), methods: dialog } }
    })
    return wrapper.vm
  }
  beforeEach(() => {
    Object.values(api).forEach((f) => f.mockReset())
    api.getBillingPlans.mockResolvedValue({ code: 1, data: { billing: { credits: 5 }, rmb: { channels: CHANNELS } } })
  })
  afterEach(() => { wrapper.destroy() })

  it('preselects the first channel where none is chosen, and keeps a choice across reloads', async () => {
    const vm = mountPage()
    await flush()
    expect([vm.creditPayChannel, vm.scannerPayChannel, vm.membershipPayChannel]).toEqual(Array(3).fill('yungouos_wxpay'))
    vm.creditPayChannel = 'yungouos_alipay'
    await vm.load()
    expect(vm.creditPayChannel).toBe('yungouos_alipay')
    expect(vm.billing.credits).toBe(5)
    expect(wrapper.classes()).toContain('theme-dark')
  })

  it.each([
    ['a new redirect order opens its payment page', { pay_mode: 'redirect', pay_url: 'https://pay.example.com/1', reused: false }, true],
    ['a reused one does not', { pay_mode: 'redirect', pay_url: 'https://pay.example.com/1', reused: true }, false],
    ['a QR order does not', { pay_mode: 'qrcode', qr_content: 'x', reused: false }, false]
  ])('buys credits with the preset picked: %s', async (name, fields, openPage) => {
    const vm = mountPage()
    await flush()
    vm.selectCreditPreset(2)
    api.createRmbOrder.mockResolvedValue({ code: 1, data: { id: 9, status: 'pending', ...fields } })
    await vm.startPay('credits')
    expect(api.createRmbOrder).toHaveBeenCalledWith({ product_type: 'credits', channel: 'yungouos_wxpay', quantity: 2 })
    expect(dialog.show).toHaveBeenCalledWith(expect.objectContaining({ id: 9 }), { openPage })
    expect(vm.paying).toBe(false)
  })

  it('opens no dialog for a refused order, and reopens the order of the address', async () => {
    const vm = mountPage({ order_id: '42' })
    await flush()
    expect(dialog.resumeOrder).toHaveBeenCalledWith('42')
    api.createRmbOrder.mockResolvedValue({ code: 0, msg: '支付方式无效' })
    await vm.startPay('monthly')
    expect(api.createRmbOrder).toHaveBeenCalledWith({ product_type: 'monthly', channel: 'yungouos_wxpay' })
    expect(vm.$message.error).toHaveBeenCalledWith('支付方式无效')
    expect(dialog.show).not.toHaveBeenCalled()
  })
})
