// Virtual positions and AI monitor tasks of the workspace. Positions carry the service's pnl and
// market value at a fixed sample price per symbol; a task's next run is its interval from now.
// An update replaces each part it sends (`config` whole, as the service stores it). A test
// scripts refusals under /__dev__/portfolio/.
import { json, ok, fail } from '../lib/reply.js'
import { withUser } from '../lib/sessions.js'

const PRICES = { '600519': 1720.5, '00700': 392.6, '000001': 11.05, '300750': 220.1, AG0: 7520, AU0: 560.2 }
const SIDES = ['long', 'short']
const KINDS = ['positions', 'monitors']

let users = new Map() // user id -> { positions, monitors, nextPosition, nextMonitor }
let refusals = [] // { kind, method, msg, times }

const round = (n, d = 2) => Math.round(n * 10 ** d) / 10 ** d

function utcText (ms) {
  return new Date(ms).toISOString().slice(0, 19).replace('T', ' ')
}

function stateOf (user) {
  let state = users.get(user.id)
  if (!state) {
    state = { positions: [], monitors: [], nextPosition: 1, nextMonitor: 1 }
    users.set(user.id, state)
  }
  return state
}

function priceOf (position) {
  return PRICES[position.symbol] !== undefined ? PRICES[position.symbol] : round(position.entry_price * 1.05, 4)
}

function withFigures (p) {
  const price = priceOf(p)
  const sign = p.side === 'short' ? -1 : 1
  return { ...p, current_price: price, pnl: round((price - p.entry_price) * p.quantity * sign), market_value: round(price * p.quantity) }
}

function scriptedRefusal (kind, method) {
  const i = refusals.findIndex((r) => r.kind === kind && (!r.method || r.method === method))
  if (i < 0) return null
  const r = refusals[i]
  if (r.times > 0 && --r.times === 0) refusals.splice(i, 1)
  return fail(r.msg)
}

function nextRun (ctx, monitor) {
  const minutes = Number(monitor.config && monitor.config.run_interval_minutes) || 240
  return monitor.is_active ? utcText(ctx.now() + minutes * 60000) : null
}

function readMonitorFields (b, into) {
  if (typeof b.name === 'string') into.name = b.name.trim()
  if (Array.isArray(b.position_ids)) into.position_ids = b.position_ids.map(Number).filter(Number.isFinite)
  if (b.config && typeof b.config === 'object') into.config = { ...b.config }
  if (b.notification_config && typeof b.notification_config === 'object') into.notification_config = { ...b.notification_config }
  if (b.is_active !== undefined) into.is_active = !!b.is_active
  return into
}

export default {
  name: 'portfolio',

  reset () {
    users = new Map()
    refusals = []
  },

  routes: [
    {
      method: 'GET',
      path: '/api/portfolio/positions',
      handler: withUser((req, ctx, user) => scriptedRefusal('positions', 'GET') || ok(stateOf(user).positions.map(withFigures)))
    },
    {
      method: 'POST',
      path: '/api/portfolio/positions',
      handler: withUser((req, ctx, user) => {
        const refused = scriptedRefusal('positions', 'POST')
        if (refused) return refused
        const b = req.fields
        const quantity = Number(b.quantity)
        const entry = Number(b.entry_price)
        if (!b.market || !b.symbol) return fail('缺少标的')
        if (!(quantity > 0) || !(entry > 0)) return fail('数量和买入单价必须大于 0')
        const state = stateOf(user)
        const position = {
          id: state.nextPosition++,
          market: String(b.market),
          symbol: String(b.symbol),
          name: String(b.name || b.symbol),
          side: SIDES.includes(b.side) ? b.side : 'long',
          quantity,
          entry_price: entry
        }
        state.positions.push(position)
        return ok(withFigures(position), '添加成功')
      })
    },
    {
      method: 'GET',
      path: '/api/portfolio/monitors',
      handler: withUser((req, ctx, user) => scriptedRefusal('monitors', 'GET') || ok(stateOf(user).monitors.map((m) => ({ ...m }))))
    },
    {
      method: 'POST',
      path: '/api/portfolio/monitors',
      handler: withUser((req, ctx, user) => {
        const refused = scriptedRefusal('monitors', 'POST')
        if (refused) return refused
        const b = req.fields
        if (!b.config || !b.config.symbol || !b.config.market) return fail('监控配置缺少标的')
        const state = stateOf(user)
        const monitor = readMonitorFields(b, {
          id: state.nextMonitor++, name: '', position_ids: [], monitor_type: 'ai', config: {}, notification_config: { channels: ['browser'] }, is_active: true
        })
        monitor.next_run_at = nextRun(ctx, monitor)
        state.monitors.push(monitor)
        return ok({ ...monitor }, '创建成功')
      })
    },
    {
      method: 'PUT',
      path: '/api/portfolio/monitors/:id',
      handler: withUser((req, ctx, user) => {
        const refused = scriptedRefusal('monitors', 'PUT')
        if (refused) return refused
        const monitor = stateOf(user).monitors.find((m) => String(m.id) === req.params.id)
        if (!monitor) return fail('监控任务不存在')
        readMonitorFields(req.fields, monitor)
        monitor.next_run_at = nextRun(ctx, monitor)
        return ok({ ...monitor }, '更新成功')
      })
    },
    {
      method: 'DELETE',
      path: '/api/portfolio/monitors/:id',
      handler: withUser((req, ctx, user) => {
        const refused = scriptedRefusal('monitors', 'DELETE')
        if (refused) return refused
        const state = stateOf(user)
        const before = state.monitors.length
        state.monitors = state.monitors.filter((m) => String(m.id) !== req.params.id)
        return state.monitors.length < before ? ok(null, '删除成功') : fail('监控任务不存在')
      })
    }
  ],

  // Test control: /__dev__/portfolio/...
  control: [
    {
      // { kind: "positions" | "monitors", method?, msg?, times? (default 1; 0: until reset) }
      method: 'POST',
      path: '/refuse',
      handler: (req) => {
        const b = req.fields
        if (!KINDS.includes(b.kind)) return json(400, { ok: false, error: 'kind: ' + KINDS.join(', ') })
        refusals.push({
          kind: b.kind,
          method: b.method ? String(b.method).toUpperCase() : null,
          msg: b.msg !== undefined ? String(b.msg) : '操作被拒绝',
          times: b.times === undefined ? 1 : Number(b.times)
        })
        return json(200, { ok: true })
      }
    },
    {
      method: 'GET',
      path: '/state',
      handler: () => json(200, { users: [...users.entries()].map(([id, s]) => ({ id, positions: s.positions.map(withFigures), monitors: s.monitors })) })
    }
  ]
}
