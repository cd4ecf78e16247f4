// @vitest-environment node
import { describe, it, expect, beforeAll, afterAll, beforeEach } from 'vitest'
import { startTestService } from '../lib/testService.js'

let svc
let token

const call = (p, { auth = true, ...options } = {}) => svc.call(p, { ...options, token: auth ? token : undefined })
const control = (p, body) => call('/__dev__' + p, { method: 'POST', body, auth: false })

describe('credentials, strategy and quick-trade areas', () => {
  beforeAll(async () => { svc = await startTestService() })
  afterAll(() => svc.service.close())
  beforeEach(async () => {
    await call('/__dev__/reset', { method: 'POST', auth: false })
    token = await svc.signIn()
  })

  it('stores a credential without its secrets and never sends them back', async () => {
    const secrets = { api_key: 'key-0123456789-wxyz', secret_key: 'secret-abcdef', passphrase: 'pass-phrase-1' }
    const created = await call('/api/credentials/create', { method: 'POST', body: { exchange_id: 'okx', name: ' Desk ', ...secrets } })
    expect(created.body.code).toBe(1)
    expect(created.body.data).toMatchObject({ exchange_id: 'okx', name: 'Desk', api_key_hint: 'wxyz' })
    const listed = await call('/api/credentials/list')
    const state = await call('/__dev__/credentials/state', { auth: false })
    for (const text of [JSON.stringify(created.body), JSON.stringify(listed.body), JSON.stringify(state.body)]) {
      for (const secret of Object.values(secrets)) expect(text).not.toContain(secret)
    }
    expect(listed.body.data.items.map((c) => c.exchange_id)).toEqual(['okx', 'ibkr', 'okx'])
    const missing = await call('/api/credentials/create', { method: 'POST', body: { exchange_id: 'okx', api_key: 'k', secret_key: 's' } })
    expect(missing.body).toMatchObject({ code: 0, msg: '缺少字段: passphrase' })
  })

  it('tests a connection from the form and refuses a bad key with a hint', async () => {
    const good = await call('/api/strategies/test-connection', { method: 'POST', body: { exchange_config: { exchange_id: 'binance', api_key: 'k1', secret_key: 's1' } } })
    expect(good.body.code).toBe(1)
    const bad = await call('/api/strategies/test-connection', { method: 'POST', body: { exchange_config: { exchange_id: 'binance', api_key: 'bad-1', secret_key: 's1' } } })
    expect(bad.body).toMatchObject({ code: 0, msg: 'API key rejected', data: { hint_cn: expect.any(String) } })
  })

  it('opens, shows and closes a position, keeping the balance and the recent trades', async () => {
    const id = (await call('/api/credentials/list')).body.data.items[0].id
    const q = `credential_id=${id}&symbol=${encodeURIComponent('BTC/USDT')}&market_type=swap`
    const order = await call('/api/quick-trade/place-order', {
      method: 'POST',
      body: { credential_id: id, symbol: 'BTC/USDT', side: 'sell', order_type: 'market', amount: 100, price: 0, leverage: 5, market_type: 'swap', margin_mode: 'cross', tp_price: 0, sl_price: 0, source: 'manual' }
    })
    expect(order.body.code).toBe(1)
    expect((await call('/api/quick-trade/balance?credential_id=' + id + '&market_type=swap')).body.data.swap.available).toBe('1214.56')
    const positions = (await call('/api/quick-trade/position?' + q)).body.data.positions
    expect(positions).toMatchObject([{ side: 'short', leverage: 5, entry_price: 65432.1 }])
    const wrongSide = await call('/api/quick-trade/close-position', { method: 'POST', body: { credential_id: id, symbol: 'BTC/USDT', market_type: 'swap', size: 0, close_scope: 'full', position_side: 'long', source: 'manual' } })
    expect(wrongSide.body).toMatchObject({ code: 0, error_hint: 'quickTrade.errorHints.positionConflict' })
    const closed = await call('/api/quick-trade/close-position', { method: 'POST', body: { credential_id: id, symbol: 'BTC/USDT', market_type: 'swap', size: 0, close_scope: 'full', position_side: 'short', source: 'manual' } })
    expect(closed.body.code).toBe(1)
    expect((await call('/api/quick-trade/position?' + q)).body.data.positions).toEqual([])
    expect((await call('/api/quick-trade/history?limit=5')).body.data.trades.map((t) => t.side)).toEqual(['buy', 'sell'])
  })

  it('answers scripted refusals, a balance error and hidden position reads', async () => {
    const id = (await call('/api/credentials/list')).body.data.items[0].id
    await control('/quickTrade/refuse', { action: 'place-order', msg: 'Too many', error_hint: 'quickTrade.errorHints.rateLimit', status: 429 })
    await control('/quickTrade/balance-error', { error: 'Bitget 40018 invalid ip', request_ip: '198.51.100.7' })
    await control('/quickTrade/pace', { hidden_reads: 2 })
    const body = { credential_id: id, symbol: 'ETH/USDT', side: 'buy', order_type: 'market', amount: 50, price: 0, leverage: 2, market_type: 'swap' }
    const refused = await call('/api/quick-trade/place-order', { method: 'POST', body })
    expect(refused.status).toBe(429)
    expect(refused.body).toMatchObject({ code: 429, msg: 'Too many', error_hint: 'quickTrade.errorHints.rateLimit' })
    expect((await call('/api/quick-trade/balance?credential_id=' + id + '&market_type=swap')).body.data).toMatchObject({ error: 'Bitget 40018 invalid ip', request_ip: '198.51.100.7' })
    expect((await call('/api/quick-trade/place-order', { method: 'POST', body })).body.code).toBe(1)
    const reads = []
    for (let i = 0; i < 3; i++) reads.push((await call(`/api/quick-trade/position?credential_id=${id}&symbol=ETH%2FUSDT&market_type=swap`)).body.data.positions.length)
    expect(reads).toEqual([0, 0, 1])
  })

  it('prices and searches crypto pairs and leaves the other markets to the workspace', async () => {
    expect((await call('/api/market/price?market=Crypto&symbol=ETH%2FUSDT')).body.data.price).toBe(3456.78)
    expect((await call('/api/market/symbols/search?market=Crypto&keyword=sol&limit=20')).body.data).toEqual([{ market: 'Crypto', symbol: 'SOL/USDT', name: 'Solana', exchange: '' }])
    expect((await call('/api/market/symbols/search?market=CNStock&keyword=600519&limit=20')).body.data[0].symbol).toBe('600519')
  })
})
