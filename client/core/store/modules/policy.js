// The service's statement of which markets each broker or exchange serves. Cached for the web
// view's session, reloaded once at every start; the client draws no decision from it.
import { getBrokerMarketPolicy } from '@/core/api/policyApi'
import { readJsonRecord, writeJson, SESSION } from '@/core/utils/browserStorage'
import { isPlainRecord } from '@/core/utils/valueShape'
import { loadServiceRecordAction } from '../loadServiceRecord'

export const POLICY_CACHE_KEY = 'trelvoss.broker-market-policy.v1'

export function defaultBrokerMarketPolicy () {
  const cryptoBoth = () => ({ Crypto: ['spot', 'swap'] })
  const cryptoSpot = () => ({ Crypto: ['spot'] })
  return {
    broker_markets: {
      binance: cryptoBoth(),
      okx: cryptoBoth(),
      bybit: cryptoBoth(),
      bitget: cryptoBoth(),
      gate: cryptoBoth(),
      mexc: cryptoBoth(),
      kraken: cryptoSpot(),
      coinbase: cryptoSpot(),
      huobi: cryptoSpot(),
      bingx: cryptoSpot(),
      ibkr: { USStock: ['spot'] },
      mt5: { Forex: ['spot'] },
      alpaca: { USStock: ['spot'], Crypto: ['spot'] }
    },
    long_only_brokers: ['alpaca', 'ibkr'],
    bot_type_markets: {
      grid: ['Crypto', 'Forex'],
      martingale: ['Crypto'],
      dca: ['Crypto', 'Forex', 'USStock'],
      trend: ['Crypto', 'Forex', 'USStock']
    },
    live_market_categories: ['Crypto', 'Forex', 'USStock']
  }
}

const KEYED_MAPS = ['broker_markets', 'bot_type_markets']

function hasUsableShape (record) {
  if (!isPlainRecord(record)) return false
  for (const key of KEYED_MAPS) {
    if (record[key] !== undefined && record[key] !== null && !isPlainRecord(record[key])) return false
  }
  return true
}

export function readCachedPolicy () {
  const cached = readJsonRecord(SESSION, POLICY_CACHE_KEY)
  return cached && hasUsableShape(cached) ? cached : null
}

export function mergeBrokerMarketPolicy (data) {
  const defaults = defaultBrokerMarketPolicy()
  const merged = { ...defaults, ...data }
  for (const key of KEYED_MAPS) {
    merged[key] = { ...defaults[key], ...(isPlainRecord(data[key]) ? data[key] : {}) }
  }
  return merged
}

const policy = {
  state: () => ({ config: readCachedPolicy() || defaultBrokerMarketPolicy(), loaded: false, loading: false }),
  mutations: {
    SET_POLICY_LOADING (state, flag) {
      state.loading = !!flag
    },
    SET_POLICY_CONFIG (state, config) {
      state.config = config || defaultBrokerMarketPolicy()
      state.loaded = true
      writeJson(SESSION, POLICY_CACHE_KEY, state.config)
    }
  },
  actions: {
    LoadBrokerMarketPolicy: loadServiceRecordAction({
      name: 'LoadBrokerMarketPolicy',
      fetch: getBrokerMarketPolicy,
      merge: mergeBrokerMarketPolicy,
      loadingMutation: 'SET_POLICY_LOADING',
      recordMutation: 'SET_POLICY_CONFIG'
    })
  }
}

export default policy
