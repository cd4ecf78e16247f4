import { describe, it, expect } from 'vitest'
import { formatExchangeName, formatCredentialLabel, offeredCredentials, buildQuickTradeOrder, orderProblem, buildCloseRequest, refusalText } from './trading'
import { describeListReads } from '@test/listReadTable'

const choice = {
  credentialId: 7, symbol: 'BTC/USDT', side: 'buy', orderType: 'market', amount: 30.864, limitPrice: 65000,
  leverage: 20, tradeMode: 'swap', marginMode: 'isolated', tpPrice: null, slPrice: 60000, source: 'ai_radar'
}

describe('trading records', () => {
  it.each([[' OKX ', 'OKX'], ['GATE', 'Gate.io'], ['foo', 'FOO'], ['', '--'], [undefined, '--'], ['mt5', 'MetaTrader 5']])(
    'names the venue %j %s', (id, name) => expect(formatExchangeName(id)).toBe(name))

  it.each([
    [{ exchange_id: 'kraken', name: ' Main ', api_key_hint: 'ab12' }, '', 'Kraken · Main (ab12)'],
    [{ exchange_id: 'kraken', name: 'Main' }, '', 'Kraken · Main'],
    [{ exchange_id: 'kraken', api_key_hint: 'ab12' }, '', 'Kraken (ab12)'],
    [{ exchange_id: 'kraken' }, 'Untitled', 'Kraken · Untitled'],
    [{ exchange_id: 'kraken' }, '', 'Kraken'],
    [{ exchange_id: 'newex', name: 'Main' }, '', 'NEWEX · Main'],
    [null, 'Untitled', '']
  ])('labels %j', (credential, unnamed, label) => expect(formatCredentialLabel(credential, unnamed)).toBe(label))

  it('offers every account but the local brokers, from a list or from items', () => {
    const items = [{ id: 1, exchange_id: 'OKX' }, { id: 2, exchange_id: 'ibkr' }, { id: 3, name: 'MT5' }, { id: 4, exchange_id: 'mt5' }]
    expect(offeredCredentials({ code: 1, data: { items } }).map((c) => c.id)).toEqual([1])
    expect(offeredCredentials({ code: 1, data: items }).map((c) => c.id)).toEqual([1])
    expect(offeredCredentials({ code: 0, msg: 'no' })).toBe(null)
  })

  it('builds swap and spot orders', () => {
    expect(buildQuickTradeOrder(choice)).toEqual({
      credential_id: 7, symbol: 'BTC/USDT', side: 'buy', order_type: 'market', amount: 30.86, price: 0, leverage: 20,
      market_type: 'swap', margin_mode: 'isolated', tp_price: 0, sl_price: 60000, source: 'ai_radar'
    })
    const spot = buildQuickTradeOrder({ ...choice, tradeMode: 'spot', orderType: 'limit' })
    expect(spot).toMatchObject({ leverage: 1, market_type: 'spot', price: 65000 })
    expect(spot).not.toHaveProperty('margin_mode')
  })

  it.each([[0, true], [null, true], ['', true], [0.5, false]])('refuses a limit order priced %j: %s', (limitPrice, refused) => {
    expect(orderProblem(buildQuickTradeOrder({ ...choice, orderType: 'limit', limitPrice })) !== null).toBe(refused)
  })

  it.each([
    ['an emptied leverage', { leverage: null }, 'quickTrade.leverage', '1 – 125'],
    ['a leverage of 126', { leverage: 126 }, 'quickTrade.leverage', '1 – 125'],
    ['an emptied amount', { amount: '' }, 'quickTrade.amount', '≥ 0.01'],
    ['a negative stop-loss', { slPrice: -5 }, 'quickTrade.sl', '≥ 0']
  ])('refuses %s with the field and its range', (_, change, label, range) => {
    expect(orderProblem(buildQuickTradeOrder({ ...choice, ...change }))).toEqual({ label, range })
  })

  it('closes with size 0 and source manual, the whole spot holding always', () => {
    const base = { credentialId: 7, symbol: 'BTC/USDT', closeScope: 'system_tracked', side: 'LONG' }
    expect(buildCloseRequest({ ...base, tradeMode: 'swap' })).toEqual({
      credential_id: 7, symbol: 'BTC/USDT', market_type: 'swap', size: 0, close_scope: 'system_tracked', position_side: 'long', source: 'manual'
    })
    expect(buildCloseRequest({ ...base, tradeMode: 'spot' })).toMatchObject({ market_type: 'spot', close_scope: 'full' })
  })

  it('describes a refusal by its hint text, its message, or the failure itself', () => {
    const t = (key) => 'T:' + key
    const httpError = Object.assign(new Error('Request failed with status code 429'), { response: { status: 429, data: { code: 429, msg: 'slow', error_hint: 'quickTrade.errorHints.rateLimit' } } })
    expect(refusalText(httpError, t)).toBe('T:quickTrade.errorHints.rateLimit')
    expect(refusalText({ code: 0, msg: 'no margin' }, t)).toBe('no margin')
    expect(refusalText({ code: 0 }, t)).toBe('')
    expect(refusalText(new Error('Network Error'), t)).toBe('Network Error')
  })
})

describeListReads([
  ['quick trade', 'exchange accounts', { id: 12, exchange_id: 'binance' }, (l) => offeredCredentials({ code: 1, data: { items: l } })]
])
