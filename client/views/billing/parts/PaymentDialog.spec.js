import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { shallowMount } from '@vue/test-utils'
import '@test/testKit'

const api = vi.hoisted(() => ({ getRmbOrder: vi.fn(), mockConfirmRmbOrder: vi.fn() }))
vi.mock('../billingApi', () => api)
const native = vi.hoisted(() => ({ openExternal: vi.fn() }))
vi.mock('@/core/nativeClient', () => native)
vi.mock('../qrImage', () => ({ qrDataUrl: vi.fn(async (text) => 'data:image/png;base64,' + text.length) }))

const { default: PaymentDialog } = await import('./PaymentDialog.vue')

function deferred () {
  let resolve
  const promise = new Promise((res) => { resolve = res })
  return { promise, resolve }
}

const order = (fields = {}) => ({ id: 42, status: 'pending', pay_mode: 'qrcode', qr_content: 'weixin://pay?x=1', channel: 'yungouos_wxpay', amount_cny: 10, subject: 's', ...fields })
const reply = (fields) => ({ code: 1, data: order(fields) })

describe('PaymentDialog', () => {
  let wrapper
  let reload
  let message
  beforeEach(() => {
    vi.useFakeTimers()
    Object.values(api).forEach((f) => f.mockReset())
    native.openExternal.mockReset().mockResolvedValue()
    reload = vi.fn().mockResolvedValue()
    message = { success: vi.fn(), error: vi.fn() }
    wrapper = shallowMount(PaymentDialog, { propsData: { reload }, mocks: { $t: (k) => k, $message: message } })
  })
  afterEach(() => {
    wrapper.destroy()
    vi.useRealTimers()
  })

  it('reads the order every 3 s until it is confirmed, reloads, and closes 1.5 s later', async () => {
    const { vm } = wrapper
    api.getRmbOrder.mockResolvedValueOnce(reply()).mockResolvedValueOnce(reply({ status: 'confirmed' }))
    vm.show(order())
    await vi.advanceTimersByTimeAsync(2999)
    expect(api.getRmbOrder).not.toHaveBeenCalled()
    await vi.advanceTimersByTimeAsync(1)
    expect(api.getRmbOrder).toHaveBeenCalledWith(42)
    await vi.advanceTimersByTimeAsync(3000)
    expect(vm.currentOrder.status).toBe('confirmed')
    expect(message.success).toHaveBeenCalledWith('billing.rmb.paySuccess')
    expect(reload).toHaveBeenCalledTimes(1)
    expect(vm.payModalVisible).toBe(true)
    await vi.advanceTimersByTimeAsync(1500)
    expect(vm.payModalVisible).toBe(false)
    await vi.advanceTimersByTimeAsync(9000)
    expect(api.getRmbOrder).toHaveBeenCalledTimes(2)
  })

  it('keeps the confirmation when an older read answers "pending" after it', async () => {
    const { vm } = wrapper
    const slow = deferred()
    api.getRmbOrder.mockReturnValueOnce(slow.promise).mockResolvedValueOnce(reply({ status: 'confirmed' }))
    vm.show(order())
    await vi.advanceTimersByTimeAsync(3000) // first read, still in flight
    vm.refreshOrder() // second read answers first
    await vi.advanceTimersByTimeAsync(0)
    expect(vm.currentOrder.status).toBe('confirmed')
    slow.resolve(reply({ status: 'pending' }))
    await vi.advanceTimersByTimeAsync(0)
    expect(vm.currentOrder.status).toBe('confirmed')
    expect(reload).toHaveBeenCalledTimes(1)
  })

  it('ignores an older read that answers after a newer "expired" one', async () => {
    const { vm } = wrapper
    const slow = deferred()
    api.getRmbOrder.mockReturnValueOnce(slow.promise).mockResolvedValueOnce(reply({ status: 'expired' }))
    vm.show(order())
    vm.refreshOrder()
    vm.refreshOrder()
    await vi.advanceTimersByTimeAsync(0)
    slow.resolve(reply({ status: 'pending' }))
    await vi.advanceTimersByTimeAsync(0)
    expect(vm.currentOrder.status).toBe('expired')
  })

  it('draws a payment text locally and uses a ready image address as it stands', async () => {
    const { vm } = wrapper
    vm.show(order({ qr_content: 'weixin://wxpay/bizpayurl?pr=abc' }))
    await vi.advanceTimersByTimeAsync(0)
    expect(vm.qrImageUrl).toMatch(/^data:image\/png;base64,/)
    vm.show(order({ id: 43, qr_content: 'https://qr.example.com/43.png' }))
    await vi.advanceTimersByTimeAsync(0)
    expect(vm.qrImageUrl).toBe('https://qr.example.com/43.png')
  })

  it.each([
    ['https://pay.example.com/checkout?o=1', true],
    ['javascript:alert(document.cookie)', false],
    ['file:///etc/passwd', false]
  ])('opens the payment page %s only when it is a web address', async (url, opened) => {
    const { vm } = wrapper
    vm.show(order({ pay_mode: 'redirect', pay_url: url, qr_content: '' }), { openPage: true })
    await vi.advanceTimersByTimeAsync(0)
    expect(native.openExternal).toHaveBeenCalledTimes(opened ? 1 : 0)
    if (opened) expect(native.openExternal).toHaveBeenCalledWith(url)
    else expect(message.error).toHaveBeenCalledWith('billing.purchaseFailed')
  })

  it('confirms a simulated payment, and shows the refusal of one', async () => {
    const { vm } = wrapper
    vm.show(order({ pay_mode: 'mock', qr_content: '' }))
    api.mockConfirmRmbOrder.mockResolvedValueOnce({ code: 0, msg: '订单状态不可确认' })
    await vm.confirmMock()
    expect(message.error).toHaveBeenCalledWith('订单状态不可确认')
    expect(vm.currentOrder.status).toBe('pending')
    api.mockConfirmRmbOrder.mockResolvedValueOnce(reply({ status: 'confirmed', pay_mode: 'mock' }))
    await vm.confirmMock()
    expect(vm.currentOrder.status).toBe('confirmed')
    expect(reload).toHaveBeenCalledTimes(1)
    await vi.advanceTimersByTimeAsync(1500)
    expect(vm.payModalVisible).toBe(false)
  })

  it('stops reading when closed, and reopens an order by number only', async () => {
    const { vm } = wrapper
    api.getRmbOrder.mockResolvedValue(reply({ status: 'refunding' }))
    await vm.resumeOrder('abc')
    await vm.resumeOrder('0')
    expect(api.getRmbOrder).not.toHaveBeenCalled()
    await vm.resumeOrder('42')
    expect(vm.payModalVisible).toBe(true)
    await vi.advanceTimersByTimeAsync(6000)
    expect(api.getRmbOrder).toHaveBeenCalledTimes(3)
    vm.closePayModal()
    await vi.advanceTimersByTimeAsync(9000)
    expect(api.getRmbOrder).toHaveBeenCalledTimes(3)
  })
})
