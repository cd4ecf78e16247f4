// The quick-trade panel drawn from replies whose every number and text field holds an odd value:
// pairs, accounts, balance, order form, positions, recent trades, refusals and the exchange-account
// dialog show no raw value, and nothing throws.
import { describe, it, expect } from 'vitest'
import { oddReplySet, serveReplies, sweepStore, mountAsClient, pageSteps, sweepFrame, pageConsole } from '@test/replySweep'
import QuickTradePanel from './QuickTradePanel.vue'
import ExchangeAccountModal from './parts/ExchangeAccountModal.vue'

const ok = (data) => ({ code: 1, msg: 'success', data })
const USER = { id: 7, username: 'demo', email: 'demo@orvanti.local' }

const SAMPLE = {
  credentials: ok({ items: [{ id: 101, exchange_id: 'okx', name: 'Main', api_key_hint: 'ab12', market_type: 'swap', enable_demo_trading: true }] }),
  user: ok(USER),
  watchlist: ok([{ market: 'Crypto', symbol: 'BTC/USDT', name: 'Bitcoin' }]),
  search: ok({ items: [{ market: 'Crypto', symbol: 'ETH/USDT', name: 'Ethereum' }] }),
  price: ok({ price: 65432.1 }),
  balance: ok({ swap: { available: 1234.56 }, spot: { available: 200 }, error: 'balance read failed', error_hint_key: 'quickTrade.errorHint', request_ip: '203.0.113.5' }),
  position: ok({ positions: [{ side: 'long', size: 0.5, entry_price: 64000, mark_price: 65432.1, leverage: 5, unrealized_pnl: 716.05 }] }),
  history: ok({ trades: [{ id: 1, side: 'buy', symbol: 'BTC/USDT', amount: 100, status: 'filled', created_at: '2026-12-14T09:00:00Z' }] }),
  egress: ok({ ipv4: '203.0.113.10', ipv6: '2001:db8::1' }),
  tested: { code: 0, msg: '连接失败', data: { hint_cn: '请检查 API 权限' } },
  refusal: { code: 0, msg: '下单失败', error_hint: 'quickTrade.errorInsufficient', data: { reason: 'insufficient' } }
}

function routesOf (r) {
  return [
    ['get', '/api/credentials/list', r.credentials],
    ['get', '/api/auth/info', r.user],
    ['get', '/api/market/watchlist/get', r.watchlist],
    ['get', '/api/market/symbols/search', r.search],
    ['get', '/api/market/price', r.price],
    ['get', '/api/quick-trade/balance', r.balance],
    ['get', '/api/quick-trade/position', r.position],
    ['get', '/api/quick-trade/history', r.history],
    ['get', '/api/credentials/egress-ip', r.egress],
    ['post', '/api/strategies/test-connection', r.tested],
    ['post', '/api/credentials/create', r.refusal],
    ['post', '/api/quick-trade/place-order', r.refusal],
    ['post', '/api/quick-trade/close-position', r.refusal]
  ]
}

let served
sweepFrame()

// Opens the panel on BTC/USDT and goes through it as a user would, reading the page after each step.
// The panel opens as a radar card opens it, preset to the card's price, which is odd too.
async function walkPanel (replies, { user = USER } = {}) {
  served = serveReplies(routesOf(replies))
  const cardPrice = replies.price.data && replies.price.data.price
  const propsData = { visible: true, symbol: 'BTC/USDT', presetSide: 'buy', presetPrice: typeof cardPrice === 'number' ? cardPrice : 0, source: 'ai_radar' }
  const wrapper = mountAsClient(QuickTradePanel, { store: sweepStore({ user }), propsData })
  const { reached, found, look, click } = pageSteps(wrapper)
  await look('opened')
  await click('.qt-symbol-select .ant-select-selection', 'pair options')
  const search = document.querySelector('.qt-symbol-select input')
  if (search) {
    search.value = 'ETH'
    search.dispatchEvent(new Event('input'))
    await look('pair search', 400)
  }
  await click('.qt-account-select .ant-select-selection', 'account options')
  await click('.qt-order-type .ant-radio-button-wrapper:last-child input', 'limit order')
  await click('.qt-pct', 'percent')
  await click('.qt-history-head', 'recent trades')
  await click('.qt-submit', 'order refused')
  await click('.qt-close-position', 'close refused')
  await click('.qt-mode-spot', 'spot mode')
  await look('polled', 10000)

  if (await click('.qt-add-account-link', 'exchange dialog')) {
    const modal = wrapper.findComponent(ExchangeAccountModal).vm
    modal.form.setFieldsValue({ exchange_id: 'okx' })
    modal.handleExchangeTypeChange('okx')
    await look('exchange chosen')
    modal.form.setFieldsValue({ name: 'Desk', api_key: 'key-123', secret_key: 'secret-456', passphrase: 'pass-789' })
    await click('.test-connection', 'connection refused')
    await click('.profile-exchange-modal .ant-modal-footer .ant-btn-primary', 'save refused')
  }
  return { reached, found }
}

const ALL_STEPS = ['opened', 'pair options', 'pair search', 'account options', 'limit order', 'percent', 'recent trades',
  'order refused', 'close refused', 'spot mode', 'polled', 'exchange dialog', 'exchange chosen', 'connection refused', 'save refused']

describe('quick trade with odd replies', () => {
  // what makes a row a row stays: the envelope's code, an account's id, a position's side, a trade's
  // id, a suggestion's pair and market
  it.each(oddReplySet(SAMPLE, { keep: ['code', 'id', 'side', 'symbol', 'market'] }))('%s in every field of every reply: the panel shows no raw value', async (_, replies) => {
    const { reached, found } = await walkPanel(replies)
    expect(served.unmatched).toEqual([])
    expect(reached).toEqual(expect.arrayContaining(ALL_STEPS))
    expect({ found, errors: pageConsole.errors, warnings: pageConsole.warnings }).toEqual({ found: [], errors: [], warnings: [] })
  })

  // nothing kept, and no user known: the user read answers odd too
  it.each(oddReplySet(SAMPLE))('%s in every field, the envelope\'s too: no refusal shows a raw value', async (_, replies) => {
    const { found } = await walkPanel(replies, { user: { email: 'demo@orvanti.local' } })
    expect({ found, errors: pageConsole.errors, warnings: pageConsole.warnings }).toEqual({ found: [], errors: [], warnings: [] })
  })
})
