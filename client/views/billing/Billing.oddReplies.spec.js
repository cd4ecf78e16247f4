// The billing page drawn from replies whose every number and text field holds an odd value: the
// real page with its payment dialog and order list, and the kit, HTTP answered at the request
// level. The products, the payment dialog of each kind of order, the order list and the messages
// of refused requests must show no raw value.
import { describe, it, expect, vi } from 'vitest'
import { mount } from '@vue/test-utils'
import message from 'ant-design-vue/es/message'
import { kitProvide } from '@test/testKit'
import { oddReplyRounds, withEveryFieldOfEach } from '@test/oddReplies'
import { serveReplies, inTurn, onPage, pageSteps, sweepFrame, textsLongerThan } from '@test/replySweep'

vi.mock('./qrImage', () => ({ qrDataUrl: async (text) => 'data:image/png;base64,' + String(text).length }))
vi.mock('@/core/nativeClient', () => ({ openExternal: async () => {} }))

const { default: MarketPage } = await import('./Billing.vue')

const ORDER = {
  id: 42,
  out_trade_no: 'RMB20261215000042',
  product_type: 'credits',
  amount_cny: 19.8,
  credits_amount: 200,
  channel: 'yungouos_wxpay',
  status: 'pending',
  created_at: '2026-12-15T10:00:00',
  expires_at: '2026-12-15T10:30:00',
  pay_mode: 'qrcode',
  qr_content: 'weixin://wxpay/bizpayurl?pr=abc',
  pay_url: 'https://pay.example.com/42',
  subject: 'Orvanti 积分 200',
  reused: false
}
const MOCK_ORDER = { ...ORDER, id: 43, product_type: 'monthly', channel: 'mock', pay_mode: 'mock', amount_cny: 1699, credits_amount: 500 }

// Every reply the page reads, as the service sends them.
const SAMPLE = {
  plans: {
    code: 1,
    msg: 'success',
    data: {
      billing: { credits: 1250.5, is_vip: true, is_lifetime: true, vip_expires_at: '2027-01-15T00:00:00' },
      rmb: {
        credits_unit_cny: 9.9,
        credits_unit_amount: 100,
        credits_rate_label: '100积分 / ¥9.9',
        monthly_price_cny: 1699,
        monthly_credits_bonus: 500,
        monthly_duration_days: 30,
        monthly_daily_ai_analysis: 10,
        monthly_watchlist_limit: 20,
        scanner_monthly_price_cny: 29.9,
        scanner_monthly_days: 30,
        scanner_monthly_enabled: true,
        channels: [{ code: 'yungouos_wxpay', label: '微信支付' }, { code: 'mock', label: '模拟支付' }]
      },
      plans: { monthly: { credits_once: 600, daily_ai_analysis: 15, watchlist_limit: 30 } }
    }
  },
  created: { code: 1, msg: 'success', data: ORDER },
  read: { code: 1, msg: 'success', data: { ...ORDER, status: 'paid' } },
  redirect: { code: 1, msg: 'success', data: { ...ORDER, id: 44, pay_mode: 'redirect', channel: 'yungouos_alipay' } },
  mockCreated: { code: 1, msg: 'success', data: MOCK_ORDER },
  mockRefused: { code: 0, msg: '模拟支付已关闭', data: null },
  orders: {
    code: 1,
    msg: 'success',
    data: {
      items: [ORDER, { ...MOCK_ORDER, status: 'confirmed' }, { ...ORDER, id: 45, status: 'refunded' }, { ...ORDER, id: 46, status: 'confirmed' }, { ...ORDER, id: 47, status: 'refunding' }],
      total: 5,
      page: 1
    }
  },
  deleteRefused: { code: 0, msg: '订单不存在', data: { code: 0, msg: '订单不存在' } },
  refundRefused: { code: 0, msg: 'credits_insufficient_for_refund', data: null }
}

// Kept whole: the envelopes' codes, the ids and the statuses (what makes a reply a success, a row
// a row and an order payable), then the codes and ids only, and at last nothing at all.
const KEEPS = [['code', 'id', 'status', 'pay_mode', 'product_type'], ['code', 'id'], []]
const TABLE = oddReplyRounds(SAMPLE, KEEPS)

function serveSample (replies) {
  return serveReplies([
      ['get', '/api/billing/plans', replies.plans],
      ['post', '/api/billing/rmb/create', inTurn(replies.created, replies.redirect, replies.mockCreated)],
      ['get', /\/api\/billing\/rmb\/order\//, replies.read],
      ['post', /\/api\/billing\/rmb\/mock-confirm\//, replies.mockRefused],
      ['get', '/api/billing/rmb/orders', replies.orders],
      ['delete', /\/api\/billing\/rmb\/order\//, replies.deleteRefused],
      ['post', /\/api\/billing\/rmb\/refund\//, replies.refundRefused]
  ])
}

function mountPage () {
  return onPage(mount(MarketPage, {
    attachTo: document.body.appendChild(document.createElement('div')),
    provide: kitProvide(),
    mocks: {
      $t: (key) => key,
      $store: { getters: { isDarkTheme: false }, state: { app: { theme: 'light' } } },
      $message: message,
      $route: { query: {} }
    }
  }))
}

describe('the billing page with odd values in its replies', { timeout: 60000 }, () => {
  const frame = sweepFrame({ date: false, consoleErrors: true })

  it.each(TABLE)('shows no raw value: %s', async (label, keep, replies) => {
    const served = serveSample(replies)
    const wrapper = mountPage()
    const { found, shown, look } = pageSteps(wrapper)
    const { vm } = wrapper
    await look('the products')

    await vm.startPay('credits')
    await look('a QR order in the payment dialog')
    await vi.advanceTimersByTimeAsync(3000)
    await look('its order read')
    await vm.startPay('scanner_monthly')
    await look('a payment-page order')
    await vm.startPay('monthly')
    await look('a simulated order')
    await vm.$refs.payDialog.confirmMock()
    await look('its refused confirmation')
    vm.$refs.payDialog.closePayModal()

    vm.activeTab = 'orders'
    await look('the order list')
    const list = vm.$refs.orders
    for (const order of list.orders) {
      await list.handleDelete(order)
      await list.handleRefund(order)
    }
    await look('refused deletes and refunds')

    expect(found).toEqual([])
    expect(served.unmatched).toEqual([])
    // with the statuses kept every part was drawn: the dialog's amount and the list's rows
    if (keep.includes('status')) {
      expect(shown.join('\n')).toMatch(/billing\.rmb\.amount¥/)
      expect(list.orders).toHaveLength(5)
    }
    expect(frame.consoleErrors().filter((text) => !/failed/i.test(text))).toEqual([])
  })
})

describe('the billing page with a text of 10,000 characters in every field', { timeout: 60000 }, () => {
  sweepFrame({ date: false })

  it('draws each channel\'s label, the rate, the order\'s subject and status and the list\'s cells cut at 500 characters, each whole on hover', async () => {
    const long = 'W'.repeat(10000)
    const cut = 'W'.repeat(500) + '…'
    const replies = withEveryFieldOfEach(SAMPLE, long, { keep: ['code', 'id'] })
    serveSample(replies)
    const wrapper = mountPage()
    const { look } = pageSteps(wrapper)
    await look('the products')
    await wrapper.vm.startPay('credits')
    await look('the payment dialog')
    wrapper.vm.activeTab = 'orders'
    await look('the order list')

    expect(textsLongerThan(501)).toEqual([])
    const lines = (selector) => [...document.querySelectorAll(selector)].map((el) => [el.textContent.trim(), el.title === long])
    expect(lines('.pay-channels .cut-line')).toEqual(Array(6).fill([cut, true]))
    expect([...lines('.credits-rate .rate-label'), ...lines('.pay-subject'), ...lines('.pay-status')]).toEqual(Array(3).fill([cut, true]))
    // each row's product, channel and status, and its two times
    expect(lines('.orders-table .ant-table-row .cut-line')).toEqual(Array(5 * 5).fill([cut, true]))
  })
})
