// The lookup rules as the client sees them through its own translator: current language, then
// zh-CN, then the key; existence asks the current language only; placeholders are filled only when
// values are passed. zh-TW arrives through the client's loader, as its own module.
import { describe, it, expect, beforeAll, afterEach, vi } from 'vitest'
import { i18n, loadLanguageAsync } from '@/core/i18n'
import zhCN from './zh-CN'
import enUS from './en-US'
import { categoryWord } from '@/views/ai-asset-analysis/report/indicatorSections'

beforeAll(async () => {
  await loadLanguageAsync('zh-TW')
  i18n.locale = 'zh-CN'
})
afterEach(() => { i18n.locale = 'zh-CN'; vi.restoreAllMocks() })

const inEach = (fn) => ['zh-CN', 'zh-TW', 'en-US'].map((lang) => { i18n.locale = lang; return fn(lang) })

// What the callers do with the looked-up texts (opportunity cards, refund errors); the report's
// indicator cells go through the report's own helper.
function opportunityReason (o) {
  const market = (o.market || 'crypto').toLowerCase()
  const key = `aiAssetAnalysis.opportunities.reason.${market}.${o.signal || ''}`
  const text = i18n.t(key)
  if (text === key) return o.reason || ''
  const one = (v) => Math.abs(Number(v) || 0).toFixed(1)
  return text.replace('{change}', one(o.change_24h)).replace('{change7d}', one(o.change_7d))
}
const indicatorCell = (family, value) => categoryWord((key) => i18n.t(key), `fastAnalysis.${family}.`, value)
function withFallback (key, fallback) {
  const text = i18n.t(key)
  return text === key ? fallback : text
}

describe('lookup', () => {
  it('falls back to zh-CN per key, and to the key itself', () => {
    i18n.locale = 'zh-TW'
    expect(i18n.t('clientDownload.entry')).toBe('客户端下载')
    expect(i18n.t('notice.title')).toBe('通知中心')
    expect(i18n.t('menu.dailyFunds')).toBe('每日资金一览')
    expect(i18n.t('menu.myProfile')).toBe('個人中心')
    expect(i18n.t('quickTrade.buySpot')).toBe('买入')
    expect(i18n.t('quickTrade.buyLong')).toBe('買入/做多')
    i18n.locale = 'en-US'
    expect(i18n.t('billing.rmb.title')).toBe('产品市场')
    expect(i18n.t('billing.snapshot.credits')).toBe('Current Credits')
    expect(i18n.t('menu.billing')).toBe('Market')
    expect(i18n.t('no.such.key')).toBe('no.such.key')
  })

  it('reads a dotted key as one entry, even where it is the start of another key', () => {
    expect(i18n.t('app.setting.pagestyle')).toBe('整体风格设置')
    expect(i18n.t('app.setting.pagestyle.dark')).toBe('暗色菜单风格')
    expect(i18n.t('profile.creditsLog')).toBe('消费记录')
  })

  it('writes nothing to the console for a missing key', () => {
    const spies = ['warn', 'error', 'log'].map((m) => vi.spyOn(console, m).mockImplementation(() => {}))
    inEach(() => [i18n.t('no.such.key'), i18n.t('quickTrade.buySpot'), i18n.te('no.such.key')])
    for (const spy of spies) expect(spy).not.toHaveBeenCalled()
  })

  it('asks only the current language when testing for a key', () => {
    i18n.locale = 'zh-TW'
    expect(i18n.te('quickTrade.errorHints.ipWhitelist')).toBe(false)
    expect(i18n.te('quickTrade.errorHints.authError')).toBe(true)
    // an order reply naming the key still shows the zh-CN text
    expect(i18n.t('quickTrade.errorHints.ipWhitelist')).toBe('API IP 白名单限制')
    i18n.locale = 'en-US'
    expect(i18n.te('quickTrade.errorHints.ipWhitelist')).toBe(true)
    expect(i18n.te('billing.rmb.title')).toBe(false)
  })

  it('fills placeholders only when values are passed', () => {
    expect(i18n.t('fastAnalysis.changesFromLastReasonsOverlap')).toBe('{overlap}/{total} 条理由不变')
    expect(i18n.t('fastAnalysis.analysisCompleteWithCredits', { remaining: 7 })).toBe('分析完成，剩余积分：7')
    i18n.locale = 'en-US'
    expect(i18n.t('aiAssetAnalysis.quota.overflowConfirmContent', { used: 3, limit: 3, cost: 10, credits: 42 }))
      .toBe('You have used all 3 free AI analyses today (3/3). Continue will deduct 10 credits (balance: 42). Proceed?')
    expect(i18n.t('quickTrade.errorBitgetIpWhitelist', { ip: '—' })).toContain('outbound IP — is not')
  })

  it('gives the caller-filled families their texts with the placeholders intact', () => {
    const counts = ['changesFromLastReasonsNew', 'changesFromLastReasonsResolved', 'changesFromLastRisksPersistent',
      'changesFromLastRisksNew', 'changesFromLastRisksResolved']
    for (const name of counts) {
      for (const text of inEach(() => i18n.t(`fastAnalysis.${name}`))) expect(text).toContain('{count}')
    }
  })
})

describe('keys built at run time', () => {
  it('fills an opportunity reason with one decimal and no sign', () => {
    expect(opportunityReason({ market: 'HKStock', signal: 'oversold', change_24h: -3.456 }))
      .toBe('港股日跌幅3.5%，可能超卖反弹')
    expect(opportunityReason({ market: 'Crypto', signal: 'overbought', change_24h: 12.34, change_7d: 25 }))
      .toBe('24h涨幅12.3%，7日涨幅25.0%，短期超买风险')
    i18n.locale = 'en-US'
    expect(opportunityReason({ market: 'Crypto', signal: 'overbought', change_24h: 12.34, change_7d: 25 }))
      .toBe('24h +12.3%, 7d +25.0%, overbought risk')
    i18n.locale = 'zh-TW'
    expect(opportunityReason({ market: 'HKStock', signal: 'oversold', change_24h: -3.456 }))
      .toBe('港股日跌幅3.5%，可能超賣反彈')
  })

  it('reads an opportunity without market as crypto, and one without an entry as its own reason', () => {
    expect(opportunityReason({ signal: 'oversold', change_24h: 1 })).toBe('24h跌幅1.0%，可能超卖反弹')
    expect(opportunityReason({ market: 'USStock', signal: 'breakout', reason: 'own text' })).toBe('own text')
    expect(opportunityReason({ market: 'USStock' })).toBe('')
  })

  it('holds every entry of the market, signal and importance families', () => {
    const markets = ['CNStock', 'Crypto', 'Forex', 'HKStock', 'USStock']
    const signals = ['bearish_momentum', 'bullish_momentum', 'overbought', 'oversold']
    for (const m of markets) {
      expect(enUS).toHaveProperty([`aiAssetAnalysis.opportunities.market.${m}`])
      for (const s of signals) expect(enUS).toHaveProperty([`aiAssetAnalysis.opportunities.reason.${m.toLowerCase()}.${s}`])
    }
    for (const s of signals) expect(zhCN).toHaveProperty([`aiAssetAnalysis.opportunities.signal.${s}`])
    for (const m of ['CNFutures', 'CNStock', 'Crypto', 'Forex', 'Futures', 'HKStock', 'MOEX', 'USStock']) {
      expect(enUS).toHaveProperty([`dashboard.analysis.market.${m}`])
    }
    i18n.locale = 'zh-TW'
    expect(i18n.t('dashboard.analysis.market.CNFutures')).toBe('期货')
    expect(i18n.t('aiAssetAnalysis.opportunities.market.HKStock')).toBe('🇭🇰 港股')
    // a calendar event without importance counts as low
    expect(i18n.t(`globalMarket.importance.${undefined || 'low'}`)).toBe('低')
  })

  it('shows a report indicator value without an entry as the value, an empty one as "--"', () => {
    expect(indicatorCell('trend', 'golden_cross')).toBe('金叉')
    expect(indicatorCell('trend', 'zigzag')).toBe('zigzag')
    expect(indicatorCell('signal', '')).toBe('--')
    expect(indicatorCell('volatilityLevel', undefined)).toBe('--')
    i18n.locale = 'en-US'
    expect(indicatorCell('volatilityLevel', 'medium')).toBe('Medium')
  })
})

describe('keys no module holds', () => {
  const refunds = [
    ['billing.orders.refundErrMembership', '会员订单不支持退款'],
    ['billing.orders.refundErrCredits', '当前积分不足（已使用），无法退款'],
    ['billing.orders.refundErrStatus', '仅已支付订单可退款'],
    ['billing.orders.refundErrChannel', '该支付通道不支持退款']
  ]
  it('show the fallback written beside the lookup in every language', () => {
    for (const [key, fallback] of refunds) {
      expect(inEach(() => withFallback(key, fallback))).toEqual([fallback, fallback, fallback])
    }
    expect(inEach(() => withFallback('user.login.title', 'Please login to run AI analysis')))
      .toEqual(Array(3).fill('Please login to run AI analysis'))
    expect(inEach(() => i18n.t('navBar.lang'))).toEqual(Array(3).fill('navBar.lang'))
  })

  it('never show the fallback of a key some module holds', () => {
    i18n.locale = 'en-US'
    expect(withFallback('billing.orders.refund', 'Refund')).toBe('退款')
  })
})
