// Quick trade in the browser build against dev-service: adding an exchange account in the
// panel (with a failed and a good connection test), placing and closing a position, a refused
// order's hint, emptied number fields, the no-account state, the reads after an order and the
// refresh that ends with the panel (on the page's fake clock), and the panel in the light and
// dark themes.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite, waitFor } from './lib/harness.mjs'
import { pick, shot } from './lib/workspace.mjs'
import { clickDialogButton, clickSettled } from './lib/pointer.mjs'
import { openQuickTrade, tradingControl, requestsOf, balanceShown, PAIR, DRAWER, ACCOUNT_DIALOG } from './lib/quickTrade.mjs'

const POSITION = '/api/quick-trade/position'
const PLACE = '/api/quick-trade/place-order'
const PRICE = '/api/market/price'
const HISTORY = '/api/quick-trade/history'

const { dev, web, opened } = useBrowserSuite()
let browser
let page

async function open (options) {
  browser = await opened(openQuickTrade(dev, web, options))
  page = browser.page
}

const drawer = (selector, options) => page.locator(`${DRAWER} ${selector}`, options)
const dialog = (selector) => page.locator(`${ACCOUNT_DIALOG} ${selector}`)

async function pickVenue (name) {
  await pick(page, `${ACCOUNT_DIALOG} .exchange-select`, { hasText: new RegExp('^' + name + '$') }, '.profile-exchange-select-dropdown')
}

// The page's own clock, stopped just ahead of now: from here only runFor moves it.
async function pauseClock () {
  const now = await page.evaluate(() => Date.now())
  await page.clock.pauseAt(now + 500)
}

describe('quick trade', { timeout: 420000 }, () => {
  it('adds an account in the panel, then places and closes a position on it', async () => {
    await tradingControl(dev, '/credentials/accounts', { items: [] })
    await open()
    await clickSettled(drawer('.qt-add-account-button'))
    await page.waitForSelector(`${ACCOUNT_DIALOG} .exchange-select`, { state: 'visible' })
    await pickVenue('OKX')
    await waitFor(async () => (await dialog('.whitelist-v4 .whitelist-address').innerText()) === '203.0.113.10', { message: 'the IPv4 address' })
    await dialog('.field-api-key input').fill('bad-key-0001')
    await dialog('.field-secret-key input').fill('secret-0001')
    await dialog('.field-passphrase input').fill('pass-0001')
    await clickSettled(dialog('.test-connection'))
    await waitFor(async () => (await dialog('.test-result').count()) > 0, { message: 'the test result' })
    assert.equal(await dialog('.test-result-text').innerText(), '连接失败: API key rejected 请确认密钥未过期且已开启交易权限')

    await dialog('.field-api-key input').fill('good-key-0001')
    await dialog('input.field-name').fill('  Desk  ')
    await clickDialogButton(page, ACCOUNT_DIALOG, '保存', { closes: true })
    const [created] = await requestsOf(dev, '/api/credentials/create', 'POST')
    assert.deepEqual(created.body, { exchange_id: 'okx', name: 'Desk', api_key: 'good-key-0001', secret_key: 'secret-0001', passphrase: 'pass-0001' })
    await waitFor(async () => (await drawer('.qt-account-select .ant-select-selection-selected-value').innerText().catch(() => '')).startsWith('OKX · Desk (0001)'), { message: 'the new account chosen' })
    await balanceShown(page)
    assert.equal(await drawer('.qt-balance-swap .qt-balance-amount').innerText(), '1,234.56 USDT')
    assert.equal(await drawer('.qt-last-price').innerText(), '65,432')

    await clickSettled(drawer('.qt-short'))
    await clickSettled(drawer('.qt-pct', { hasText: /^\s*10%\s*$/ }))
    await clickSettled(drawer('.qt-submit'))
    await waitFor(async () => (await drawer('.qt-position').count()) === 1, { message: 'the new position' })
    const [order] = await requestsOf(dev, PLACE, 'POST')
    assert.deepEqual(order.body, {
      credential_id: 101, symbol: PAIR, side: 'sell', order_type: 'market', amount: 123.45, price: 0,
      leverage: 5, market_type: 'swap', margin_mode: 'cross', tp_price: 0, sl_price: 0, source: 'ai_analysis'
    })
    assert.match(await drawer('.qt-position-side').innerText(), /做空/)
    await shot(page, 'quick-trade-light')

    await clickSettled(drawer('.qt-close-position'))
    await waitFor(async () => (await drawer('.qt-no-position').count()) === 1, { message: 'the position gone' })
    const [close] = await requestsOf(dev, '/api/quick-trade/close-position', 'POST')
    assert.deepEqual(close.body, { credential_id: order.body.credential_id, symbol: PAIR, market_type: 'swap', size: 0, close_scope: 'full', position_side: 'short', source: 'manual' })
    await clickSettled(drawer('.qt-history-head'))
    assert.deepEqual(await drawer('.qt-trade .qt-row:first-child .ant-tag').allInnerTexts(), ['LONG', 'SHORT'])
  })

  it('shows the hint of a refused order in the order-failed notification', async () => {
    await tradingControl(dev, '/quickTrade/refuse', { action: 'place-order', status: 429, msg: 'Too Many Requests', error_hint: 'quickTrade.errorHints.rateLimit' })
    await open()
    await balanceShown(page)
    await clickSettled(drawer('.qt-submit'))
    const note = page.locator('.ant-notification-notice')
    await note.waitFor({ state: 'visible' })
    assert.equal(await note.locator('.ant-notification-notice-message').innerText(), '下单失败')
    assert.equal(await note.locator('.ant-notification-notice-description').innerText(), '请求过于频繁，请稍后再试')
  })

  it('refuses a limit order without a price and sends nothing', async () => {
    await open()
    await balanceShown(page)
    await clickSettled(drawer('.qt-order-type .ant-radio-button-wrapper', { hasText: '限价' }))
    const field = drawer('.qt-limit-price input')
    await field.fill('')
    await field.blur()
    await clickSettled(drawer('.qt-submit'))
    await page.locator('.ant-message-warning').waitFor({ state: 'visible' })
    assert.equal((await requestsOf(dev, PLACE, 'POST')).length, 0)
  })

  it('sends the last leverage and amount in range when their fields are emptied', async () => {
    await open()
    await balanceShown(page)
    const leverage = drawer('.qt-leverage-input input')
    await leverage.fill('20')
    await leverage.fill('')
    await drawer('.qt-amount input').fill('')
    await clickSettled(drawer('.qt-submit'))
    await waitFor(async () => (await requestsOf(dev, PLACE, 'POST')).length === 1, { message: 'the order' })
    const [order] = await requestsOf(dev, PLACE, 'POST')
    assert.deepEqual([order.body.leverage, order.body.amount, order.body.margin_mode], [20, 100, 'cross'])
    assert.equal(await leverage.inputValue(), '20x')
    assert.equal(await drawer('.qt-amount input').inputValue(), '100.00')
  })

  it('offers no account when only IBKR and MetaTrader 5 are stored', async () => {
    await tradingControl(dev, '/credentials/accounts', { items: [{ exchange_id: 'ibkr', name: 'Paper' }, { exchange_id: 'mt5', name: 'FX' }] })
    await open()
    await drawer('.qt-add-account-button').waitFor({ state: 'visible' })
    assert.equal(await drawer('.qt-add-account-link').count(), 1)
    assert.equal(await drawer('.qt-balance').count(), 0)
    await clickSettled(drawer('.qt-account-select .ant-select-selection'))
    const empty = page.locator('.qt-dropdown:not(.ant-select-dropdown-hidden)')
    await empty.waitFor({ state: 'visible' })
    assert.match(await empty.innerText(), /暂无加密交易所账户/)
  })

  it('reads a position that shows up on the third read at 0, 2 and 4 s, and no more', async () => {
    await tradingControl(dev, '/quickTrade/pace', { hidden_reads: 2 })
    await open({ fakeClock: true })
    await balanceShown(page)
    // the panel arms its refresh once its opening reads are out, the recent trades last
    await waitFor(async () => (await requestsOf(dev, HISTORY, 'GET')).length > 0, { message: 'the opening reads' })
    await pauseClock()
    const [{ seq: before }] = (await dev.control.requests()).slice(-1)
    await clickSettled(drawer('.qt-submit'))
    const reads = () => requestsOf(dev, POSITION, 'GET', before)
    await waitFor(async () => (await reads()).length === 1, { message: 'the first read' })
    await page.clock.runFor(1990)
    assert.equal((await reads()).length, 1)
    await page.clock.runFor(10)
    await waitFor(async () => (await reads()).length === 2, { message: 'the second read' })
    await page.clock.runFor(2000)
    await waitFor(async () => (await reads()).length === 3, { message: 'the third read' })
    await waitFor(async () => (await drawer('.qt-position').count()) === 1, { message: 'the position shown' })
    await page.clock.runFor(2500)
    assert.equal((await reads()).length, 3)
  })

  it('refreshes every 10 s while shown and stops once the panel is closed', async () => {
    await open({ fakeClock: true })
    await balanceShown(page)
    await waitFor(async () => (await requestsOf(dev, HISTORY, 'GET')).length > 0, { message: 'the opening reads' })
    await pauseClock()
    const [{ seq: before }] = (await dev.control.requests()).slice(-1)
    await page.clock.runFor(10000)
    await waitFor(async () => (await requestsOf(dev, PRICE, 'GET', before)).length === 1, { message: 'the refresh' })
    await clickSettled(page.locator(`${DRAWER} .qt-close`))
    await page.clock.runFor(1000)
    const [{ seq: closed }] = (await dev.control.requests()).slice(-1)
    await page.clock.runFor(30000)
    await page.waitForTimeout(300)
    assert.equal((await requestsOf(dev, PRICE, 'GET', closed)).length, 0)
    assert.equal((await requestsOf(dev, POSITION, 'GET', closed)).length, 0)
  })

  it('follows the dark theme, with its account dialog and a balance error', async () => {
    await tradingControl(dev, '/quickTrade/balance-error', { error: 'bitget error 40018: Invalid IP', request_ip: '198.51.100.7' })
    await open({ theme: 'dark' })
    await balanceShown(page)
    assert.match(await drawer('.qt-balance-error').innerText(), /198\.51\.100\.7/)
    const bg = await page.$eval(`${DRAWER} .qt-panel`, (el) => getComputedStyle(el).backgroundColor)
    assert.equal(bg, 'rgb(20, 20, 20)')
    await shot(page, 'quick-trade-dark')
    await clickSettled(drawer('.qt-add-account-link'))
    await page.waitForSelector(`${ACCOUNT_DIALOG}.profile-exchange-modal--dark .exchange-select`, { state: 'visible' })
    await pickVenue('Bitget')
    await dialog('.field-api-key input').waitFor({ state: 'visible' })
    await shot(page, 'quick-trade-account-dark')
  })
})
