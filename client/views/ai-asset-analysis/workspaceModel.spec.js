import { describe, it, expect } from 'vitest'
import {
  sparklinePoints, validateWatchlistPair, marketMismatchHint, taskPollVerdict, rebuildResultFromRow,
  formatNum, formatPrice, formatCreditNum, formatHistoryNumber, watchlistSelectLabel, filterSymbolOption,
  filterAppMarketTypes, shownResult, ADD_STOCK_OPTION, watchlistAtLimit, dailyFreeRemaining, overflowCreditsCost,
  runNeedsChargeConfirmation, runCostShown, analysisLanguage, marketNameOf,
  readWatchlist, readPriceRecords, readMarketTypes, readRowsById, readOpportunities, readPagedRows, readSymbolResults,
  readEntitlements
} from './workspaceModel'
import Vue from 'vue'
import { toAnalysisKey } from './analysisKey'
import { describeListReads } from '@test/listReadTable'

describe('sparklinePoints', () => {
  it('draws the seeded line of 600519 at price 100 and no change', () => {
    expect(sparklinePoints({ price: 100, change: 0 }, '600519')).toBe(
      '0.0,11.0 3.0,14.6 6.0,5.5 9.0,6.4 12.0,15.6 15.0,11.0 18.0,15.3 21.0,2.0 24.0,11.2 27.0,12.3 ' +
      '30.0,14.0 33.0,12.3 36.0,2.1 39.0,13.6 42.0,10.0 45.0,17.4 48.0,7.3 51.0,5.6 54.0,12.3 57.0,11.0 60.0,18.0')
  })

  it('is flat without a price record or with price 0', () => {
    expect(sparklinePoints(undefined, '600519')).toBe('0,10 60,10')
    expect(sparklinePoints({ price: 0, change: 3 }, '600519')).toBe('0,10 60,10')
  })

  it('spans y 2 to 18 with 21 points for a rising entry', () => {
    const points = sparklinePoints({ price: 110, change: 10 }, 'AG0').split(' ').map((p) => p.split(',').map(Number))
    expect(points).toHaveLength(21)
    const ys = points.map((p) => p[1])
    expect(Math.min(...ys)).toBe(2)
    expect(Math.max(...ys)).toBe(18)
    expect(points[20][0]).toBe(60)
  })
})

describe('validateWatchlistPair', () => {
  it.each([
    ['', '600519', 'Missing market or symbol'],
    ['CNStock', '', 'Missing market or symbol'],
    ['CNFutures', '600519', '"600519" 看起来是 A 股代码，市场应选择 CNStock 而不是 CNFutures。 / "600519" looks like a CN A-share; choose CNStock instead of CNFutures.'],
    ['CNStock', '00700.hk', '"00700.hk" 看起来是港股代码，市场应选择 HKStock。 / "00700.hk" looks like a HK stock; choose HKStock.'],
    ['CNStock', '600519', ''],
    ['HKStock', '00700.HK', ''],
    ['CNFutures', 'AG0', '']
  ])('%s %s', (market, symbol, expected) => {
    expect(validateWatchlistPair(market, symbol)).toBe(expected)
  })
})

describe('marketMismatchHint', () => {
  const types = [{ value: 'CNStock' }, { value: 'HKStock' }, { value: 'CNFutures' }]
  it('suggests CNStock for six digits on another tab', () => {
    const hint = marketMismatchHint(' 600519 ', 'HKStock', types)
    expect(hint.text).toBe('"600519" 看起来是 A 股代码（6 位数字），当前却选在 HKStock 市场。 / Looks like a CN A-share, not HKStock.')
    expect(hint.suggestedMarket).toBe('CNStock')
  })
  it('compares the .HK suffix upper-cased and offers no switch to a market not listed', () => {
    const hint = marketMismatchHint('00700.hk', 'CNStock', [{ value: 'CNStock' }])
    expect(hint.text).toContain('"00700.HK" 看起来是港股代码')
    expect(hint.suggestedMarket).toBe('')
  })
  it('is none for matching pairs or empty input', () => {
    expect(marketMismatchHint('600519', 'CNStock', types)).toBeNull()
    expect(marketMismatchHint('', 'HKStock', types)).toBeNull()
    expect(marketMismatchHint('600519', '', types)).toBeNull()
  })
})

describe('taskPollVerdict', () => {
  const start = 1_000_000
  const reply = (status) => ({ code: 1, data: { list: [{ id: '41', status: 'done' }, { id: '42', status }] } })
  it.each([
    ['completed row', reply('COMPLETED'), 5000, 'completed'],
    ['failed row', reply('failed'), 5000, 'failed'],
    ['pending at 179 s', reply('pending'), 179000, 'wait'],
    ['pending at 181 s', reply('pending'), 181000, 'timeout'],
    ['exactly 180 s', reply('processing'), 180000, 'wait'],
    ['row missing', { code: 1, data: { list: [] } }, 10000, 'wait'],
    ['failed request past the cap', null, 200000, 'timeout'],
    ['other envelope', { code: 0, msg: 'x' }, 1000, 'wait']
  ])('%s', (_, r, elapsed, verdict) => {
    expect(taskPollVerdict({ reply: r, taskId: 42, startedAt: start, now: start + elapsed }).verdict).toBe(verdict)
  })
})

describe('rebuildResultFromRow', () => {
  it.each(['BUY', 'SELL', 'HOLD', 'buy'])('gives no made-up stop loss or take profit for %s', (decision) => {
    const result = rebuildResultFromRow({ id: 9, decision, confidence: 70, price: 100, summary: 's' })
    expect(result.trading_plan).toEqual({ entry_price: 100, stop_loss: null, take_profit: null })
    expect(result.decision).toBe(decision)
    expect(result.market_data).toEqual({ current_price: 100, change_24h: 0 })
    expect(result.memory_id).toBe(9)
    expect(result.analysis_time_ms).toBe(0)
    expect(result.risks).toEqual([])
    expect(result.scores).toEqual({})
  })
})

describe('number texts and labels', () => {
  it('formats', () => {
    expect(formatNum(null)).toBe('--')
    expect(formatNum(1.005, 1)).toBe('1.0')
    expect(formatNum(0)).toBe('0.00')
    expect([0, null, 12345, 1234.5, 99.456].map(formatPrice)).toEqual(['--', '--', '12.3K', '1235', '99.46'])
    expect([null, '', 0, 3.14159, 100, 12.5, 'abc'].map(formatCreditNum)).toEqual(['--', '--', '0', '3.14', '100', '12.50', 'abc'])
    expect(formatHistoryNumber(1234.5)).toBe('1,234.50')
    expect(formatHistoryNumber('12.3')).toBe('12.3')
  })

  // a number is a JSON number or a plain decimal text; digits stay those sent at every magnitude
  it.each([
    [formatNum, ' 12.5 ', '12.50'], [formatNum, -0, '0.00'], [formatNum, -0.001, '0.00'], [formatNum, 12345678901234.56, '12345678901234.56'],
    [formatNum, '0x1A', '--'], [formatNum, [5], '--'], [formatNum, true, '--'],
    [formatPrice, '1234.5', '1235'], [formatPrice, 12345678901234.56, '12345678901.2K'], [formatPrice, 1.005, '1.01'], [formatPrice, '0x1A', '--'], [formatPrice, -0, '--'],
    [formatCreditNum, '12.5', '12.50'], [formatCreditNum, '0x1A', '0x1A'], [formatCreditNum, -0, '0'], [formatCreditNum, [5], '--'], [formatCreditNum, 'NaN', '--'],
    [formatHistoryNumber, 12345678901234.56, '12,345,678,901,234.56'], [formatHistoryNumber, -0, '0.00'], [formatHistoryNumber, 1e21, '1,000,000,000,000,000,000,000.00']
  ])('%o(%j) is %s', (fn, value, text) => {
    expect(fn(value)).toBe(text)
  })

  it('reads the quota\'s counts as whole numbers a double holds exactly, a run\'s cost as a number', () => {
    const e = readEntitlements({
      watchlist: { count: '3', limit: 2 ** 53, remaining: '0x1A' },
      ai_analysis: { used_today: 1e21, daily_limit: ' 10 ', remaining_free: [2], overflow_credits: '12.5' }
    })
    expect(e.watchlist).toMatchObject({ count: 3, limit: null, remaining: null })
    expect(e.ai_analysis).toMatchObject({ used_today: null, daily_limit: 10, remaining_free: null, overflow_credits: 12.5 })
  })

  it('follows only the task whose id the poll names, by number', () => {
    const reply = { code: 1, data: { list: [{ id: 26, status: 'completed' }, { id: '7', status: 'completed' }] } }
    expect(taskPollVerdict({ reply, taskId: '0x1A', startedAt: 0, now: 1 }).verdict).toBe('wait')
    expect(taskPollVerdict({ reply, taskId: 7, startedAt: 0, now: 1 }).row).toEqual({ id: '7', status: 'completed' })
  })

  it('labels watchlist entries', () => {
    expect(watchlistSelectLabel({ symbol: '600519', name: '贵州茅台' })).toBe('600519 · 贵州茅台')
    expect(watchlistSelectLabel({ symbol: 'AG0', name: 'AG0' })).toBe('AG0')
    expect(watchlistSelectLabel({ symbol: ' AG0 ', name: '' })).toBe('AG0')
    expect(watchlistSelectLabel(null)).toBe('')
  })

  it('filters select options by key or label and always keeps the add entry', () => {
    expect(filterSymbolOption('hk', 'HKStock:00700', '00700 · 腾讯控股')).toBe(true)
    expect(filterSymbolOption('hk', 'CNStock:600519', '600519 · 贵州茅台')).toBe(false)
    expect(filterSymbolOption('茅台', 'CNStock:600519', '600519 · 贵州茅台')).toBe(true)
    expect(filterSymbolOption('zzz', ADD_STOCK_OPTION, '')).toBe(true)
  })

  it('offers only the three domestic markets', () => {
    expect(filterAppMarketTypes([{ value: 'USStock' }, null, { value: 'HKStock' }, { value: 'Crypto' }])).toEqual([{ value: 'HKStock' }])
  })
})

describe('what the entitlements allow', () => {
  const ai = (fields) => ({ ai_analysis: { used_today: 3, daily_limit: 3, ...fields } })
  // entitlements, [confirm a charge, name the cost on the button, free runs left, cost of a run]
  it.each([
    ['none loaded', null, [false, false, 0, 100]],
    ['free runs left', ai({ remaining_free: 2, overflow_credits: 10 }), [false, false, 2, 10]],
    ['unlimited', ai({ unlimited: true, remaining_free: 0, overflow_credits: 10 }), [false, false, 0, 10]],
    ['paid run', ai({ remaining_free: 0, overflow_credits: 10 }), [true, true, 0, 10]],
    ['paid run at no cost', ai({ remaining_free: 0, overflow_credits: 0 }), [false, false, 0, 0]],
    ['paid run without a named cost', ai({ remaining_free: 0 }), [true, false, 0, 100]]
  ])('%s', (_, entitlements, expected) => {
    expect([runNeedsChargeConfirmation(entitlements), runCostShown(entitlements), dailyFreeRemaining(entitlements),
      overflowCreditsCost(entitlements)]).toEqual(expected)
  })

  it.each([
    [null, false],
    [{ watchlist: { count: 4, limit: 5, remaining: 1 } }, false],
    [{ watchlist: { count: 5, limit: 5, remaining: 0 } }, true],
    [{ watchlist: { unlimited: true, remaining: 0 } }, false]
  ])('watchlist %j at its limit: %s', (entitlements, full) => {
    expect(watchlistAtLimit(entitlements)).toBe(full)
  })

  it('asks in a language the service knows, and names a market by its text or its code', () => {
    expect(['zh-TW', 'en-US', 'de-DE', undefined].map(analysisLanguage)).toEqual(['zh-TW', 'en-US', 'zh-CN', 'zh-CN'])
    const t = (key) => (key === 'dashboard.analysis.market.HKStock' ? '港股' : key)
    expect([marketNameOf(t, 'HKStock'), marketNameOf(t, 'Crypto')]).toEqual(['港股', 'Crypto'])
  })
})

describe('toAnalysisKey', () => {
  it.each([
    [{ market: 'CNFutures', symbol: 'CU0' }, 'CNFutures:CU0'],
    [{ market: 'CNStock', symbol: '600519' }, 'CNStock:600519'],
    [{ market: 'HKStock', symbol: '00700' }, ''],
    [{ market: 'CNFutures', symbol: 'cu0' }, ''],
    [{ market: 'CNStock', symbol: '600519.SH' }, ''],
    [{ market: 'CNStock', symbol: '60051' }, ''],
    [{ market: 'CNStock', symbol: 600519 }, ''],
    [{}, '']
  ])('%o', (query, key) => {
    expect(toAnalysisKey(query)).toBe(key)
  })
})

describe('shownResult', () => {
  it('keeps a report out of Vue\'s reach: none of its candles becomes reactive', () => {
    const history = Array.from({ length: 1000 }, (_, i) => ({ time: i, open: 1, high: 2, low: 1, close: 2 }))
    const vm = new Vue({ data: { result: null } })
    vm.result = shownResult({ symbol: '600519', quant_forecast: { history } })
    expect(vm.result.symbol).toBe('600519')
    expect(vm.result.__ob__).toBeUndefined()
    expect(vm.result.quant_forecast.history.__ob__).toBeUndefined()
    expect(Object.getOwnPropertyDescriptor(history[0], 'open').get).toBeUndefined()
    vm.$destroy()
  })

  it('keeps of a long history only the last candles the chart draws', () => {
    const history = Array.from({ length: 5000 }, (_, i) => ({ time: i, open: 1, high: 2, low: 1, close: 2 }))
    const shown = shownResult({ symbol: '600519', quant_forecast: { status: 'ready', history } })
    expect(Object.isFrozen(shown)).toBe(true)
    expect(shown.quant_forecast.history).toEqual(history.slice(-60))
  })

  it.each([[null], [undefined], ['text']])('hands %j back unchanged', (value) => {
    expect(shownResult(value)).toBe(value)
  })
})

describeListReads([
  ['workspace', 'watchlist', { market: 'CNStock', symbol: '600519' }, readWatchlist],
  ['workspace', 'watchlist prices', { market: 'CNStock', symbol: '600519', price: 1 }, readPriceRecords],
  ['workspace', 'market types', { value: 'CNStock' }, readMarketTypes],
  ['workspace', 'positions and monitors', { id: 5, symbol: '600519' }, readRowsById],
  ['workspace', 'analysis history', { id: 6, status: 'completed' }, (l) => readPagedRows({ list: l, total: 1 })],
  ['workspace', 'opportunity radar', { symbol: 'BTC/USDT', market: 'Crypto' }, readOpportunities],
  ['workspace', 'symbol search and hot symbols', { market: 'CNStock', symbol: '600519', name: '茅台' }, readSymbolResults]
])
