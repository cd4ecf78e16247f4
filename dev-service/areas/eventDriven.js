// Event calendar: seven days (or any window up to 31 days) of economic events in Beijing dates,
// each with the service's scenario analysis. Events are drawn from a fixed set of templates by
// the date alone, so the same day always shows the same events; days before the service's
// Beijing date are published, later ones upcoming. A test sets the calendar's status, failed
// dates and rejected rows, or makes the read fail, under /__dev__/eventDriven/.
import { json, ok, httpError } from '../lib/reply.js'
import { hashText } from '../lib/seeded.js'

const stock = (symbol, name, exchange, exposure) => ({
  symbol, name, exchange, market: 'CNStock', exposure, source_url: `https://disclosure.example.com/${symbol}`
})

const S = {
  maotai: stock('600519', '贵州茅台', 'SH', '高端白酒，需求与居民消费相关'),
  wuliangye: stock('000858', '五粮液', 'SZ', '白酒龙头之一，渠道库存敏感'),
  muyuan: stock('002714', '牧原股份', 'SZ', '生猪养殖规模居前，猪价弹性大'),
  zijin: stock('601899', '紫金矿业', 'SH', '铜金矿产量居前'),
  sdgold: stock('600547', '山东黄金', 'SH', '黄金开采，金价弹性大'),
  jxcopper: stock('600362', '江西铜业', 'SH', '铜冶炼与加工'),
  sany: stock('600031', '三一重工', 'SH', '工程机械，受开工与基建影响'),
  luxshare: stock('002475', '立讯精密', 'SZ', '消费电子出口链'),
  petro: stock('601857', '中国石油', 'SH', '油气开采与炼化'),
  cnooc: stock('600938', '中国海油', 'SH', '海上油气开采，油价弹性大'),
  cmb: stock('600036', '招商银行', 'SH', '净息差受报价利率影响'),
  poly: stock('600048', '保利发展', 'SH', '住宅开发，受按揭利率影响')
}

const effect = (sector, direction, reason, stocks) => ({ sector, direction, reason, stocks })

// country, name, importance, category, unit, previous, forecast, scenarios (empty = not matched)
const TEMPLATES = [
  ['CN', '中国CPI年率', 'high', '通胀', '%', 0.3, 0.4, [
    { label: '通胀回升', condition: 'CPI高于预期，消费价格温和回升', effects: [effect('食品饮料', 'benefit', '终端提价空间改善', [S.maotai, S.wuliangye]), effect('生猪养殖', 'watch', '猪价是CPI的重要分项', [S.muyuan])] },
    { label: '通胀走弱', condition: 'CPI低于预期，需求偏弱', effects: [effect('食品饮料', 'risk', '渠道去库存压力上升', [S.wuliangye])] }
  ]],
  ['US', '美国非农就业人数', 'high', '就业', '万人', 22.7, 18, [
    { label: '就业强劲', condition: '新增就业明显高于预期，降息预期降温', effects: [effect('贵金属', 'risk', '实际利率上行压制金价', [S.sdgold, S.zijin])] },
    { label: '就业走弱', condition: '新增就业低于预期，降息预期升温', effects: [effect('贵金属', 'benefit', '实际利率回落支撑金价', [S.sdgold, S.zijin])] }
  ]],
  ['CN', '中国官方制造业PMI', 'medium', '景气', '', 49.8, 50.1, [
    { label: 'PMI回到荣枯线上方', condition: 'PMI高于50，制造业扩张', effects: [effect('有色金属', 'benefit', '工业需求改善带动金属消费', [S.jxcopper, S.zijin]), effect('工程机械', 'benefit', '开工率回升', [S.sany])] },
    { label: 'PMI继续收缩', condition: 'PMI低于50', effects: [effect('工程机械', 'risk', '开工与订单偏弱', [S.sany])] }
  ]],
  ['EU', '欧元区GDP季率', 'medium', '增长', '%', 0.2, 0.1, []],
  ['JP', '日本央行利率决议', 'high', '央行', '%', 0.25, 0.25, [
    { label: '意外加息', condition: '日本央行上调政策利率', effects: [effect('出口链', 'watch', '日元升值改变亚洲出口竞争格局', [S.luxshare])] }
  ]],
  ['US', '美国EIA原油库存', 'low', '能源', '万桶', -120, -80, [
    { label: '库存大降', condition: '原油库存降幅超预期', effects: [effect('石油石化', 'benefit', '油价上行改善上游盈利', [S.petro, S.cnooc])] }
  ]],
  ['CN', '中国LPR报价', 'medium', '央行', '%', 3.1, 3.1, [
    { label: '报价下调', condition: '5年期LPR下调', effects: [effect('房地产', 'benefit', '按揭成本下降', [S.poly]), effect('银行', 'risk', '净息差继续收窄', [S.cmb])] }
  ]],
  ['DE', '德国IFO商业景气指数', 'low', '景气', '', 85.7, 86.0, []]
]
const TIMES = ['09:30', '15:00', '17:00', '21:30']

const DEFAULT_STATE = { status: '', failed_dates: [], rejected_rows: 0, fail: false, fetched_at: null }
let state = structuredClone(DEFAULT_STATE)

const DAY_MS = 86400000
const DATE = /^\d{4}-\d{2}-\d{2}$/
const beijingDate = (ms) => new Date(ms + 8 * 3600000).toISOString().slice(0, 10)

const round = (n, d = 2) => Math.round(n * 10 ** d) / 10 ** d

function eventsOn (date, today) {
  const h = hashText('day:' + date)
  const weekday = new Date(date + 'T00:00:00Z').getUTCDay()
  const count = weekday === 0 || weekday === 6 ? h % 2 : 2 + (h % 2)
  const picked = []
  for (let k = 0; picked.length < count; k++) {
    const index = (h + k * 3) % TEMPLATES.length
    if (!picked.includes(index)) picked.push(index)
  }
  return picked.map((index, n) => eventFrom(index, n, date, today)).sort((a, b) => (a.time < b.time ? -1 : a.time > b.time ? 1 : 0))
}

function eventFrom (index, n, date, today) {
  const [country, name, importance, category, unit, previous, forecast, scenarios] = TEMPLATES[index]
  const released = date < today
  const drift = ((hashText(date + name) % 7) - 3) / 10
  const actual = released ? round(forecast + drift) : null
  return {
    id: `wscn-${date.replace(/-/g, '')}-${index}`,
    date,
    time: TIMES[(index + n) % TIMES.length],
    name,
    country,
    importance,
    status: released ? 'released' : date === today && n === 0 ? 'awaiting' : 'upcoming',
    previous,
    forecast,
    actual,
    unit,
    previous_revised: hashText('rev:' + date + name) % 5 === 0,
    observation_date: date.slice(0, 7),
    period: '',
    surprise: actual === null ? 'unknown' : actual > forecast ? 'above' : actual < forecast ? 'below' : 'inline',
    source_url: `https://calendar.example.com/events/${index}`,
    analysis: {
      category,
      matched: scenarios.length > 0,
      method: scenarios.length ? '条件规则：事件类型 → 行业敞口 → 样本公司' : '尚无对应规则',
      summary: scenarios.length ? `${name}可能通过预期变化影响相关行业。` : '暂无可靠的行业映射。',
      transmission: scenarios.length ? ['数据公布', '市场预期调整', '行业盈利假设变化'] : [],
      scenarios,
      watch_points: ['公布值与预期的差距', '后续官方表态'],
      reference_sources: [{ title: '数据发布机构', url: 'https://stats.example.com/' }]
    }
  }
}

export default {
  name: 'eventDriven',
  routes: [
    {
      method: 'GET',
      path: '/api/event-driven/calendar',
      handler: (req, ctx) => {
        if (state.fail) return httpError(503, '财经日历服务暂不可用')
        const { start, end } = req.query
        if (!DATE.test(String(start)) || !DATE.test(String(end)) || end < start) return httpError(400, '日期范围无效')
        const days = Math.round((Date.parse(end) - Date.parse(start)) / DAY_MS) + 1
        if (days > 31) return httpError(400, '日期范围过长')
        const now = ctx.now()
        const today = beijingDate(now)
        const events = []
        for (let i = 0; i < days; i++) {
          const date = new Date(Date.parse(start) + i * DAY_MS).toISOString().slice(0, 10)
          if (!state.failed_dates.includes(date)) events.push(...eventsOn(date, today))
        }
        return ok({
          events,
          meta: {
            status: state.status || 'ok',
            failed_dates: state.failed_dates,
            rejected_rows: state.rejected_rows,
            fetched_at: state.fetched_at || new Date(now - 60000).toISOString(),
            today,
            source_url: 'https://calendar.example.com/'
          }
        })
      }
    }
  ],
  reset () {
    state = structuredClone(DEFAULT_STATE)
  },
  control: [
    {
      method: 'POST',
      path: '/state',
      handler: (req) => {
        const b = req.fields
        if (b.status !== undefined) state.status = String(b.status)
        if (Array.isArray(b.failed_dates)) state.failed_dates = b.failed_dates.map(String)
        if (b.rejected_rows !== undefined) state.rejected_rows = Math.max(0, Math.floor(Number(b.rejected_rows) || 0))
        if (b.fail !== undefined) state.fail = !!b.fail
        if (b.fetched_at !== undefined) state.fetched_at = b.fetched_at === null ? null : String(b.fetched_at)
        return json(200, { ok: true, state })
      }
    }
  ]
}
