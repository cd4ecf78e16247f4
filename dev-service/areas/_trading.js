// State shared by the credentials and quick-trade areas: each user's stored trading accounts.
// An account keeps only what the client may see again (venue, label, a four-character hint of
// the key); the key, secret, passphrase and passwords of a create request are never kept.

export const CRYPTO_EXCHANGES = ['binance', 'okx', 'bitget', 'bybit', 'coinbaseexchange', 'kraken', 'kucoin', 'gate',
  'bitfinex', 'deepcoin', 'htx']
export const EXCHANGE_IDS = [...CRYPTO_EXCHANGES, 'alpaca', 'ibkr', 'mt5']

// The demo user's accounts after a reset: one crypto account and one broker the panel hides.
const SAMPLE_ACCOUNTS = [
  { exchange_id: 'okx', name: 'Main', api_key_hint: 'ab12', market_type: 'swap', enable_demo_trading: false },
  { exchange_id: 'ibkr', name: 'Paper', api_key_hint: '', market_type: '', enable_demo_trading: true }
]

let byUser = new Map() // user id -> { items, nextId }
let seedItems = SAMPLE_ACCOUNTS

export function resetAccounts () {
  byUser = new Map()
  seedItems = SAMPLE_ACCOUNTS
}

function publicAccount (fields, id) {
  return {
    id,
    exchange_id: String(fields.exchange_id || '').toLowerCase(),
    name: String(fields.name || ''),
    api_key_hint: String(fields.api_key_hint || ''),
    market_type: String(fields.market_type || ''),
    enable_demo_trading: !!fields.enable_demo_trading
  }
}

function stateOf (user) {
  let state = byUser.get(user.id)
  if (!state) {
    state = { items: [], nextId: 101 }
    for (const item of seedItems) state.items.push(publicAccount(item, state.nextId++))
    byUser.set(user.id, state)
  }
  return state
}

export function accountsOf (user) {
  return stateOf(user).items
}

export function findAccount (user, id) {
  return accountsOf(user).find((a) => String(a.id) === String(id)) || null
}

// Adds an account from a create request; only the public fields are derived from it.
export function addAccount (user, fields) {
  const state = stateOf(user)
  const key = typeof fields.api_key === 'string' ? fields.api_key.trim() : ''
  const account = publicAccount({
    exchange_id: fields.exchange_id,
    name: typeof fields.name === 'string' ? fields.name.trim() : '',
    api_key_hint: key.length >= 8 ? key.slice(-4) : '',
    market_type: CRYPTO_EXCHANGES.includes(String(fields.exchange_id)) ? 'swap' : '',
    enable_demo_trading: fields.exchange_id === 'ibkr' || fields.exchange_id === 'mt5'
  }, state.nextId++)
  state.items.push(account)
  return account
}

// Replaces the accounts of every user, present and future (test control).
export function setAccounts (items) {
  seedItems = Array.isArray(items) ? items : []
  for (const state of byUser.values()) {
    state.items = []
    for (const item of seedItems) state.items.push(publicAccount(item, state.nextId++))
  }
}

export function allAccounts () {
  return [...byUser.entries()].map(([id, s]) => ({ id, items: s.items }))
}
