// The global-market area: sentiment, the index strip, the domestic heatmap with a status per
// section, the economic calendar with each event's AI insight, and the opportunities radar.
// Sample figures are fixed tables or derived from a seeded generator, so every run is the same;
// calendar dates follow the service's clock (today and the next days).
import { ok, fail, json } from '../lib/reply.js'
import { seeded } from '../lib/seeded.js'

const PROFILE = 'domestic'

const INDICES = [
  ['000001.SH', '上证指数', 'SSE Composite', '🇨🇳', 3328.16, 0.62],
  ['399001.SZ', '深证成指', 'SZSE Component', '🇨🇳', 10486.53, -0.35],
  ['399006.SZ', '创业板指', 'ChiNext', '🇨🇳', 2143.87, 1.18],
  ['000300.SH', '沪深300', 'CSI 300', '🇨🇳', 3921.04, 0.27],
  ['000688.SH', '科创50', 'STAR 50', '🇨🇳', 986.42, -1.04],
  ['HSI', '恒生指数', 'Hang Seng', '🇭🇰', 19874.3, 0.91],
  ['HSTECH', '恒生科技', 'HS Tech', '🇭🇰', 4412.75, 1.63],
  ['USDCNH', '离岸人民币', 'USD/CNH', '💱', 7.2431, -0.08]
]

const CN_STOCKS = [
  ['600519', '贵州茅台', 'Kweichow Moutai', 1532.8, 1.24], ['300750', '宁德时代', 'CATL', 198.36, 3.41],
  ['601318', '中国平安', 'Ping An', 47.12, -0.85], ['600036', '招商银行', 'CM Bank', 34.56, 0.32],
  ['000858', '五粮液', 'Wuliangye', 138.2, -2.47], ['002594', '比亚迪', 'BYD', 251.9, 4.86],
  ['601012', '隆基绿能', 'LONGi', 18.74, -3.12], ['600900', '长江电力', 'Yangtze Power', 28.65, 0],
  ['000333', '美的集团', 'Midea', 63.48, 1.97], ['601899', '紫金矿业', 'Zijin Mining', 15.83, 2.01],
  ['600276', '恒瑞医药', 'Hengrui', 44.02, -1.36], ['688981', '中芯国际', 'SMIC', 86.15, 5.74],
  ['000001', '平安银行', 'Ping An Bank', 10.87, -0.18]
]
const CN_SECTORS = [
  ['半导体', 'Semiconductors', 2.84], ['白酒', 'Liquor', -1.52], ['银行', 'Banks', 0.41],
  ['新能源车', 'EV', 3.27], ['光伏', 'Solar', -2.66], ['医药', 'Pharma', -0.73],
  ['券商', 'Brokers', 1.95], ['煤炭', 'Coal', 0.12], ['房地产', 'Real estate', -3.48],
  ['军工', 'Defence', 1.06], ['传媒', 'Media', 4.41], ['有色金属', 'Metals', 2.2]
]
const HK_STOCKS = [
  ['00700', '腾讯控股', 'Tencent', 412.6, 1.48], ['09988', '阿里巴巴', 'Alibaba', 86.35, 2.73],
  ['03690', '美团', 'Meituan', 152.4, -1.92], ['01810', '小米集团', 'Xiaomi', 18.62, 3.85],
  ['00941', '中国移动', 'China Mobile', 71.2, 0.21], ['01299', '友邦保险', 'AIA', 58.95, -0.64],
  ['00388', '香港交易所', 'HKEX', 283.4, 1.12], ['02318', '中国平安', 'Ping An', 40.15, -1.05],
  ['09618', '京东集团', 'JD.com', 132.7, 2.06], ['01211', '比亚迪股份', 'BYD', 276.2, 4.38],
  ['00005', '汇丰控股', 'HSBC', 68.4, 0.38], ['02020', '安踏体育', 'ANTA', 83.05, -2.34]
]

const EVENTS = [
  // [key, name, name_en, day offset, time, country, importance, previous, forecast, actual, expected, actual impact, above, below]
  ['cn_cpi', '中国CPI年率', 'China CPI YoY', 0, '09:30', 'CN', 'high', '0.2%', '0.4%', '0.5%', 'bullish', 'bullish', 'bullish', 'bearish'],
  ['cn_ppi', '中国PPI年率', 'China PPI YoY', 0, '09:30', 'CN', 'medium', '-2.8%', '-2.5%', '', 'neutral', '', 'bullish', 'bearish'],
  ['hk_gdp', '香港第三季度GDP', 'Hong Kong Q3 GDP', 0, '16:30', 'HK', 'medium', '3.1%', '2.9%', '', 'neutral', '', 'bullish', 'bearish'],
  ['us_nfp', '美国非农就业人数', 'US Nonfarm Payrolls', 1, '21:30', 'US', 'high', '254K', '140K', '', 'bearish', '', 'bearish', 'bullish'],
  ['us_fomc', '美联储利率决议', 'FOMC Rate Decision', 1, '02:00', 'US', 'high', '4.75%', '4.50%', '', 'bullish', '', 'bearish', 'bullish'],
  ['eu_ecb', '欧洲央行利率决议', 'ECB Rate Decision', 2, '20:15', 'EU', 'high', '3.25%', '3.00%', '', 'neutral', '', 'neutral', 'neutral'],
  ['jp_boj', '日本央行利率决议', 'BoJ Rate Decision', 2, '11:00', 'JP', 'medium', '0.25%', '0.25%', '', 'neutral', '', 'neutral', 'neutral'],
  ['cn_lpr', '中国一年期LPR', 'China 1Y LPR', 3, '09:15', 'CN', 'high', '3.10%', '3.10%', '', 'neutral', '', 'bearish', 'bullish'],
  ['cn_ipo', '科创板新股申购', 'STAR Market IPO subscription', 3, '', 'CN', 'low', '', '', '', 'neutral', '', '', ''],
  ['de_ifo', '德国IFO商业景气指数', 'Germany Ifo Business Climate', 4, '17:00', 'de', 'low', '85.7', '86.0', '', 'neutral', '', 'bullish', 'bearish'],
  ['opec', 'OPEC+部长级会议', 'OPEC+ Ministerial Meeting', 5, '', '', 'medium', '', '', '', 'neutral', '', '', ''],
  ['us_cpi', '美国CPI年率', 'US CPI YoY', 6, '21:30', 'US', 'high', '2.6%', '2.7%', '', 'bearish', '', 'bearish', 'bullish']
]

// 35 candidates; the reply is cut to `opportunityCount` (default 24).
const OPP_MARKETS = [
  ['Crypto', ['BTC/USDT', 'ETH/USDT', 'SOL/USDT', 'DOGE/USDT', 'XRP/USDT', 'ADA/USDT', 'PEPE/USDT', 'SHIB/USDT'], [65432, 3412.5, 142.8, 0.1623, 0.5, 0.38, 0.0000112, 0.0000178]],
  ['CNStock', ['600519', '300750', '002594', '688981', '601012', '000858', '601899'], [1532.8, 198.36, 251.9, 86.15, 18.74, 138.2, 15.83]],
  ['HKStock', ['00700', '09988', '01810', '03690', '01211', '09618', '00388'], [412.6, 86.35, 18.62, 152.4, 276.2, 132.7, 283.4]],
  ['USStock', ['AAPL', 'NVDA', 'TSLA', 'MSFT', 'AMZN', 'META', 'GOOGL'], [228.5, 131.4, 352.6, 418.2, 205.7, 589.3, 172.1]],
  ['Forex', ['EUR/USD', 'USD/JPY', 'GBP/USD', 'AUD/USD', 'USD/CNH', 'XAU/USD'], [1.0532, 152.84, 1.2671, 0.6412, 7.2431, 2648.5]]
]
const OPP_NAMES = {
  600519: '贵州茅台', 300750: '宁德时代', '002594': '比亚迪', 688981: '中芯国际', 601012: '隆基绿能', '000858': '五粮液', 601899: '紫金矿业',
  '00700': '腾讯控股', '09988': '阿里巴巴', '01810': '小米集团', '03690': '美团', '01211': '比亚迪股份', '09618': '京东集团', '00388': '香港交易所',
  AAPL: 'Apple', NVDA: 'NVIDIA', TSLA: 'Tesla', MSFT: 'Microsoft', AMZN: 'Amazon', META: 'Meta', GOOGL: 'Alphabet'
}
const SIGNALS = ['bullish_momentum', 'oversold', 'overbought', 'bearish_momentum']

function round (n, d = 2) {
  const f = 10 ** d
  return Math.round(n * f) / f
}

function allOpportunities () {
  const rnd = seeded(20261215)
  const list = []
  let i = 0
  for (const [market, symbols, prices] of OPP_MARKETS) {
    symbols.forEach((symbol, k) => {
      const signal = SIGNALS[i % 4]
      const up = signal === 'bullish_momentum' || signal === 'overbought'
      const change = round((up ? 1 : -1) * (2 + rnd() * 9))
      list.push({
        symbol,
        name: OPP_NAMES[symbol] || (market === 'Crypto' ? symbol.split('/')[0] : symbol),
        market,
        price: prices[k],
        change_24h: change,
        change_7d: round(change * (1.5 + rnd())),
        signal,
        reason: 'Signal ' + signal + ' on ' + symbol
      })
      i++
    })
  }
  // interleave the markets so the radar shows a mix from its first card
  return list.map((o, k) => ({ o, k: (k * 12) % list.length })).sort((a, b) => a.k - b.k).map((x) => x.o)
}

function isoDay (now, offset) {
  const d = new Date(now + offset * 86400000)
  const p = (n) => String(n).padStart(2, '0')
  return d.getFullYear() + '-' + p(d.getMonth() + 1) + '-' + p(d.getDate())
}

function calendar (now) {
  return EVENTS.map((e, i) => {
    const [key, name, nameEn, offset, time, country, importance, previous, forecast, actual, expected, actualImpact, above, below] = e
    const event = {
      id: i + 1, event_key: key + ':' + isoDay(now, offset), name, name_en: nameEn, date: isoDay(now, offset),
      country, importance, previous, forecast, actual, expected_impact: expected,
      impact_if_above: above, impact_if_below: below, is_released: !!actual
    }
    if (time) event.time = time
    if (actualImpact) event.actual_impact = actualImpact
    return event
  })
}

function insightFor (body) {
  const name = String(body.name || body.name_en || body.event_key || '')
  return {
    status: 'ready',
    summary: name + '：预计对市场情绪影响' + (body.expected_impact === 'bullish' ? '偏多' : body.expected_impact === 'bearish' ? '偏空' : '中性') + '。',
    detail: '前值 ' + (body.previous || '--') + '，预期 ' + (body.forecast || '--') + '。\n若公布值高于预期，关注相关板块的短线波动。\n数据公布后 30 分钟内成交量通常放大。',
    sources: [
      { title: '国家统计局', url: 'https://www.stats.gov.cn/' },
      { title: 'Reuters calendar', url: 'https://www.reuters.com/markets/' }
    ],
    cached: false
  }
}

const DEFAULT_STATE = () => ({
  generatingTimes: 0, // "generating" answers per event before the insight is ready; -1 = always
  generatingSeen: new Map(),
  heatmapSections: {}, // section id -> 'fresh' | 'stale' | 'empty'
  opportunityCount: 24
})
let state = DEFAULT_STATE()

function heatmap (now) {
  const stamp = new Date(now).toISOString()
  const data = {
    profile: PROFILE,
    cn_stocks: CN_STOCKS.map(([code, nameCn, nameEn, price, value]) => ({ name: code, name_cn: nameCn, fullName: nameEn, price, value })),
    cn_sectors: CN_SECTORS.map(([nameCn, nameEn, value]) => ({ name: nameEn, name_cn: nameCn, price: 0, value })),
    hk_stocks: HK_STOCKS.map(([code, nameCn, nameEn, price, value]) => ({ name: code, name_cn: nameCn, fullName: nameEn, price, value })),
    us_stocks: [], crypto: [], commodities: [], sectors: [], forex: [],
    sections: {}
  }
  for (const id of ['cn_stocks', 'cn_sectors', 'hk_stocks']) {
    const shape = state.heatmapSections[id] || 'fresh'
    if (shape === 'empty') data[id] = []
    data.sections[id] = { status: shape === 'empty' ? 'unavailable' : shape, updated_at: stamp }
  }
  return data
}

export default {
  name: 'globalMarket',

  reset () {
    state = DEFAULT_STATE()
  },

  routes: [
    {
      method: 'GET',
      path: '/api/global-market/sentiment',
      handler: () => ok({ profile: PROFILE, fear_greed: { value: 62 }, vix: { value: 0.87 }, dxy: { value: 7.2431 } })
    },
    {
      method: 'GET',
      path: '/api/global-market/overview',
      handler: () => ok({
        profile: PROFILE,
        indices: INDICES.map(([symbol, nameCn, nameEn, flag, price, change]) => ({ symbol, name_cn: nameCn, name_en: nameEn, flag, price, change }))
      })
    },
    {
      method: 'GET',
      path: '/api/global-market/heatmap',
      handler: (req, ctx) => ok(heatmap(ctx.now()))
    },
    {
      method: 'GET',
      path: '/api/global-market/calendar',
      handler: (req, ctx) => ok(calendar(ctx.now()))
    },
    {
      method: 'POST',
      path: '/api/global-market/calendar/event-detail',
      handler: (req) => {
        const body = req.fields
        if (!body.event_key && !body.name) return fail('缺少事件')
        const key = String(body.event_key || body.name)
        const seen = state.generatingSeen.get(key) || 0
        if (state.generatingTimes < 0 || seen < state.generatingTimes) {
          state.generatingSeen.set(key, seen + 1)
          return ok({ status: 'generating', summary: '', detail: '', sources: [], cached: false })
        }
        return ok({ ...insightFor(body), cached: seen === 0 && state.generatingTimes === 0 })
      }
    },
    {
      method: 'GET',
      path: '/api/global-market/opportunities',
      handler: () => ok(allOpportunities().slice(0, state.opportunityCount))
    }
  ],

  // Test control: /__dev__/globalMarket/...
  control: [
    {
      // { generating_times }: "generating" answers per event before its insight (-1: always)
      method: 'POST',
      path: '/event-detail',
      handler: (req) => {
        const n = Number(req.fields.generating_times)
        state.generatingTimes = Number.isFinite(n) ? Math.max(-1, Math.floor(n)) : 0
        state.generatingSeen = new Map()
        return json(200, { ok: true, generating_times: state.generatingTimes })
      }
    },
    {
      // { sections: { cn_sectors: "empty" | "stale" | "fresh", ... } }
      method: 'POST',
      path: '/heatmap',
      handler: (req) => {
        const sections = req.fields.sections && typeof req.fields.sections === 'object' ? req.fields.sections : {}
        state.heatmapSections = {}
        for (const id of ['cn_stocks', 'cn_sectors', 'hk_stocks']) {
          if (['empty', 'stale', 'fresh'].includes(sections[id])) state.heatmapSections[id] = sections[id]
        }
        return json(200, { ok: true, sections: state.heatmapSections })
      }
    },
    {
      // { count }: how many of the 35 sample opportunities the radar gets
      method: 'POST',
      path: '/opportunities',
      handler: (req) => {
        const n = Number(req.fields.count)
        state.opportunityCount = Number.isFinite(n) ? Math.max(0, Math.min(35, Math.floor(n))) : 24
        return json(200, { ok: true, count: state.opportunityCount })
      }
    }
  ]
}
