// The notification centre: the signed-in user's strategy notifications (one of every kind, two
// HTML reports among them), the unread count, marking read and clearing. Times are fixed offsets
// from the moment the user's list is first read, so relative times look alive and stay
// deterministic. A test adds notifications under /__dev__/notifications/.
import { json, ok, fail } from '../lib/reply.js'
import { withUser } from '../lib/sessions.js'

const MINUTE = 60
const HOUR = 60 * MINUTE
const DAY = 24 * HOUR

const REPORT_STYLE = '<style>.tv-report{font-family:sans-serif;padding:20px;color:#1f2937}.tv-report h1{font-size:20px;margin:0 0 8px}.tv-report table{border-collapse:collapse;width:100%}.tv-report td,.tv-report th{border:1px solid #e5e7eb;padding:6px 10px;text-align:left}.tv-report .up{color:#e54545}.tv-report .down{color:#00a870}</style>'

const REPORT = REPORT_STYLE + '<div class="tv-report"><h1>每日持仓报告 · 2026-01-19</h1>' +
  '<p>AI 监控任务已完成今日收盘分析，以下为持仓概览。</p>' +
  '<table><tr><th>代码</th><th>名称</th><th>涨跌</th><th>AI 决策</th></tr>' +
  '<tr><td>600519</td><td>贵州茅台</td><td class="up">+1.82%</td><td>HOLD</td></tr>' +
  '<tr><td>300750</td><td>宁德时代</td><td class="down">-0.64%</td><td>BUY</td></tr></table>' +
  '<p style="margin-top:12px;color:#6b7280">报告由 AI 自动生成，仅供参考。</p></div>'

// A report that tries to reach beyond itself: the client must drop the script and the handler and
// keep its page-wide style rule confined to the report.
const UNRULY_REPORT = '<style>body{background:#fffbe6}.tv-report p{font-weight:bold}</style><div class="tv-report">' +
  '<h1>策略周报</h1><p>本周策略收益 +2.4%。</p><img src="x.png" onerror="window.__noticeInjected=1">' +
  '<script>window.__noticeInjected=1</script><a href="javascript:window.__noticeInjected=1">详情</a></div>'

function sampleNotifications () {
  return [
    { id: 9, title: 'AI监控：宁德时代 建议买入', signal_type: 'ai_monitor', age: 3 * MINUTE, is_read: 0,
      message: '# 监控结论\n- 决策：**BUY**\n- 技术评分 *72*，资金持续流入。\n请结合自身仓位决策。',
      payload_json: JSON.stringify({ monitor_id: 12, final_decision: 'BUY', confidence: 82, reasoning: '放量突破 60 日均线，北向资金连续三日净流入。' }) },
    { id: 8, title: '价格提醒：贵州茅台 突破 1700', signal_type: 'price_alert', age: 42 * MINUTE, is_read: 0,
      message: '贵州茅台 (600519) 最新价 1702.50，已突破提醒价 1700.00。',
      payload_json: JSON.stringify({ symbol: '600519', price: 1702.5, trigger_price: 1700 }) },
    { id: 7, title: '交易信号：沪银主连', signal_type: 'signal', age: 3 * HOUR, is_read: 0,
      message: '沪银主连 (AG0) 出现做多信号，建议关注 7400 一线支撑。',
      payload_json: JSON.stringify({ symbol: 'AG0', action: 'OPEN_LONG', quantity: 2 }) },
    { id: 6, title: '买入信号：招商银行', signal_type: 'buy', age: 5 * HOUR, is_read: 1,
      message: '收盘扫描选出招商银行 (600036)，技术评分 68，AI 信心 84。',
      payload_json: JSON.stringify({ symbol: '600036' }) },
    { id: 5, title: '卖出信号：比亚迪', signal_type: 'sell', age: 1 * DAY + 2 * HOUR, is_read: 0,
      message: '比亚迪 (002594) 跌破 20 日均线，模型建议减仓。', payload_json: '' },
    { id: 4, title: '持有建议：中国平安', signal_type: 'hold', age: 2 * DAY, is_read: 1,
      message: '中国平安 (601318) 维持震荡，建议继续持有观察。', payload_json: null },
    { id: 3, title: '交易执行：腾讯控股 买入 100 股', signal_type: 'trade', age: 3 * DAY, is_read: 1,
      message: '模拟账户已按 386.40 买入腾讯控股 (00700) 100 股。',
      payload_json: JSON.stringify({ symbol: '00700', action: 'BUY', quantity: 100 }) },
    { id: 2, title: '每日持仓报告', signal_type: 'ai_monitor', age: 4 * DAY, is_read: 0,
      message: REPORT, payload_json: JSON.stringify({ monitor_id: 12 }) },
    { id: 1, title: '系统通知：服务升级完成', signal_type: 'system', age: 9 * DAY, is_read: 1,
      message: '服务已升级到新版本，收盘扫描结果现在对所有用户公开。<b>感谢支持</b>', payload_json: '{not json' },
    { id: 10, title: '策略周报', signal_type: 'notification', age: 10 * DAY, is_read: 1,
      message: UNRULY_REPORT, payload_json: '{}' }
  ]
}

let lists = new Map() // user id -> { base, items }
let nextId = 100

function listFor (ctx, user) {
  let state = lists.get(user.id)
  if (!state) {
    const base = Math.floor(ctx.now() / 1000)
    state = {
      items: sampleNotifications().map(({ age, ...n }) => ({ ...n, created_at: base - age }))
    }
    lists.set(user.id, state)
  }
  return state
}

function unread (items) {
  return items.filter(n => !(n.is_read === 1 || n.is_read === true)).length
}

// A handler of the signed-in user's list.
function withList (handler) {
  return withUser((req, ctx, user) => handler(req, listFor(ctx, user)))
}

export default {
  name: 'notifications',
  routes: [
    {
      method: 'GET',
      path: '/api/strategies/notifications',
      handler: withList((req, state) => {
        const limit = Math.max(1, Math.min(200, parseInt(req.query.limit, 10) || 50))
        const items = [...state.items].sort((a, b) => b.created_at - a.created_at).slice(0, limit)
        return ok({ items, total: state.items.length })
      })
    },
    {
      method: 'GET',
      path: '/api/strategies/notifications/unread-count',
      handler: withList((req, state) => ok({ unread: unread(state.items) }))
    },
    {
      method: 'POST',
      path: '/api/strategies/notifications/read',
      handler: withList((req, state) => {
        const id = Number(req.fields.id)
        const item = state.items.find(n => n.id === id)
        if (!item) return fail('通知不存在')
        item.is_read = 1
        return ok(null)
      })
    },
    {
      method: 'POST',
      path: '/api/strategies/notifications/read-all',
      handler: withList((req, state) => {
        for (const n of state.items) n.is_read = 1
        return ok(null)
      })
    },
    {
      method: 'DELETE',
      path: '/api/strategies/notifications/clear',
      handler: withList((req, state) => {
        state.items = []
        return ok(null)
      })
    }
  ],
  reset () {
    lists = new Map()
    nextId = 100
  },
  // Test control: /__dev__/notifications/...
  control: [
    {
      // adds a notification (unread unless said otherwise) to every signed-in user's list
      method: 'POST',
      path: '/add',
      handler: (req, ctx) => {
        const b = req.fields
        const user = b.user ? ctx.sessions.findByLogin(String(b.user)) : null
        const targets = user ? [listFor(ctx, user)] : [...lists.values()]
        const item = {
          id: nextId++,
          title: String(b.title || '新通知'),
          message: String(b.message || ''),
          signal_type: String(b.signal_type || 'notification'),
          created_at: Math.floor(ctx.now() / 1000),
          is_read: b.is_read ? 1 : 0,
          payload_json: b.payload_json === undefined ? '' : b.payload_json
        }
        for (const state of targets) state.items.unshift({ ...item })
        return json(200, { ok: true, item, lists: targets.length })
      }
    },
    {
      method: 'GET',
      path: '/state',
      handler: () => json(200, { users: [...lists.entries()].map(([id, s]) => ({ id, unread: unread(s.items), items: s.items })) })
    }
  ]
}
