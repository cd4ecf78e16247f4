// Domestic futures: the overview of main continuous contracts with quotes, one instrument's
// daily bars with its technical, fundamental and linkage texts, and its industry news. Quotes
// are stamped a minute or two before the service's clock so they count as fresh; a few are
// deliberately old or missing. A test moves the quote times, marks caches stale or makes a read
// fail under /__dev__/domesticFutures/.
import { json, ok, httpError } from '../lib/reply.js'
import { seeded, hashText } from '../lib/seeded.js'

// symbol, name, group, exchange, exchange name, aliases, unit, base price, change %, quote age (min, null = no quote), bars
const INSTRUMENTS = [
  ['CU0', '沪铜', '有色金属', 'SHFE', '上海期货交易所', ['铜', '电解铜'], '元/吨', 76420, 2.35, 1, 90],
  ['AL0', '沪铝', '有色金属', 'SHFE', '上海期货交易所', ['铝', '电解铝'], '元/吨', 20150, -0.42, 1, 90],
  ['ZN0', '沪锌', '有色金属', 'SHFE', '上海期货交易所', ['锌'], '元/吨', 24380, 0.18, 2, 90],
  ['AU0', '沪金', '贵金属', 'SHFE', '上海期货交易所', ['黄金'], '元/克', 562.8, 0.86, 1, 90],
  ['AG0', '沪银', '贵金属', 'SHFE', '上海期货交易所', ['白银'], '元/千克', 7456, -2.61, 1, 90],
  ['RB0', '螺纹钢', '黑色建材', 'SHFE', '上海期货交易所', ['螺纹', '钢筋'], '元/吨', 3286, -1.12, 2, 90],
  ['I0', '铁矿石', '黑色建材', 'DCE', '大连商品交易所', ['铁矿'], '元/吨', 812.5, -3.05, 1, 90],
  ['J0', '焦炭', '黑色建材', 'DCE', '大连商品交易所', ['冶金焦'], '元/吨', 2140, 0, 3, 90],
  ['SC0', '原油', '能源化工', 'INE', '上海国际能源交易中心', ['石油'], '元/桶', 548.3, 1.47, 1, 90],
  ['TA0', 'PTA', '能源化工', 'CZCE', '郑州商品交易所', ['精对苯二甲酸'], '元/吨', 5012, 0.52, 2, 90],
  ['MA0', '甲醇', '能源化工', 'CZCE', '郑州商品交易所', [], '元/吨', 2436, -0.74, 45, 90],
  ['M0', '豆粕', '农产品', 'DCE', '大连商品交易所', ['大豆粕'], '元/吨', 3075, 0.33, 1, 90],
  ['SR0', '白糖', '农产品', 'CZCE', '郑州商品交易所', ['食糖'], '元/吨', 6120, -0.21, 2, 90],
  ['LH0', '生猪', '农产品', 'DCE', '大连商品交易所', ['猪'], '元/吨', 14580, 2.04, 1, 40],
  ['LC0', '碳酸锂', '新能源', 'GFEX', '广州期货交易所', ['锂'], '元/吨', 78900, 4.12, 1, 90],
  ['SI0', '工业硅', '新能源', 'GFEX', '广州期货交易所', ['硅'], '元/吨', 11250, null, null, 1]
]

const LINKAGES = {
  CU0: [
    {
      direction: '上涨',
      chain: '铜矿开采 → 冶炼加工',
      condition: '铜价持续走高且加工费稳定时，自有矿山的企业售价改善更明显。',
      stocks: [
        { symbol: '601899', name: '紫金矿业', exchange: 'SH', market: 'CNStock', exposure: '矿产铜产量居前，售价弹性较大', source_url: 'https://disclosure.example.com/' },
        { symbol: '600362', name: '江西铜业', exchange: 'SH', market: 'CNStock', exposure: '冶炼与自有矿并重', source_url: 'https://disclosure.example.com/' }
      ],
      verify: ['自有矿产量占比', '套期保值规模'],
      risk: '冶炼加工费下行会抵消部分售价改善。',
      method: '产业链规则映射',
      version: 'v1'
    },
    {
      direction: '下跌',
      chain: '铜材加工 → 线缆制造',
      condition: '铜价回落时，以铜为主要原料的线缆企业成本压力缓解。',
      stocks: [
        { symbol: '600522', name: '中天科技', exchange: 'SH', market: 'CNStock', exposure: '线缆业务耗铜量大', source_url: 'https://disclosure.example.com/' }
      ],
      verify: ['原料成本占比', '订单定价方式'],
      risk: '需求同步走弱时成本改善未必转化为利润。',
      method: '产业链规则映射',
      version: 'v1'
    }
  ],
  AG0: [
    {
      direction: '下跌',
      chain: '白银 → 光伏银浆',
      condition: '银价回落时，光伏银浆与电池片企业的材料成本下降。',
      stocks: [
        { symbol: '688598', name: '金博股份', exchange: 'SH', market: 'CNStock', exposure: '光伏辅材相关业务', source_url: 'https://disclosure.example.com/' }
      ],
      verify: ['银浆单耗', '采购周期'],
      risk: '银价波动大，套保不足时利润波动同样放大。',
      method: '产业链规则映射',
      version: 'v1'
    }
  ]
}

const DEFAULT_STATE = {
  quote_shift_s: 0,
  overview_stale: false,
  overview_status: '',
  detail_stale: false,
  news_stale: false,
  news_status: '',
  fail: { overview: false, detail: false, news: false }
}

let state = structuredClone(DEFAULT_STATE)

const round = (n, d = 2) => Math.round(n * 10 ** d) / 10 ** d
const DAY_MS = 86400000

// ISO text at UTC+8, the way the service stamps its market times.
function beijingText (ms) {
  return new Date(ms + 8 * 3600000).toISOString().slice(0, 19) + '+08:00'
}

function beijingDate (ms) {
  return new Date(ms + 8 * 3600000).toISOString().slice(0, 10)
}

function itemFor (row, now) {
  const [symbol, name, group, exchange, exchangeName, aliases, unit, base, change, ageMin] = row
  const quote = ageMin === null
    ? null
    : {
        last: round(base * (1 + change / 100), base >= 1000 ? 0 : 2),
        change_pct: change,
        volume: 80000 + (hashText('vol:' + symbol) % 400000),
        open_interest: 120000 + (hashText('oi:' + symbol) % 500000),
        quote_at: beijingText(now - ageMin * 60000 - state.quote_shift_s * 1000)
      }
  return { symbol, name, group, exchange, exchange_name: exchangeName, aliases, unit, quote_status: quote ? 'ready' : 'unavailable', quote }
}

// Trading days (weekdays) ending with the Beijing date of `now`, oldest first.
function barsFor (row, now) {
  const [symbol, , , , , , , base, change, , count] = row
  const random = seeded(hashText('bars:' + symbol))
  const dates = []
  for (let t = now; dates.length < count; t -= DAY_MS) {
    const day = new Date(t + 8 * 3600000).getUTCDay()
    if (day !== 0 && day !== 6) dates.push(beijingDate(t))
  }
  dates.reverse()
  let close = base
  const raw = dates.map((date) => {
    const open = close * (1 + (random() - 0.5) * 0.02)
    close = open * (1 + (random() - 0.48) * 0.03)
    const high = Math.max(open, close) * (1 + random() * 0.01)
    const low = Math.min(open, close) * (1 - random() * 0.01)
    return { date, open, high, low, close, volume: Math.round(60000 + random() * 240000) }
  })
  // the last bar closes at the quote's price, so the chart meets the quote strip
  const target = base * (1 + (change || 0) / 100)
  const scale = raw.length ? target / raw[raw.length - 1].close : 1
  const digits = base >= 1000 ? 0 : 2
  return raw.map((b) => ({
    date: b.date, open: round(b.open * scale, digits), high: round(b.high * scale, digits), low: round(b.low * scale, digits), close: round(b.close * scale, digits), volume: b.volume
  }))
}

function mean (values) {
  return values.length ? values.reduce((a, b) => a + b, 0) / values.length : null
}

function technicalFor (bars) {
  const method = '日线规则：MA20、RSI14、此前20日高低点与5日均量比'
  if (!bars.length) return { label: '技术面', signals: [], status: 'unavailable', method, as_of: null }
  const closes = bars.map((b) => b.close)
  const last = closes[closes.length - 1]
  const pctFrom = (n) => (closes.length > n ? round((last / closes[closes.length - 1 - n] - 1) * 100) : null)
  const prior = bars.slice(-21, -1)
  const gains = []
  const losses = []
  for (let i = Math.max(1, closes.length - 14); i < closes.length; i++) {
    const d = closes[i] - closes[i - 1]
    gains.push(Math.max(d, 0))
    losses.push(Math.max(-d, 0))
  }
  const avgLoss = mean(losses)
  const rsi = avgLoss === null ? null : avgLoss === 0 ? 100 : round(100 - 100 / (1 + mean(gains) / avgLoss))
  const prev5 = bars.slice(-6, -1).map((b) => b.volume)
  const ratio = prev5.length ? round(bars[bars.length - 1].volume / mean(prev5)) : null
  const ma20 = closes.length >= 20 ? round(mean(closes.slice(-20))) : null
  const signals = []
  if (ma20 !== null) signals.push(last >= ma20 ? '收盘价位于MA20上方' : '收盘价位于MA20下方')
  if (ratio !== null && ratio >= 1.5) signals.push('成交量较前5日均量放大')
  if (rsi !== null && (rsi >= 70 || rsi <= 30)) signals.push(rsi >= 70 ? 'RSI14进入超买区' : 'RSI14进入超卖区')
  return {
    label: '趋势与量能',
    ma20,
    rsi14: rsi,
    change5: pctFrom(5),
    change20: pctFrom(20),
    support: prior.length ? Math.min(...prior.map((b) => b.low)) : null,
    resistance: prior.length ? Math.max(...prior.map((b) => b.high)) : null,
    volume_ratio: ratio,
    signals,
    status: bars.length < 60 ? 'partial' : 'ok',
    method,
    as_of: bars[bars.length - 1].date
  }
}

function fundamentalFor (row) {
  const [, name, group] = row
  return {
    title: name + '供需观察框架',
    summary: `${name}属于${group}板块，价格主要受供给扰动、下游需求与库存周期影响。`,
    watch_points: ['交易所库存变化', '下游开工率', '进出口数据'],
    scenarios: [
      { title: '需求改善', analysis: '下游订单回暖带动现货升水。', verify: '现货升贴水与开工率' },
      { title: '供给扰动', analysis: '主产区减产推高价格。', verify: '产量与检修公告' }
    ],
    sources: [{ title: '交易所公告', url: 'https://exchange.example.com/notices' }]
  }
}

function newsFor (row, now) {
  const [symbol, name] = row
  if (symbol === 'SI0') return []
  return [0, 1, 2].map((i) => ({
    id: `${symbol}-${i + 1}`,
    published_at: beijingText(now - (i + 1) * 47 * 60000),
    url: 'https://news.example.com/commodities/',
    source: '华尔街见闻',
    title: `${name}快讯 ${i + 1}：${['库存下降', '下游补库', '主产区检修'][i]}`,
    content: `${name}${['社会库存连续第三周下降。', '下游企业逢低补库，现货成交改善。', '主产区部分产能进入检修期。'][i]}`,
    tags: [name, ['库存', '需求', '供给'][i]],
    analysis: ['库存下降通常对价格形成支撑。', '需求改善需要持续性验证。', '供给收缩影响取决于检修时长。'][i]
  }))
}

function rowFor (symbol) {
  return INSTRUMENTS.find((r) => r[0] === symbol) || null
}

const failed = (what) => httpError(503, `行情服务暂不可用（${what}）`)

export default {
  name: 'domesticFutures',
  routes: [
    {
      method: 'GET',
      path: '/api/domestic-futures/overview',
      handler: (req, ctx) => {
        if (state.fail.overview) return failed('overview')
        const now = ctx.now()
        return ok({
          items: INSTRUMENTS.map((row) => itemFor(row, now)),
          meta: { fetched_at: beijingText(now - 30000), status: state.overview_status || 'ok', stale: state.overview_stale }
        })
      }
    },
    {
      method: 'GET',
      path: '/api/domestic-futures/detail',
      handler: (req, ctx) => {
        if (state.fail.detail) return failed('detail')
        const row = rowFor(String(req.query.symbol || ''))
        if (!row) return httpError(404, '未知品种')
        const now = ctx.now()
        const bars = barsFor(row, now)
        return ok({
          instrument: itemFor(row, now),
          bars,
          technical: technicalFor(bars),
          fundamental: fundamentalFor(row),
          linkages: LINKAGES[row[0]] || [],
          meta: { stale: state.detail_stale }
        })
      }
    },
    {
      method: 'GET',
      path: '/api/domestic-futures/news',
      handler: (req, ctx) => {
        if (state.fail.news) return failed('news')
        const row = rowFor(String(req.query.symbol || ''))
        if (!row) return httpError(404, '未知品种')
        return ok({
          items: state.news_status === 'unavailable' ? [] : newsFor(row, ctx.now()),
          meta: { note: '从最近商品快讯按品种名称与别名筛选', stale: state.news_stale, status: state.news_status || 'ok' }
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
        if (Number.isFinite(Number(b.quote_shift_s)) && b.quote_shift_s !== undefined) state.quote_shift_s = Number(b.quote_shift_s)
        for (const key of ['overview_stale', 'detail_stale', 'news_stale']) if (b[key] !== undefined) state[key] = !!b[key]
        for (const key of ['overview_status', 'news_status']) if (b[key] !== undefined) state[key] = String(b[key])
        if (b.fail && typeof b.fail === 'object') {
          for (const key of Object.keys(state.fail)) if (b.fail[key] !== undefined) state.fail[key] = !!b.fail[key]
        }
        return json(200, { ok: true, state })
      }
    },
    { method: 'GET', path: '/state', handler: () => json(200, { state }) }
  ]
}
