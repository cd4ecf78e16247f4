// @vitest-environment node
import { describe, it, expect, beforeAll, beforeEach, afterAll } from 'vitest'
import { startTestService } from '../lib/testService.js'

describe('billing and users areas', () => {
  let svc
  let token
  const call = (p, { auth = true, ...options } = {}) => svc.call(p, { ...options, token: auth ? token : undefined })
  const control = (p, body) => call('/__dev__' + p, { method: 'POST', body, auth: false })
  beforeAll(async () => { svc = await startTestService() })
  beforeEach(async () => {
    await control('/reset', {})
    token = await svc.signIn()
  })
  afterAll(() => svc.service.close())

  it('pays a QR order after the reads the pace sets and books its credits in the profile', async () => {
    await control('/billing/pace', { confirm_after_reads: 2 })
    const before = (await call('/api/users/profile')).body.data.billing.credits
    const order = (await call('/api/billing/rmb/create', { method: 'POST', body: { product_type: 'credits', channel: 'yungouos_wxpay', quantity: 2 } })).body.data
    expect(order).toMatchObject({ status: 'pending', pay_mode: 'qrcode', amount_cny: 20, credits_amount: 200, reused: false })
    const again = (await call('/api/billing/rmb/create', { method: 'POST', body: { product_type: 'credits', channel: 'yungouos_wxpay', quantity: 2 } })).body.data
    expect(again).toMatchObject({ id: order.id, reused: true })
    expect((await call('/api/billing/rmb/order/' + order.id)).body.data.status).toBe('pending')
    expect((await call('/api/billing/rmb/order/' + order.id)).body.data.status).toBe('confirmed')
    expect((await call('/api/users/profile')).body.data.billing.credits).toBe(before + 200)
    const log = (await call('/api/users/my-credits-log?page=1&page_size=10')).body.data.items
    expect(log[0]).toMatchObject({ action: 'recharge', amount: 200, balance_after: before + 200 })
  })

  it('refuses refunds by the rules and moves an accepted one to refunded on list reads', async () => {
    const add = async (fields) => (await control('/billing/orders', fields)).body.order
    const big = await add({ product_type: 'credits', channel: 'yungouos_wxpay', status: 'confirmed', credits_amount: 100000 })
    const member = await add({ product_type: 'monthly', channel: 'yungouos_wxpay', status: 'confirmed' })
    const mock = await add({ product_type: 'credits', channel: 'mock', status: 'confirmed' })
    const small = await add({ product_type: 'credits', channel: 'yungouos_alipay', status: 'confirmed', credits_amount: 100 })
    const refund = async (o) => (await call('/api/billing/rmb/refund/' + o.id, { method: 'POST' })).body
    expect((await refund(big)).msg).toBe('credits_insufficient_for_refund')
    expect((await refund(member)).msg).toBe('membership_refund_not_allowed')
    expect((await refund(mock)).msg).toBe('refund_not_supported_for_channel')
    expect((await refund(small)).code).toBe(1)
    const status = async () => (await call('/api/billing/rmb/orders?page=1&page_size=50')).body.data.items.find((o) => o.id === small.id).status
    expect(await status()).toBe('refunding')
    expect(await status()).toBe('refunded')
    expect((await call('/api/billing/rmb/order/' + big.id, { method: 'DELETE' })).body.code).toBe(0)
  })

  it('confirms only mock orders by the test path and keeps the profile writes', async () => {
    const mock = (await call('/api/billing/rmb/create', { method: 'POST', body: { product_type: 'monthly', channel: 'mock' } })).body.data
    const wx = (await call('/api/billing/rmb/create', { method: 'POST', body: { product_type: 'monthly', channel: 'yungouos_wxpay' } })).body.data
    expect((await call('/api/billing/rmb/mock-confirm/' + wx.id, { method: 'POST' })).body.code).toBe(0)
    expect((await call('/api/billing/rmb/mock-confirm/' + mock.id, { method: 'POST' })).body.data.status).toBe('confirmed')
    expect((await call('/api/billing/plans')).body.data.billing).toMatchObject({ is_vip: true })
    await call('/api/users/profile/update', { method: 'PUT', body: { nickname: 'N', timezone: '' } })
    expect((await call('/api/auth/info')).body.data).toMatchObject({ nickname: 'N', timezone: '' })
    expect((await call('/api/users/profile/update', { method: 'PUT', body: { avatar: '../../etc/passwd' } })).body.code).toBe(0)
    expect((await call('/api/billing/plans', { auth: false })).status).toBe(401)
  })
})
