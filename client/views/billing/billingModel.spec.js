import { describe, it, expect } from 'vitest'
import {
  DEFAULT_CATALOG, mergeCatalog, creditOptions, selectedCreditCny, orderBody, formatCredits, formatCny, isWebAddress,
  dialogStatus, dialogStatusColor, qrScanHintKey, orderNoText, channelText, statusTag, canDelete, canRefund, formatOrderTime,
  refundAccepted, refundRefusalText, deleteAccepted, deleteRefusalText, presetNumber, readOrderPage, productTag, formatAmount,
  formatDate, channelChoice
} from './billingModel'
import { describeListReads } from '@test/listReadTable'

describe('billing view model', () => {
  it('overlays only the fields the catalogue carries, then the monthly plan', () => {
    const priced = mergeCatalog({ ...DEFAULT_CATALOG }, { rmb: { monthly_price_cny: 1999 } })
    expect(priced).toEqual({ ...DEFAULT_CATALOG, monthly_price_cny: 1999 })
    const planned = mergeCatalog({ ...DEFAULT_CATALOG }, {
      rmb: { monthly_credits_bonus: 800, monthly_daily_ai_analysis: 30 },
      plans: { monthly: { credits_once: 0, watchlist_limit: 50 } }
    })
    expect(planned).toMatchObject({ monthly_credits_bonus: 500, monthly_daily_ai_analysis: 10, monthly_watchlist_limit: 50 })
    expect(mergeCatalog(priced, {})).toEqual(priced)
  })

  it('keeps the current price list for a figure in another notation and a count no page can write exactly', () => {
    const odd = mergeCatalog({ ...DEFAULT_CATALOG }, {
      rmb: { scanner_monthly_price_cny: '0x1A', scanner_monthly_days: '0x1A', monthly_duration_days: 1e21, monthly_price_cny: ' 1999 ', credits_unit_cny: '9.9' },
      plans: { monthly: { daily_ai_analysis: 2 ** 53, watchlist_limit: '0b11', credits_once: '600' } }
    })
    expect(odd).toMatchObject({
      scanner_monthly_price_cny: 29.9, scanner_monthly_days: 30, monthly_duration_days: 30, monthly_price_cny: 1999, credits_unit_cny: 9.9,
      monthly_daily_ai_analysis: 10, monthly_watchlist_limit: 20, monthly_credits_bonus: 600
    })
  })

  it('prices the presets at a unit price of 9.9', () => {
    const catalog = { ...DEFAULT_CATALOG, credits_unit_cny: 9.9, credits_unit_amount: 100 }
    expect(creditOptions(catalog).map((o) => [o.units, o.price, o.credits]))
      .toEqual([[1, 9.9, 100], [2, 19.8, 200], [5, 49.5, 500], [10, 99, 1000], [20, 198, 2000]])
    expect(selectedCreditCny(catalog, 2)).toBe('19.80')
    expect(selectedCreditCny(DEFAULT_CATALOG, 5)).toBe('50')
    expect(creditOptions({ credits_unit_cny: 0, credits_unit_amount: 0 })[0]).toEqual({ units: 1, price: 10, credits: 100 })
  })

  it('sends a quantity only for credits', () => {
    expect(orderBody('credits', 'mock', 2)).toEqual({ product_type: 'credits', channel: 'mock', quantity: 2 })
    expect(orderBody('monthly', 'mock', 2)).toEqual({ product_type: 'monthly', channel: 'mock' })
    expect(orderBody('scanner_monthly', 'yungouos_wxpay', 5)).toEqual({ product_type: 'scanner_monthly', channel: 'yungouos_wxpay' })
  })

  it.each([
    [null, '0'], [undefined, '0'], [1234567.1234, '1,234,567.123'],
    [-0, '0'], [' 1500.5 ', '1,500.5'], [1.0005, '1.001'], [12345678901234.56, '12,345,678,901,234.56'], [2, '2'],
    ['0x1A', '0'], ['1_000', '0'], ['Infinity', '0'], [[5], '0'], [true, '0'], ['١٢', '0']
  ])('credits %j read %s', (v, text) => {
    expect(formatCredits(v)).toBe(text)
  })

  it.each([
    [1699, '1699'], [29.9, '29.90'], [undefined, '0'], [12000, '12000'],
    ['29.9', '29.90'], [-0, '0'], [1.005, '1.01'], [12345678901234.56, '12345678901234.56'], ['0x1A', '0'], ['0b11', '0'], [[29.9], '0'], [true, '0']
  ])('yuan %j read %s', (v, text) => {
    expect(formatCny(v)).toBe(text)
  })

  it.each([
    ['https://pay.example.com/a', true], ['http://pay.example.com/a', true], ['javascript:alert(1)', false],
    ['alipays://platformapi/startapp', false], ['//pay.example.com', false], ['', false], [null, false]
  ])('web address %j: %s', (value, ok) => { expect(isWebAddress(value)).toBe(ok) })

  it('names the dialog status, its colour and the scan hint', () => {
    expect(dialogStatus('paid')).toEqual({ key: 'billing.usdt.status.paid' })
    expect(dialogStatus('refunding')).toEqual({ text: 'refunding' })
    expect(['confirmed', 'expired', 'failed', 'refunding', 'pending'].map(dialogStatusColor)).toEqual(['green', 'red', 'red', 'orange', 'orange'])
    expect(qrScanHintKey('yungouos_alipay')).toBe('billing.rmb.scanAlipay')
    expect(qrScanHintKey('stripe')).toBe('billing.rmb.scanWechat')
  })

  it.each([
    ['RMB2026', 'RMB2026'], ['RMB202612150', 'RMB202612150'], ['RMB2026121500', 'RMB202612150…'], ['', '']
  ])('order number %s shows as %s', (value, text) => { expect(orderNoText(value)).toBe(text) })

  it.each([
    ['expired', false, '#bfbfbf'], ['refunded', false, '#8c8c8c'], ['pending', false, 'orange'],
    ['expired', true, ''], ['refunded', true, ''], ['failed', true, 'red'], ['confirmed', true, 'green']
  ])('the %s tag in the dark theme %s is coloured %j', (status, dark, color) => {
    expect(statusTag(status, dark)).toMatchObject({ color, key: expect.stringMatching(/^billing\.orders\.status/) })
  })

  it('has no tag for a status it does not know', () => {
    expect(statusTag('paid_twice', true)).toBe(null)
  })

  it('offers delete and refund by status, channel and product', () => {
    const order = (status, channel = 'yungouos_wxpay', product = 'credits') => ({ status, channel, product_type: product })
    expect(['pending', 'expired', 'failed', 'refunded', 'confirmed', 'refunding'].map((s) => canDelete(order(s))))
      .toEqual([true, true, true, true, false, false])
    expect(canRefund(order('confirmed'))).toBe(true)
    expect(canRefund(order('confirmed', 'mock'))).toBe(false)
    expect(canRefund(order('confirmed', 'yungouos_alipay', 'monthly'))).toBe(false)
    expect(canRefund(order('refunded'))).toBe(false)
    expect(channelText('yungouos_wxpay')).toBe('微信支付')
    expect(channelText('stripe')).toBe('stripe')
  })

  it('reads the list times, and keeps a text that is no date', () => {
    expect(formatOrderTime('')).toBe('-')
    expect(formatOrderTime('soon')).toBe('soon')
    expect(formatOrderTime('2026-01-02T03:04:05')).toMatch(/2026\/1\/2 03:04:05/)
  })

  // a text names a time only in a standard form; the platform would make a date of any text with a digit
  it.each([
    ['abc 5', 'abc 5', ''], ['2026-02-30T03:04:05', '2026-02-30T03:04:05', ''], [' 2026-01-02 03:04 ', /2026\/1\/2 03:04:00/, '2026/1/2'],
    ['2026-01-02', /2026\/1\/2 \d\d:00:00|2026\/1\/1 \d\d:00:00/, /^2026\/1\/[12]$/], ['1767322800', '1767322800', ''], [{}, '-', '']
  ])('an order time or expiry of %j shows %s and %s', (value, orderTime, date) => {
    expect(formatOrderTime(value)).toMatch(orderTime)
    expect(formatDate(value)).toMatch(date)
  })

  it.each([
    [{ code: 1 }, true, ''],
    [{ data: { code: 1 } }, true, ''],
    [{ code: 0, data: { code: 1 } }, true, ''],
    [{ code: 0, msg: 'credits_insufficient_for_refund' }, false, '当前积分不足（已使用），无法退款'],
    [{ code: 0, data: { msg: 'membership_refund_not_allowed' } }, false, '会员订单不支持退款'],
    [{ code: 0, msg: 'gateway_down' }, false, 'gateway_down'],
    [{ code: 0 }, false, '退款失败']
  ])('refund reply %j: accepted %s', (reply, accepted, text) => {
    expect(refundAccepted(reply)).toBe(accepted)
    if (!accepted) expect(refundRefusalText(reply)).toBe(text)
  })

  it('reads delete replies the same way', () => {
    expect(deleteAccepted({ code: 0, data: { code: 1 } })).toBe(true)
    expect(deleteRefusalText({ code: 0, data: { msg: 'busy' } })).toBe('busy')
    expect(deleteRefusalText({ code: 0 })).toBe('删除失败')
  })

  it('takes from the catalogue only what each field can show', () => {
    const catalog = mergeCatalog({ ...DEFAULT_CATALOG }, {
      rmb: { credits_unit_cny: 'abc', monthly_price_cny: '1999', credits_rate_label: 1e21, scanner_monthly_enabled: 'yes', scanner_monthly_days: {}, extra: [1],
        channels: [{ code: 'mock', label: 1e21 }, { code: 7 }, { label: 'no code' }] },
      plans: { monthly: { credits_once: 'abc', daily_ai_analysis: [], watchlist_limit: '30' } }
    })
    expect(catalog).toEqual({
      ...DEFAULT_CATALOG, monthly_price_cny: 1999, extra: [1], monthly_watchlist_limit: 30,
      channels: [{ code: 'mock', label: '1000000000000000000000' }, { code: 7, label: '7' }]
    })
  })

  it('writes presets beyond a double as "--", and unreadable amounts and balances as 0', () => {
    const huge = { ...DEFAULT_CATALOG, credits_unit_cny: 1e307, credits_unit_amount: 1e307 }
    expect(creditOptions(huge).map((o) => presetNumber(o.price))).toEqual(['1' + '0'.repeat(307), '2' + '0'.repeat(307), '5' + '0'.repeat(307), '1' + '0'.repeat(308), '--'])
    expect(selectedCreditCny(huge, 20)).toBe('--')
    expect([formatCny('abc'), formatCny({}), formatAmount('abc'), formatCredits([]), formatCredits('abc'), formatCredits(1e21)])
      .toEqual(['0', '0', ' ¥0.00', '0', '0', '1,000,000,000,000,000,000,000'])
  })

  it('reads an order page whose counts no pager can hold as none, and its orders\' fields by kind', () => {
    const page = readOrderPage({ items: [{ id: 1, out_trade_no: 1e21, status: {}, amount_cny: 'abc', credits_amount: '200' }], total: 1e21, page: 1e21 })
    expect(page).toEqual({ items: [{ id: 1, out_trade_no: '1000000000000000000000', status: '', amount_cny: null, credits_amount: 200 }], total: 0, page: 1 })
  })

  it.each([
    ['no choice yet: the first channel', '', ['wx', 'ali'], 'wx'],
    ['a choice still offered stays', 'ali', ['wx', 'ali'], 'ali'],
    ['a choice no longer offered: the first channel', 'card', ['wx', 'ali'], 'wx'],
    ['no channel at all', 'ali', [], ''],
    ['a code of another type is another channel', '7', [7, 'wx'], 7]
  ])('the channel the buttons show: %s', (name, choice, codes, expected) => {
    expect(channelChoice(choice, codes.map((code) => ({ code, label: String(code) })))).toBe(expected)
  })

  it.each(['constructor', 'toString', '__proto__'])('finds no tag or text for the status %s', (value) => {
    expect([statusTag(value), productTag(value), dialogStatus(value), channelText(value), refundRefusalText({ code: 0, msg: value })])
      .toEqual([null, null, { text: value }, value, value])
  })
})

describeListReads([
  ['billing', 'pay channels', { code: 'yungouos_wxpay', label: '微信支付' }, (l) => mergeCatalog(DEFAULT_CATALOG, { rmb: { channels: l } }).channels],
  ['billing', 'order list', { id: 9, status: 'pending' }, (l) => readOrderPage({ items: l, total: 1 }).items]
])

describe('number texts at every magnitude', () => {
  it.each([
    [formatCny(1e21), '1000000000000000000000'],
    [formatCny(29.9), '29.90'],
    [formatAmount(1e21), ' ¥1000000000000000000000.00'],
    [selectedCreditCny({ credits_unit_cny: 1e21 }, 2), '2000000000000000000000']
  ])('%s is %s', (text, expected) => {
    expect(text).toBe(expected)
  })
})
