import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { shallowMount } from '@vue/test-utils'
import { makeMocks, deferred, flush } from '@test/workspaceMocks'

const api = vi.hoisted(() => ({
  submitAnalysis: vi.fn(),
  getAnalysisHistory: vi.fn(),
  getEntitlements: vi.fn(),
  getWatchlist: vi.fn(),
  getWatchlistPrices: vi.fn(),
  removeWatchlist: vi.fn(),
  getMarketTypes: vi.fn()
}))
const core = vi.hoisted(() => ({ token: 'tok', requestUserInfo: vi.fn() }))

vi.mock('./workspaceApi', async (importOriginal) => ({ ...(await importOriginal()), ...api }))
// the market overview's own loads are tested beside it; here they answer nothing usable
vi.mock('./globalMarketApi', () => {
  const none = () => Promise.resolve({ code: 0, msg: 'off', data: null })
  return { getMarketSentiment: none, getMarketOverview: none, getMarketHeatmap: none, getEconomicCalendar: none, getCalendarEventDetail: none }
})
vi.mock('@/core/storage', async (importOriginal) => ({ ...(await importOriginal()), readAccessToken: () => core.token || null }))
vi.mock('@/core/api/authApi', async (importOriginal) => ({ ...(await importOriginal()), requestUserInfo: core.requestUserInfo }))
vi.mock('@/core/authSession', () => ({ handleUnauthorized: vi.fn(), isUnauthorizedError: () => false }))
vi.mock('@/core/utils/market', async (importOriginal) => ({ ...(await importOriginal()), marketTagColor: () => 'blue', decisionTagColor: () => 'red' }))
// the positions and tasks of the watchlist column are tested beside it; here there are none
vi.mock('./portfolio/portfolioApi', () => {
  const none = () => Promise.resolve({ code: 1, data: [] })
  return { getPositions: none, getMonitors: none, addPosition: none, addMonitor: none, updateMonitor: none, deleteMonitor: none }
})

const { default: Analysis } = await import('./Analysis.vue')
const { default: AnalysisToolbar } = await import('./parts/AnalysisToolbar.vue')
const { default: WatchlistRegion } = await import('./parts/WatchlistRegion.vue')

const ENT_FREE = { ai_analysis: { unlimited: false, used_today: 0, daily_limit: 3, remaining_free: 3, overflow_credits: 10 }, credits: 50, watchlist: { count: 2, limit: 5, remaining: 3 } }
const ENT_PAID = { ai_analysis: { unlimited: false, used_today: 3, daily_limit: 3, remaining_free: 0, overflow_credits: 10 }, credits: 50 }

function historyWith (rows) {
  return { code: 1, data: { list: rows, total: rows.length } }
}

// The toolbar and the watchlist column render for real (their own parts stay stubbed): they
// show the quota the view loaded.
const REAL_REGIONS = { AnalysisToolbar, WatchlistRegion }

function mountView (mocks, propsData = { embedded: true }) {
  return shallowMount(Analysis, { mocks, propsData, stubs: REAL_REGIONS })
}

const toolbarOf = (wrapper) => wrapper.findComponent(AnalysisToolbar).vm
const watchlistColumnOf = (wrapper) => wrapper.findComponent(WatchlistRegion).vm

async function askAndSubmit (vm, { symbol = 'CNStock:600519', timeframe = '1D' } = {}) {
  vm.ws.state.selectedSymbol = symbol
  vm.ws.state.selectedTimeframe = timeframe
  vm.ws.startFastAnalysis()
  vm.ws.setAnalysisHasPosition(false)
  return vm.ws.submitPositionAnalysis()
}

describe('Analysis run', () => {
  let mocks
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'setInterval', 'clearInterval', 'clearTimeout', 'Date'] })
    core.token = 'tok'
    mocks = makeMocks()
    Object.values(api).forEach((f) => f.mockReset())
    core.requestUserInfo.mockReset().mockResolvedValue({ code: 1, data: { id: 7, email: 'demo@orvanti.local' } })
    api.getEntitlements.mockResolvedValue({ code: 1, data: ENT_FREE })
    api.getWatchlist.mockResolvedValue({ code: 1, data: [] })
    api.getWatchlistPrices.mockResolvedValue({ code: 1, data: [] })
    api.getMarketTypes.mockResolvedValue({ code: 1, data: [] })
  })
  afterEach(() => vi.useRealTimers())

  it('submits the pending run with its position fields and polls until the task completes', async () => {
    const wrapper = mountView(mocks)
    const { vm } = wrapper
    api.submitAnalysis.mockResolvedValue({ code: 1, data: { status: 'processing', task_id: '42', remaining_credits: 40 } })
    const full = { symbol: '600519', decision: 'BUY' }
    api.getAnalysisHistory
      .mockResolvedValueOnce(historyWith([{ id: 42, status: 'pending' }]))
      .mockResolvedValueOnce(historyWith([{ id: 42, status: 'processing' }]))
      .mockResolvedValueOnce(historyWith([{ id: 42, status: 'completed', full_result: full }]))

    vm.ws.state.selectedSymbol = 'CNStock:600519'
    vm.ws.startFastAnalysis()
    vm.ws.setAnalysisHasPosition(true)
    vm.ws.state.analysisHoldingCost = '12.5'
    await vm.ws.submitPositionAnalysis()

    expect(api.submitAnalysis).toHaveBeenCalledTimes(1)
    expect(api.submitAnalysis.mock.calls[0][0]).toEqual({
      market: 'CNStock', symbol: '600519', timeframe: '1D', language: 'en-US', has_position: true, holding_cost: 12.5
    })
    expect(mocks.$message.success).toHaveBeenCalledWith('fastAnalysis.analysisSubmittedWithCredits {"remaining":"40"}')
    expect(vm.ws.state.analyzing).toBe(true)
    expect(vm.ws.state.showAnalysisPositionModal).toBe(false)
    expect(api.getAnalysisHistory).toHaveBeenCalledWith({ page: 1, pagesize: 50 })

    await vi.advanceTimersByTimeAsync(2500)
    expect(vm.ws.state.analysisResult).toBe(null)
    await vi.advanceTimersByTimeAsync(2500)
    expect(vm.ws.state.analysisResult).toBe(full)
    expect(vm.ws.state.analyzing).toBe(false)
    expect(vm.ws.state.currentTaskId).toBe(null)
    expect(api.getAnalysisHistory).toHaveBeenCalledTimes(3)
    await vi.advanceTimersByTimeAsync(10000)
    expect(api.getAnalysisHistory).toHaveBeenCalledTimes(3)
    expect(mocks.$message.success).toHaveBeenCalledWith('dashboard.analysis.message.analysisComplete')
  })

  it('reports a completion once when two polls in flight both find it', async () => {
    const { vm } = mountView(mocks)
    api.submitAnalysis.mockResolvedValue({ code: 1, data: { status: 'processing', task_id: 5 } })
    const slow = deferred()
    const fast = deferred()
    api.getAnalysisHistory
      .mockResolvedValueOnce(historyWith([{ id: 5, status: 'pending' }]))
      .mockReturnValueOnce(slow.promise)
      .mockReturnValueOnce(fast.promise)
    await askAndSubmit(vm)
    await vi.advanceTimersByTimeAsync(2500)
    await vi.advanceTimersByTimeAsync(2500)
    const done = historyWith([{ id: 5, status: 'completed', full_result: { symbol: '600519' } }])
    fast.resolve(done)
    await flush()
    slow.resolve(done)
    await flush()
    const completions = mocks.$message.success.mock.calls.filter((c) => c[0] === 'dashboard.analysis.message.analysisComplete')
    expect(completions).toHaveLength(1)
  })

  it('shows the result under the instrument and timeframe it was run for', async () => {
    const { vm } = mountView(mocks)
    api.submitAnalysis.mockResolvedValue({ code: 1, data: { status: 'processing', task_id: 8 } })
    api.getAnalysisHistory
      .mockResolvedValueOnce(historyWith([{ id: 8, status: 'pending' }]))
      .mockResolvedValueOnce(historyWith([{ id: 8, status: 'completed', full_result: { symbol: 'AG0' } }]))
    await askAndSubmit(vm, { symbol: 'CNFutures:AG0', timeframe: '4H' })
    vm.handleSymbolChange('CNStock:600519')
    expect(vm.ws.state.selectedSymbol).toBe('CNStock:600519')
    await vi.advanceTimersByTimeAsync(2500)
    expect(vm.ws.state.analysisResult).toEqual({ symbol: 'AG0' })
    expect(vm.ws.state.selectedSymbol).toBe('CNFutures:AG0')
    expect(vm.ws.state.selectedTimeframe).toBe('4H')
  })

  it('shows a completed task without a full result under its own timeframe, rebuilt without made-up levels', async () => {
    const { vm } = mountView(mocks)
    api.submitAnalysis.mockResolvedValue({ code: 1, data: { status: 'processing', task_id: 8 } })
    api.getAnalysisHistory
      .mockResolvedValueOnce(historyWith([{ id: 8, status: 'pending' }]))
      .mockResolvedValueOnce(historyWith([{ id: 8, status: 'completed', market: 'CNFutures', symbol: 'AG0', decision: 'BUY', price: 100 }]))
    await askAndSubmit(vm, { symbol: 'CNFutures:AG0', timeframe: '1W' })
    vm.handleSymbolChange('CNStock:600519')
    vm.ws.state.selectedTimeframe = '1H'
    await vi.advanceTimersByTimeAsync(2500)
    expect(vm.ws.state.selectedSymbol).toBe('CNFutures:AG0')
    expect(vm.ws.state.selectedTimeframe).toBe('1W')
    expect(vm.ws.state.analysisResult.trading_plan).toEqual({ entry_price: 100, stop_loss: null, take_profit: null })
    expect(vm.ws.state.analyzing).toBe(false)
  })

  it('ends the polling at the cap even when the processing answer names no usable task id', async () => {
    const { vm } = mountView(mocks)
    api.submitAnalysis.mockResolvedValue({ code: 1, data: { status: 'processing' } })
    api.getAnalysisHistory.mockResolvedValue(historyWith([{ id: 9, status: 'pending' }]))
    await askAndSubmit(vm)
    expect(vm.ws.state.analyzing).toBe(true)
    await vi.advanceTimersByTimeAsync(182500)
    expect(vm.ws.state.analyzing).toBe(false)
    expect(mocks.$message.warning).toHaveBeenCalledWith('fastAnalysis.analysisStillProcessing')
    const calls = api.getAnalysisHistory.mock.calls.length
    await vi.advanceTimersByTimeAsync(10000)
    expect(api.getAnalysisHistory.mock.calls.length).toBe(calls)
  })

  it('ends a task still pending past three minutes with the still-processing warning', async () => {
    const { vm } = mountView(mocks)
    vm.ws.state.analysisResult = { symbol: 'before' }
    api.submitAnalysis.mockResolvedValue({ code: 1, data: { status: 'processing', task_id: 9 } })
    api.getAnalysisHistory.mockResolvedValue(historyWith([{ id: 9, status: 'pending' }]))
    await askAndSubmit(vm)
    await vi.advanceTimersByTimeAsync(177500)
    expect(vm.ws.state.analyzing).toBe(true)
    await vi.advanceTimersByTimeAsync(5000)
    expect(vm.ws.state.analyzing).toBe(false)
    expect(mocks.$message.warning).toHaveBeenCalledWith('fastAnalysis.analysisStillProcessing')
    expect(vm.ws.state.analysisResult).toEqual({ symbol: 'before' })
    const calls = api.getAnalysisHistory.mock.calls.length
    await vi.advanceTimersByTimeAsync(10000)
    expect(api.getAnalysisHistory.mock.calls.length).toBe(calls)
  })

  it('shows a failed task\'s error', async () => {
    const { vm } = mountView(mocks)
    api.submitAnalysis.mockResolvedValue({ code: 1, data: { status: 'processing', task_id: 3 } })
    api.getAnalysisHistory.mockResolvedValue(historyWith([{ id: 3, status: 'FAILED', error_message: 'no data' }]))
    await askAndSubmit(vm)
    expect(vm.ws.state.analysisError).toBe('no data')
    expect(vm.ws.state.analysisErrorTone).toBe('error')
    expect(vm.ws.state.analyzing).toBe(false)
  })

  it('takes a finished answer without its billing fields', async () => {
    const { vm } = mountView(mocks)
    api.submitAnalysis.mockResolvedValue({ code: 1, data: { symbol: '600519', decision: 'HOLD', credits_charged: 10, remaining_credits: 12.5 } })
    await askAndSubmit(vm)
    expect(vm.ws.state.analysisResult).toEqual({ symbol: '600519', decision: 'HOLD' })
    expect(vm.ws.state.analyzing).toBe(false)
    expect(mocks.$message.success).toHaveBeenCalledWith('fastAnalysis.analysisCompleteWithCredits {"remaining":"12.50"}')
  })

  it.each([
    ['in progress', { status: 429, data: { code: 429, msg: 'busy', data: { in_progress: true } } }, 'fastAnalysis.analysisInProgress', 'warning'],
    ['short of credits', { status: 400, data: { code: 400, msg: 'Insufficient credits', data: { required: 10, current: 2.5, shortage: 7.5 } } },
      'fastAnalysis.insufficientCreditsDetail {"required":"10","current":"2.50","shortage":"7.50"}', 'error'],
    ['other refusal', { status: 500, data: { code: 500, msg: 'boom' } }, 'boom', 'error']
  ])('shows the refusal: %s', async (_, response, text, tone) => {
    const { vm } = mountView(mocks)
    api.submitAnalysis.mockRejectedValue(Object.assign(new Error('Request failed'), { response }))
    await askAndSubmit(vm)
    expect(vm.ws.state.analysisError).toBe(text)
    expect(vm.ws.state.analysisErrorTone).toBe(tone)
    expect(vm.ws.state.analyzing).toBe(false)
    expect(mocks.$message[tone]).toHaveBeenCalledWith(text)
  })

  it('reloads the entitlements when a refusal names the watchlist limit', async () => {
    const { vm } = mountView(mocks)
    await flush()
    api.submitAnalysis.mockResolvedValue({ code: 0, msg: 'full', data: { error_code: 'watchlist_limit_reached' } })
    const before = api.getEntitlements.mock.calls.length
    await askAndSubmit(vm)
    expect(api.getEntitlements.mock.calls.length).toBe(before + 2)
    expect(vm.ws.state.analysisError).toBe('full')
  })

  it('sends one request for two quick confirmations of the position question', async () => {
    const { vm } = mountView(mocks)
    api.submitAnalysis.mockResolvedValue({ code: 1, data: { symbol: '600519' } })
    vm.ws.state.selectedSymbol = 'CNStock:600519'
    vm.ws.startFastAnalysis()
    vm.ws.setAnalysisHasPosition(false)
    await Promise.all([vm.ws.submitPositionAnalysis(), vm.ws.submitPositionAnalysis()])
    expect(api.submitAnalysis).toHaveBeenCalledTimes(1)
  })

  it('asks before a paid run, and a declined charge sends nothing and keeps the dialog', async () => {
    api.getEntitlements.mockResolvedValue({ code: 1, data: ENT_PAID })
    const wrapper = mountView(mocks)
    const { vm } = wrapper
    vm.ws.state.selectedSymbol = 'CNStock:600519'
    vm.ws.startFastAnalysis()
    vm.ws.setAnalysisHasPosition(false)
    const run = vm.ws.submitPositionAnalysis()
    await flush()
    expect(mocks.confirms).toHaveLength(1)
    expect(mocks.confirms[0].content).toBe('aiAssetAnalysis.quota.overflowConfirmContent {"used":3,"limit":3,"cost":10,"credits":"50"}')
    mocks.confirms[0].onCancel()
    await run
    expect(api.submitAnalysis).not.toHaveBeenCalled()
    expect(vm.ws.state.showAnalysisPositionModal).toBe(true)
    expect(vm.ws.state.positionSubmitting).toBe(false)
    expect(toolbarOf(wrapper).analyzeButtonLabel).toBe('aiAssetAnalysis.quota.analyzeWithCredits {"cost":10}')
  })

  it('names a cost of 100 when the service names none', async () => {
    api.getEntitlements.mockResolvedValue({ code: 1, data: { ai_analysis: { remaining_free: 0, used_today: 3, daily_limit: 3 }, credits: 500 } })
    const wrapper = mountView(mocks)
    const { vm } = wrapper
    vm.ws.state.selectedSymbol = 'CNStock:600519'
    vm.ws.startFastAnalysis()
    vm.ws.setAnalysisHasPosition(false)
    vm.ws.submitPositionAnalysis()
    await flush()
    expect(mocks.confirms[0].content).toContain('"cost":100')
    expect(toolbarOf(wrapper).analyzeButtonLabel).toBe('fastAnalysis.startAnalysis')
  })

  it('keeps the dialog open with a warning for an unanswered question', async () => {
    const { vm } = mountView(mocks)
    vm.ws.state.selectedSymbol = 'CNStock:600519'
    vm.ws.startFastAnalysis()
    vm.ws.state.analysisHoldingCost = 5
    vm.ws.setAnalysisHasPosition(true)
    expect(vm.ws.state.analysisHoldingCost).toBe(null)
    vm.ws.state.analysisHasPosition = null
    await vm.ws.submitPositionAnalysis()
    expect(mocks.$message.warning).toHaveBeenCalledWith('fastAnalysis.selectPosition')
    expect(vm.ws.state.showAnalysisPositionModal).toBe(true)
  })

  it('sends a guest to sign in', async () => {
    core.token = ''
    const { vm } = mountView(mocks)
    vm.ws.state.selectedSymbol = 'CNStock:600519'
    vm.ws.startFastAnalysis()
    expect(mocks.$router.push).toHaveBeenCalledWith({ path: '/user/login', query: { redirect: '/ai-asset-analysis' } })
    expect(vm.ws.state.showAnalysisPositionModal).toBe(false)
    expect(api.getEntitlements).not.toHaveBeenCalled()
  })

  it('stops polling when destroyed', async () => {
    const wrapper = mountView(mocks)
    api.submitAnalysis.mockResolvedValue({ code: 1, data: { status: 'processing', task_id: 4 } })
    api.getAnalysisHistory.mockResolvedValue(historyWith([{ id: 4, status: 'pending' }]))
    await askAndSubmit(wrapper.vm)
    const calls = api.getAnalysisHistory.mock.calls.length
    wrapper.destroy()
    await vi.advanceTimersByTimeAsync(10000)
    expect(api.getAnalysisHistory.mock.calls.length).toBe(calls)
  })

  it('starts no polling for a run the service answers after the view was destroyed', async () => {
    const wrapper = mountView(mocks)
    const answer = deferred()
    api.submitAnalysis.mockReturnValue(answer.promise)
    api.getAnalysisHistory.mockResolvedValue(historyWith([{ id: 4, status: 'pending' }]))
    const run = askAndSubmit(wrapper.vm)
    await flush(12)
    expect(api.submitAnalysis).toHaveBeenCalledTimes(1)
    wrapper.destroy()
    answer.resolve({ code: 1, data: { status: 'processing', task_id: 4 } })
    await run
    await vi.advanceTimersByTimeAsync(10000)
    expect(api.getAnalysisHistory).not.toHaveBeenCalled()
  })
})

describe('Analysis selection, history rows and watchlist', () => {
  let mocks
  beforeEach(() => {
    core.token = 'tok'
    mocks = makeMocks()
    Object.values(api).forEach((f) => f.mockReset())
    api.getEntitlements.mockResolvedValue({ code: 1, data: ENT_FREE })
    api.getWatchlist.mockResolvedValue({ code: 1, data: [{ market: 'CNStock', symbol: '600519', name: '贵州茅台' }, { market: 'HKStock', symbol: '00700', name: '' }] })
    api.getWatchlistPrices.mockResolvedValue({ code: 1, data: [{ market: 'CNStock', symbol: '600519', price: 1650, change: -10, changePercent: -0.6 }] })
    api.getMarketTypes.mockRejectedValue(new Error('offline'))
  })

  it('loads the watchlist with its prices and falls back to the built-in markets', async () => {
    const wrapper = mountView(mocks)
    const { vm } = wrapper
    await flush(12)
    expect(api.getWatchlist).toHaveBeenCalledWith({ userid: 7 })
    expect(vm.ws.state.watchlist.map((w) => [w.symbol, w.price, w.changePercent])).toEqual([['600519', 1650, -0.6], ['00700', 0, 0]])
    expect(vm.ws.state.watchlistPrices).toEqual({ 'CNStock:600519': { price: 1650, change: -0.6 } })
    expect(vm.ws.state.marketTypes.map((m) => m.value)).toEqual(['CNStock', 'HKStock', 'CNFutures'])
    expect(watchlistColumnOf(wrapper).quotaLabel).toBe('2/5')
  })

  it.each([
    [[{ value: 'USStock' }, { value: 'Crypto' }], []],
    [[{ value: 'HKStock', i18nKey: 'x.hk' }, { value: 'USStock' }, { value: 'CNStock' }], [{ value: 'HKStock', i18nKey: 'x.hk' }, { value: 'CNStock', i18nKey: 'dashboard.analysis.market.CNStock' }]]
  ])('offers only the allowed markets the service lists: %j', async (listed, offered) => {
    api.getMarketTypes.mockReset().mockResolvedValue({ code: 1, data: listed })
    const { vm } = mountView(mocks)
    await flush(12)
    expect(vm.ws.state.marketTypes).toEqual(offered)
  })

  it.each([
    ['answers with the record', { code: 1, data: { id: 9, email: 'x@orvanti.local' } }, 9],
    ['refuses', { code: 0, msg: 'no' }, null],
    ['fails', new Error('offline'), null]
  ])('fetches the user when the store holds no e-mail: a service that %s', async (_, answer, userId) => {
    mocks = makeMocks({ userInfo: {} })
    if (answer instanceof Error) core.requestUserInfo.mockReset().mockRejectedValue(answer)
    else core.requestUserInfo.mockReset().mockResolvedValue(answer)
    const { vm } = mountView(mocks)
    await flush(12)
    expect(vm.ws.state.userId).toBe(userId)
    if (userId) {
      expect(mocks.$store.commit).toHaveBeenCalledWith('SET_INFO', answer.data)
      expect(api.getWatchlist).toHaveBeenCalledWith({ userid: 9 })
    } else {
      expect(mocks.$store.commit).not.toHaveBeenCalled()
      expect(api.getWatchlist).not.toHaveBeenCalled()
    }
  })

  it('shows a guest no quota tag and loads nothing personal', async () => {
    core.token = ''
    const wrapper = mountView(mocks)
    const { vm } = wrapper
    await flush(12)
    expect(watchlistColumnOf(wrapper).quotaLabel).toBe('')
    expect(api.getWatchlist).not.toHaveBeenCalled()
    expect(api.getEntitlements).not.toHaveBeenCalled()
    vm.ws.openAddStockModal()
    expect(mocks.$router.push).toHaveBeenCalledWith({ path: '/user/login', query: { redirect: '/ai-asset-analysis' } })
    expect(mocks.$message.warning).not.toHaveBeenCalled()
  })

  it('marks a full watchlist and warns instead of opening the add dialog', async () => {
    api.getEntitlements.mockResolvedValue({ code: 1, data: { watchlist: { count: 5, limit: 5, remaining: 0 } } })
    const wrapper = mountView(mocks)
    const { vm } = wrapper
    await flush(12)
    expect(watchlistColumnOf(wrapper).atLimit).toBe(true)
    vm.ws.openAddStockModal()
    expect(vm.ws.state.showAddStockModal).toBe(false)
    expect(mocks.$message.warning).toHaveBeenCalledWith('aiAssetAnalysis.quota.watchlistFull {"limit":5}')
  })

  it('opens a pending history row as a rebuilt report without made-up levels, but not a processing row', async () => {
    const { vm } = mountView(mocks)
    vm.ws.state.analysisError = 'old'
    vm.ws.state.showHistoryModal = true
    vm.ws.viewHistoryResult({ id: 3, status: 'processing', market: 'CNStock', symbol: '600519' })
    expect(mocks.$message.info).toHaveBeenCalledWith('fastAnalysis.analysisStillProcessing')
    expect(vm.ws.state.analysisError).toBe('old')
    vm.ws.viewHistoryResult({ id: 4, status: 'pending', market: 'HKStock', symbol: '00700', decision: 'SELL', price: 100 })
    expect(vm.ws.state.analysisError).toBe(null)
    expect(vm.ws.state.analysisResult.trading_plan).toEqual({ entry_price: 100, stop_loss: null, take_profit: null })
    expect(vm.ws.state.selectedSymbol).toBe('HKStock:00700')
    expect(vm.ws.state.showHistoryModal).toBe(false)
  })

  it.each([
    ['a market that is no text', { market: {}, symbol: '600519' }, 'CNStock:600519'],
    ['no symbol', { market: 'HKStock' }, 'CNStock:600519'],
    ['null fields', { market: null, symbol: null }, 'CNStock:600519'],
    ['a symbol given as a number', { market: 'HKStock', symbol: 700 }, 'HKStock:700'],
    ['a symbol of a huge number, in plain digits', { market: 'HKStock', symbol: 1e21 }, 'HKStock:1000000000000000000000']
  ])('opens a history row with %s, selecting its instrument only when it can be read', async (name, fields, selected) => {
    const { vm } = mountView(mocks)
    vm.ws.state.selectedSymbol = 'CNStock:600519'
    vm.ws.viewHistoryResult({ id: 5, status: 'completed', full_result: { decision: 'BUY' }, ...fields })
    expect(vm.ws.state.selectedSymbol).toBe(selected)
    expect(vm.ws.state.analysisResult).toMatchObject({ decision: 'BUY' })
  })

  it.each([['a text', 'abc'], ['a number', 1e21], ['a list', [{ decision: 'BUY' }]], ['null', null]])(
    'opens a history row whose full report is %s as the report rebuilt from the row', async (name, full) => {
      const { vm } = mountView(mocks)
      vm.ws.viewHistoryResult({ id: 6, status: 'completed', market: 'HKStock', symbol: '00700', decision: 'SELL', confidence: 70, price: 100, full_result: full })
      expect(vm.ws.state.analysisResult).toMatchObject({ decision: 'SELL', confidence: 70, trading_plan: { entry_price: 100 } })
    })

  it('handles the select: the add entry opens the dialog and empties the select; clearing emits nothing', async () => {
    const wrapper = mountView(mocks)
    const { vm } = wrapper
    vm.ws.state.analysisResult = { symbol: 'x' }
    vm.handleSymbolChange('__add_stock_option__')
    await vm.$nextTick()
    expect(vm.ws.state.showAddStockModal).toBe(true)
    expect(vm.ws.state.selectedSymbol).toBe(null)
    expect(vm.ws.state.analysisResult).toEqual({ symbol: 'x' })
    vm.handleSymbolChange(undefined)
    expect(vm.ws.state.analysisResult).toBe(null)
    expect(wrapper.emitted('symbol-change')).toEqual([[undefined]])
  })

  it('removes an entry, then reloads the watchlist and the entitlements; a refusal keeps the list', async () => {
    const { vm } = mountView(mocks)
    await flush(12)
    api.getWatchlist.mockClear()
    api.getEntitlements.mockClear()
    api.removeWatchlist.mockResolvedValueOnce({ code: 1 })
    await vm.ws.removeFromWatchlist(vm.ws.state.watchlist[1])
    expect(api.removeWatchlist).toHaveBeenCalledWith({ userid: 7, symbol: '00700', market: 'HKStock' })
    expect(mocks.$message.success).toHaveBeenCalledWith('dashboard.analysis.message.removeStockSuccess')
    expect(api.getWatchlist).toHaveBeenCalledTimes(1)
    expect(api.getEntitlements).toHaveBeenCalledTimes(1)
    api.removeWatchlist.mockResolvedValueOnce({ code: 0, msg: 'not yours' })
    await vm.ws.removeFromWatchlist(vm.ws.state.watchlist[0])
    expect(mocks.$message.error).toHaveBeenCalledWith('not yours')
    api.removeWatchlist.mockRejectedValueOnce(new Error('offline'))
    await vm.ws.removeFromWatchlist(vm.ws.state.watchlist[0])
    expect(mocks.$message.error).toHaveBeenLastCalledWith('dashboard.analysis.message.removeStockFailed')
    expect(vm.ws.state.watchlist).toHaveLength(2)
  })

  it('applies later preset changes only', async () => {
    const wrapper = shallowMount(Analysis, { mocks, propsData: { presetSymbol: 'CNStock:600519' } })
    expect(wrapper.vm.ws.state.selectedSymbol).toBe(null)
    await wrapper.setProps({ presetSymbol: 'CNFutures:AG0' })
    expect(wrapper.vm.ws.state.selectedSymbol).toBe('CNFutures:AG0')
  })
})

describe('Analysis free access', () => {
  const NOW = Date.parse('2026-03-02T08:00:00Z')
  const offer = (active, endsInMs) => ({ active, starts_at: new Date(NOW - 3600000).toISOString(), ends_at: new Date(NOW + endsInMs).toISOString() })
  const brandRunning = { free_access: offer(true, 30 * 86400000) }
  let mocks
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'setInterval', 'clearInterval', 'clearTimeout', 'Date'] })
    vi.setSystemTime(NOW)
    core.token = 'tok'
    mocks = makeMocks()
    mocks.$store.getters.brandConfig = brandRunning
    Object.values(api).forEach((f) => f.mockReset())
    core.requestUserInfo.mockReset().mockResolvedValue({ code: 1, data: { id: 7, email: 'demo@orvanti.local' } })
    api.getWatchlist.mockResolvedValue({ code: 1, data: [] })
    api.getMarketTypes.mockResolvedValue({ code: 1, data: [] })
  })
  afterEach(() => vi.useRealTimers())

  it('reloads the entitlements once when their offer ends; their inactive offer then wins over the brand\'s', async () => {
    api.getEntitlements
      .mockResolvedValueOnce({ code: 1, data: { ...ENT_FREE, free_access: offer(true, 10000) } })
      .mockResolvedValue({ code: 1, data: { ...ENT_FREE, free_access: offer(false, 10000) } })
    const wrapper = mountView(mocks)
    await flush(12)
    expect(api.getEntitlements).toHaveBeenCalledTimes(1)
    expect(toolbarOf(wrapper).bannerKind).toBe('free')
    expect(wrapper.find('.quota-banner-free').exists()).toBe(true)
    await vi.advanceTimersByTimeAsync(30000)
    await flush(12)
    expect(api.getEntitlements).toHaveBeenCalledTimes(2)
    expect(toolbarOf(wrapper).bannerKind).toBe('quota')
    expect(watchlistColumnOf(wrapper).freeAccess).toBe(false)
    await vi.advanceTimersByTimeAsync(120000)
    expect(api.getEntitlements).toHaveBeenCalledTimes(2)
    wrapper.destroy()
    expect(vi.getTimerCount()).toBe(0)
  })

  it('shows a guest the brand\'s offer and reloads nothing when it ends', async () => {
    core.token = ''
    mocks.$store.getters.brandConfig = { free_access: offer(true, 10000) }
    const wrapper = mountView(mocks)
    await flush(12)
    expect(toolbarOf(wrapper).bannerKind).toBe('free')
    await vi.advanceTimersByTimeAsync(30000)
    expect(toolbarOf(wrapper).bannerKind).toBe('')
    expect(api.getEntitlements).not.toHaveBeenCalled()
  })
})
