// The broker-market policy "/api/policy/broker-market": which markets each broker serves.
import { ok } from '../lib/reply.js'

const crypto = { Crypto: ['spot', 'swap'] }
const cryptoSpot = { Crypto: ['spot'] }

export const sampleBrokerMarketPolicy = Object.freeze({
  broker_markets: {
    binance: crypto, okx: crypto, bybit: crypto, bitget: crypto, gate: crypto, mexc: crypto,
    kraken: cryptoSpot, coinbase: cryptoSpot, huobi: cryptoSpot, bingx: cryptoSpot,
    ibkr: { USStock: ['spot'] },
    mt5: { Forex: ['spot'] },
    alpaca: { USStock: ['spot'], Crypto: ['spot'] }
  },
  long_only_brokers: ['alpaca', 'ibkr']
})

export default {
  name: 'policy',
  routes: [
    { method: 'GET', path: '/api/policy/broker-market', handler: () => ok(structuredClone(sampleBrokerMarketPolicy)) }
  ]
}
