// The billing page in the browser build against dev-service: a credits order paid by QR code
// (drawn in the page) and confirmed by the gateway, a membership paid through the simulated
// channel, a late "pending" read that arrives after the confirmation, and a refused refund.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite, waitFor, sleep } from './lib/harness.mjs'
import { launchAccountPage, control, messages, shot } from './lib/account.mjs'
import { buildSweep, serviceReply, scriptReplies, sweepFaults, pageFaults, pageHeight, tallerThanNormal } from './lib/oddSweep.mjs'
import { clickDialogButton, clickSettled, dialogClosed, settled } from './lib/pointer.mjs'

const ORDER = '/api/billing/rmb/order/'

const { dev, web, opened } = useBrowserSuite({ beforeEach: ({ dev }) => control(dev, 'billing', '/pace', { confirm_after_reads: null }) })
let browser
let page

async function openBilling (options = {}) {
  browser = await opened(launchAccountPage(dev, web, { hash: '#/billing', ready: '.market-page .buy-credits:not([disabled])', ...options }))
  page = browser.page
}

const balance = () => page.locator('.balance-credits').innerText()
const orderReads = async (id) => (await dev.control.requests({ path: ORDER + id, method: 'GET' })).length
// the dialog's own state, read from its component
const dialogState = () => page.evaluate(() => {
  const vm = document.querySelector('.market-page').__vue__.$refs.payDialog
  return { status: vm.currentOrder && vm.currentOrder.status, visible: vm.payModalVisible, polling: !!vm.pollTimer }
})

async function buyCredits (preset) {
  await page.locator('.credit-preset').nth(preset).click()
  await page.click('.buy-credits')
  await page.waitForSelector('.billing-pay-modal .pay-body', { state: 'visible' })
  const [created] = await dev.control.requests({ path: '/api/billing/rmb/create', method: 'POST' })
  return created
}

async function createdOrderId () {
  const state = await (await fetch(dev.origin + '/__dev__/billing/state')).json()
  const orders = state.users[0].orders
  return orders[orders.length - 1].id
}

describe('billing', { timeout: 420000 }, () => {
  it('buys credits by QR code: the code is drawn in the page, and the confirmation reloads, closes and stops reading', async () => {
    await openBilling()
    const before = Number((await balance()).replace(/,/g, ''))
    const created = await buyCredits(1)
    assert.deepEqual(created.body, { product_type: 'credits', channel: 'yungouos_wxpay', quantity: 2 })
    await page.waitForSelector('.billing-pay-modal .pay-qr-image', { state: 'visible' })
    assert.match(await page.locator('.pay-qr-image').getAttribute('src'), /^data:image\/png;base64,/)
    assert.match(await page.locator('.billing-pay-modal .pay-status').innerText(), /等待支付/)
    assert.match(await page.locator('.billing-pay-modal .pay-qr-hint').innerText(), /微信扫一扫/)
    await shot(page, 'billing-pay-qr')

    const id = await createdOrderId()
    await waitFor(async () => (await orderReads(id)) >= 1, { message: 'the first poll' })
    const plansBefore = (await dev.control.requests({ path: '/api/billing/plans' })).length
    await control(dev, 'billing', '/confirm', { id })
    await page.waitForSelector('.billing-pay-modal .pay-success', { state: 'visible', timeout: 8000 })
    await waitFor(async () => /支付成功，权益已到账/.test(await messages(page)), { message: 'the success message' })
    await waitFor(async () => Number((await balance()).replace(/,/g, '')) === before + 200, { message: 'the new balance' })
    assert.ok((await dev.control.requests({ path: '/api/billing/plans' })).length > plansBefore)
    await page.waitForSelector('.billing-pay-modal .pay-body', { state: 'hidden', timeout: 5000 })
    const reads = await orderReads(id)
    await sleep(4000)
    assert.equal(await orderReads(id), reads)
  })

  it('buys the membership through the simulated channel', async () => {
    await openBilling()
    await page.locator('.membership-product .pay-channels .ant-radio-button-wrapper', { hasText: '模拟支付' }).click()
    await page.click('.buy-membership')
    await page.waitForSelector('.billing-pay-modal .mock-confirm', { state: 'visible' })
    const [created] = await dev.control.requests({ path: '/api/billing/rmb/create', method: 'POST' })
    assert.deepEqual(created.body, { product_type: 'monthly', channel: 'mock' })
    await clickSettled(page.locator('.billing-pay-modal .mock-confirm'))
    await page.waitForSelector('.billing-pay-modal .pay-success', { state: 'visible' })
    await page.waitForSelector('.balance-card .vip-tag', { state: 'visible' })
    assert.match(await page.locator('.balance-card').innerText(), /到期时间: \d{4}\/\d{1,2}\/\d{1,2}/)
    await page.waitForSelector('.billing-pay-modal .pay-body', { state: 'hidden', timeout: 5000 })
  })

  it('keeps the confirmation when an older read answers "pending" after it', async () => {
    await openBilling()
    await buyCredits(0)
    const id = await createdOrderId()
    const order = (await (await fetch(dev.origin + '/__dev__/billing/state')).json()).users[0].orders.find((o) => o.id === id)
    // the first poll's reply comes late, after the second poll has seen the payment
    await dev.control.nextReply({ path: ORDER + id, method: 'GET', delay_ms: 4000, body: { code: 1, msg: 'success', data: { ...order, status: 'pending' } } })
    await control(dev, 'billing', '/pace', { confirm_after_reads: 1 })
    await page.waitForSelector('.billing-pay-modal .pay-success', { state: 'visible', timeout: 10000 })
    await waitFor(async () => (await orderReads(id)) >= 2, { message: 'both reads' })
    await sleep(4500)
    assert.equal((await dialogState()).status, 'confirmed')
    assert.equal((await dialogState()).polling, false)
    assert.equal(await orderReads(id), 2)
  })

  it('shows the refusal text of a refund for credits already spent', async () => {
    await control(dev, 'billing', '/orders', { product_type: 'credits', channel: 'yungouos_wxpay', status: 'confirmed', credits_amount: 100000, out_trade_no: 'RMB20261215SPENT0001' })
    await openBilling()
    await page.click('.market-tabs .ant-tabs-tab:nth-child(2)')
    const row = page.locator('.orders-table .ant-table-row', { hasText: 'RMB20261215S…' })
    await row.waitFor({ state: 'visible' })
    await clickSettled(row.locator('.order-refund'))
    await clickDialogButton(page, '.ant-popover:not(.ant-popover-hidden)', '确定')
    await waitFor(async () => /当前积分不足（已使用），无法退款/.test(await messages(page)), { message: 'the refusal text' })
    assert.match(await row.innerText(), /已支付/)
    await shot(page, 'billing-orders-refused')
  })

  it('shows no raw value on its products, payment dialog and order list with odd values in every field of its replies', async () => {
    const { token } = await dev.control.signInDemo()
    const created = await serviceReply(dev, '/api/billing/rmb/create', { token, method: 'POST', body: { product_type: 'credits', channel: 'yungouos_wxpay', quantity: 2 } })
    const sample = {
      'GET /api/billing/plans': await serviceReply(dev, '/api/billing/plans', { token }),
      'POST /api/billing/rmb/create': created,
      ['GET ' + ORDER + created.data.id]: await serviceReply(dev, ORDER + created.data.id, { token }),
      'GET /api/billing/rmb/orders': await serviceReply(dev, '/api/billing/rmb/orders?page=1&page_size=20', { token })
    }
    assert.ok(sample['GET /api/billing/rmb/orders'].data.items.length > 0)
    // the heights of the products and the order list with the service's own replies
    await dev.control.reset()
    await openBilling({ width: 900 })
    const normal = { products: await pageHeight(page) }
    await page.click('.market-tabs .ant-tabs-tab:nth-child(2)')
    await page.waitForSelector('.orders-table .ant-table-row', { state: 'visible' })
    await settled(page.locator('.orders-table'), { onTop: false })
    normal.orders = await pageHeight(page)
    await browser.close()
    // a price of 22 digits, one of 308 (1e307) and a long unbroken text stay within the window, the
    // long text's page near its normal height
    const { faults, look } = sweepFaults()
    for (const [label, replies] of buildSweep(sample, { keep: ['code', 'id', 'status', 'pay_mode', 'product_type'] })) {
      await dev.control.reset()
      await scriptReplies(dev, replies)
      await openBilling({ width: 900 })
      await look(page, label, 'the products')
      if (label === 'long text') faults.push(...await tallerThanNormal(page, normal.products, `${label}, the products`))
      await page.click('.buy-credits')
      await page.waitForSelector('.billing-pay-modal .pay-body', { state: 'visible' })
      await waitFor(async () => (await orderReads(created.data.id)) >= 1, { message: 'the first poll' })
      await look(page, label, 'the payment dialog')
      if (label === '1e21' || label === 'long text') await shot(page, `billing-odd-${label.replace(/\s+/g, '-')}-dialog`)
      await clickSettled(page.locator('.billing-pay-modal .close-pay'))
      await dialogClosed(page, '.billing-pay-modal')
      await page.click('.market-tabs .ant-tabs-tab:nth-child(2)')
      await page.waitForSelector('.orders-table .ant-table-row', { state: 'visible' })
      // the tabs slid into place
      await settled(page.locator('.orders-table'), { onTop: false })
      await look(page, label, 'the order list')
      if (label === 'long text') faults.push(...await tallerThanNormal(page, normal.orders, `${label}, the order list`))
      if (label === '1e21' || label === 'long text') await shot(page, `billing-odd-${label.replace(/\s+/g, '-')}-orders`)
      faults.push(...pageFaults(browser).map((line) => `${label} | ${line}`))
      await browser.close()
    }
    assert.deepEqual(faults, [])
  })
})
