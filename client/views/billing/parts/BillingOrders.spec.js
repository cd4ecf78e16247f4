import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { shallowMount } from '@vue/test-utils'
import '@test/testKit'

const api = vi.hoisted(() => ({ getRmbOrders: vi.fn(), deleteRmbOrder: vi.fn(), refundRmbOrder: vi.fn() }))
vi.mock('../billingApi', () => api)

const { default: BillingOrders } = await import('./BillingOrders.vue')

const row = (id, status) => ({ id, status, out_trade_no: 'RMB' + id, product_type: 'credits', channel: 'yungouos_wxpay' })
const page = (items, total = items.length) => ({ code: 1, data: { items, total, page: 1 } })

describe('BillingOrders', () => {
  let wrapper
  let message
  function mountList () {
    message = { success: vi.fn(), error: vi.fn() }
    wrapper = shallowMount(BillingOrders, { mocks: { $t: (k) => k, $message: message } })
    return wrapper.vm
  }
  beforeEach(() => {
    vi.useFakeTimers()
    Object.values(api).forEach((f) => f.mockReset())
  })
  afterEach(() => {
    wrapper.destroy()
    vi.useRealTimers()
  })

  it('keeps the last list and says so when a reload is refused or fails', async () => {
    api.getRmbOrders.mockResolvedValueOnce(page([row(1, 'pending'), row(2, 'expired')], 2))
    const vm = mountList()
    await vi.advanceTimersByTimeAsync(0)
    expect(vm.orders).toHaveLength(2)
    api.getRmbOrders.mockResolvedValueOnce({ code: 0, msg: '服务繁忙', data: null })
    await vm.fetchOrders()
    expect(vm.orders).toHaveLength(2)
    expect(message.error).toHaveBeenLastCalledWith('服务繁忙')
    api.getRmbOrders.mockRejectedValueOnce(new Error('network'))
    await vm.fetchOrders()
    expect(vm.orders).toHaveLength(2)
    expect(vm.pagination.total).toBe(2)
    expect(message.error).toHaveBeenLastCalledWith('billing.rmb.loadFailed')
  })

  it('reloads every 10 s while an order is refunding, and stops once the refund is done', async () => {
    api.getRmbOrders
      .mockResolvedValueOnce(page([row(1, 'confirmed')]))
      .mockResolvedValueOnce(page([row(1, 'refunding')]))
      .mockResolvedValueOnce(page([row(1, 'refunding')]))
      .mockResolvedValue(page([row(1, 'refunded')]))
    api.refundRmbOrder.mockResolvedValue({ code: 1, msg: 'ok' })
    const vm = mountList()
    await vi.advanceTimersByTimeAsync(10000)
    expect(api.getRmbOrders).toHaveBeenCalledTimes(1)
    await vm.handleRefund(vm.orders[0])
    await vi.advanceTimersByTimeAsync(0)
    expect(message.success).toHaveBeenCalledWith('billing.orders.refunding')
    expect(api.getRmbOrders).toHaveBeenCalledTimes(2)
    await vi.advanceTimersByTimeAsync(20000)
    expect(api.getRmbOrders).toHaveBeenCalledTimes(4)
    expect(vm.orders[0].status).toBe('refunded')
    await vi.advanceTimersByTimeAsync(30000)
    expect(api.getRmbOrders).toHaveBeenCalledTimes(4)
  })

  it('shows the refusal text of a refund and reloads with the page size picked', async () => {
    api.getRmbOrders.mockResolvedValue(page([row(1, 'confirmed')]))
    api.refundRmbOrder.mockResolvedValue({ code: 0, msg: 'credits_insufficient_for_refund' })
    const vm = mountList()
    await vi.advanceTimersByTimeAsync(0)
    await vm.handleRefund(vm.orders[0])
    expect(message.error).toHaveBeenCalledWith('当前积分不足（已使用），无法退款')
    vm.handleTableChange({ current: 1, pageSize: 50 })
    expect(api.getRmbOrders).toHaveBeenLastCalledWith({ page: 1, page_size: 50 })
  })
})
