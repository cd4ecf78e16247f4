// Trading credentials: the user's stored exchange and broker accounts (list, create) and the
// service's outgoing addresses for an exchange's API whitelist. A create keeps no secret: the
// list shows the venue, the label and a hint of the key, and no reply carries a secret back.
import { json, ok, fail } from '../lib/reply.js'
import { withUser } from '../lib/sessions.js'
import { CRYPTO_EXCHANGES, EXCHANGE_IDS, accountsOf, addAccount, setAccounts, allAccounts, resetAccounts } from './_trading.js'

const DEFAULT_EGRESS = { ipv4: '203.0.113.10', ipv6: '2001:db8::10', ip: null }
let egress = { ...DEFAULT_EGRESS }

const present = (v) => typeof v === 'string' ? v.trim() !== '' : v !== undefined && v !== null

// What a venue kind needs before it can be stored; the reply names the first missing field.
export function missingCredentialField (fields) {
  const id = String(fields.exchange_id || '')
  if (!EXCHANGE_IDS.includes(id)) return 'exchange_id'
  let needed = []
  if (CRYPTO_EXCHANGES.includes(id) || id === 'alpaca') needed = ['api_key', 'secret_key']
  if (id === 'mt5') needed = ['mt5_server', 'mt5_login', 'mt5_password']
  if (['okx', 'bitget', 'kucoin'].includes(id)) needed.push('passphrase')
  return needed.find((f) => !present(fields[f])) || ''
}

export default {
  name: 'credentials',

  reset () {
    egress = { ...DEFAULT_EGRESS }
    resetAccounts()
  },

  routes: [
    {
      method: 'GET',
      path: '/api/credentials/list',
      handler: withUser((req, ctx, user) => ok({ items: accountsOf(user).map((a) => ({ ...a })) }))
    },
    {
      method: 'POST',
      path: '/api/credentials/create',
      handler: withUser((req, ctx, user) => {
        const missing = missingCredentialField(req.fields)
        if (missing) return fail('缺少字段: ' + missing)
        return ok({ ...addAccount(user, req.fields) }, '保存成功')
      })
    },
    {
      method: 'GET',
      path: '/api/credentials/egress-ip',
      handler: withUser(() => ok({ ...egress }))
    }
  ],

  // Test control: /__dev__/credentials/...
  control: [
    {
      // { items: [{ exchange_id, name?, api_key_hint?, market_type?, enable_demo_trading? }] }
      method: 'POST',
      path: '/accounts',
      handler: (req) => {
        setAccounts(req.fields.items)
        return json(200, { ok: true })
      }
    },
    {
      // { ipv4?, ipv6?, ip? } (null for none)
      method: 'POST',
      path: '/egress',
      handler: (req) => {
        for (const k of ['ipv4', 'ipv6', 'ip']) if (k in req.fields) egress[k] = req.fields[k]
        return json(200, { ok: true, egress })
      }
    },
    { method: 'GET', path: '/state', handler: () => json(200, { users: allAccounts() }) }
  ]
}
