// Sample replies of every read of the analysis workspace, small but with each field its regions
// draw, for the page's odd-reply sweeps.
import { fullResult } from './reportFixtures'

export const USER = { id: 7, username: 'demo', nickname: 'Demo', email: 'demo@orvanti.local', avatar: '', timezone: 'Asia/Shanghai' }

const ok = (data) => ({ code: 1, msg: 'success', data })

export const overviewReplies = {
  sentiment: ok({ profile: 'domestic', fear_greed: { value: 62 }, vix: { value: 0.87 }, dxy: { value: 7.2431 } }),
  indices: ok({ profile: 'domestic', indices: [{ symbol: '000001.SH', name_cn: '上证指数', name_en: 'SSE Composite', flag: '🇨🇳', price: 3328.16, change: 0.62 }] }),
  heatmap: ok({
    profile: 'domestic',
    cn_stocks: [{ name: '600519', name_cn: '贵州茅台', fullName: 'Kweichow Moutai', price: 1532.8, value: 1.24 }],
    cn_sectors: [{ name: 'Semiconductors', name_cn: '半导体', price: 0, value: 2.84 }],
    hk_stocks: [{ name: '00700', name_cn: '腾讯控股', fullName: 'Tencent', price: 412.6, value: 1.48 }],
    sections: { cn_stocks: { status: 'fresh' }, cn_sectors: { status: 'stale' }, hk_stocks: { status: 'fresh' } }
  }),
  calendar: ok([{
    id: 1, event_key: 'cn_cpi:2026-12-16', name: '中国CPI年率', name_en: 'China CPI YoY', date: '2026-12-16', time: '09:30',
    country: 'CN', importance: 'high', previous: '0.2%', forecast: '0.4%', actual: '0.5%', expected_impact: 'bullish',
    actual_impact: 'bullish', impact_if_above: 'bullish', impact_if_below: 'bearish', is_released: true
  }]),
  eventDetail: ok({
    status: 'ready', summary: '预计对市场情绪影响中性。', detail: '前值 0.2%，预期 0.4%。',
    sources: [{ title: '国家统计局', url: 'https://www.stats.gov.cn/' }], cached: true
  })
}

export const workspaceReplies = {
  opportunities: ok([
    { symbol: '600519', name: '贵州茅台', market: 'CNStock', price: 1532.8, change_24h: 1.24, change_7d: 3.1, signal: 'oversold', reason: 'Signal oversold on 600519' },
    { symbol: 'BTC/USDT', name: 'BTC', market: 'Crypto', price: 65432, change_24h: 5.04, change_7d: 11.85, signal: 'bullish_momentum', reason: 'Signal bullish_momentum on BTC/USDT' }
  ]),
  user: ok(USER),
  entitlements: ok({
    watchlist: { unlimited: false, count: 2, limit: 5, remaining: 3 },
    ai_analysis: { unlimited: false, used_today: 1, daily_limit: 3, remaining_free: 2, overflow_credits: 10 },
    credits: 120,
    is_vip: false
  }),
  marketTypes: ok([{ value: 'CNStock', i18nKey: 'dashboard.analysis.market.CNStock' }, { value: 'HKStock', i18nKey: 'dashboard.analysis.market.HKStock' }]),
  watchlist: ok([{ market: 'CNStock', symbol: '600519', name: '贵州茅台' }, { market: 'HKStock', symbol: '00700', name: '腾讯控股' }]),
  prices: ok([
    { market: 'CNStock', symbol: '600519', price: 1652.4, change: -35.6, changePercent: -2.11 },
    { market: 'HKStock', symbol: '00700', price: 412.6, change: 6.02, changePercent: 1.48 }
  ]),
  positions: ok([{ id: 11, market: 'CNStock', symbol: '600519', name: '贵州茅台', side: 'long', quantity: 100, entry_price: 1500, pnl: 15240, market_value: 165240, current_price: 1652.4 }]),
  monitors: ok([{
    id: 21, name: 'AI-600519-240m', position_ids: [11], is_active: true, next_run_at: '2026-12-16 08:00:00',
    config: { run_interval_minutes: 240, symbol: '600519', market: 'CNStock' }, notification_config: { channels: ['browser'] }
  }]),
  history: ok({
    list: [
      { id: 1001, market: 'CNStock', symbol: '600519', timeframe: '1D', status: 'completed', decision: 'BUY', confidence: 86, price: 1652.4, summary: '趋势延续。', created_at: '2026-12-14 17:09:37', full_result: fullResult() },
      { id: 1002, market: 'HKStock', symbol: '00700', timeframe: '4H', status: 'completed', decision: 'HOLD', confidence: 78, price: 384.58, summary: '震荡。', created_at: '2026-12-14 17:00:00', scores: { technical: 85, overall: 67 }, reasons: ['均线结构空头排列'], indicators: { rsi: { value: 65.8, signal: 'overbought' } } }
    ],
    total: 2
  }),
  hot: ok([{ market: 'CNStock', symbol: '600519', name: '贵州茅台', exchange: 'SH' }]),
  search: ok([{ market: 'CNStock', symbol: '601318', name: '中国平安', exchange: 'SH' }]),
  performance: ok({ total_analyses: 4, accuracy_rate: 51, avg_confidence: 86, avg_return: -2.69 })
}

export const runReplies = {
  analyze: ok({ status: 'processing', task_id: 1001, remaining_credits: 110 }),
  // what the service says when it refuses a change: its words and the data of the refusal
  refusal: { code: 0, msg: '操作失败', data: { error_code: 'not_allowed', limit: 5 } },
  // the refusal of an add to a full watchlist, which names the limit
  full: { code: 0, msg: '自选股已满', data: { error_code: 'watchlist_limit_reached', limit: 5 } }
}
