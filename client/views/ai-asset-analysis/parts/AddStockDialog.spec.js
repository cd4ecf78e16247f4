import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { shallowMount } from '@vue/test-utils'
import { makeMocks, deferred, flush } from '@test/workspaceMocks'

const api = vi.hoisted(() => ({ addWatchlist: vi.fn(), searchSymbols: vi.fn(), getHotSymbols: vi.fn() }))
vi.mock('../workspaceApi', async (importOriginal) => ({ ...(await importOriginal()), ...api }))
vi.mock('@/core/authSession', () => ({
  handleUnauthorized: vi.fn(),
  isUnauthorizedError: (e) => !!(e && e.response && e.response.status === 401)
}))
vi.mock('@/core/utils/market', async (importOriginal) => ({ ...(await importOriginal()), marketTagColor: () => 'blue' }))

const { default: AddStockDialog } = await import('./AddStockDialog.vue')

const MARKETS = ['CNStock', 'HKStock', 'CNFutures'].map((value) => ({ value, i18nKey: 'dashboard.analysis.market.' + value }))

function mountDialog (mocks, props = {}) {
  return shallowMount(AddStockDialog, {
    mocks,
    propsData: { visible: false, marketTypes: MARKETS, userId: 7, entitlements: { watchlist: { limit: 5 } }, ...props }
  })
}

const typed = (value) => ({ target: { value } })

describe('AddStockDialog', () => {
  let mocks
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
    mocks = makeMocks()
    Object.values(api).forEach((f) => f.mockReset())
    api.getHotSymbols.mockResolvedValue({ code: 1, data: [{ market: 'CNStock', symbol: '600519', name: '贵州茅台' }] })
  })
  afterEach(() => vi.useRealTimers())

  it('searches 500 ms after the last keystroke, once', async () => {
    const { vm } = mountDialog(mocks)
    api.searchSymbols.mockResolvedValue({ code: 1, data: [{ market: 'CNStock', symbol: '600519', name: '贵州茅台' }] })
    vm.handleSymbolSearchInput(typed('60'))
    await vi.advanceTimersByTimeAsync(300)
    vm.handleSymbolSearchInput(typed('600'))
    await vi.advanceTimersByTimeAsync(499)
    expect(api.searchSymbols).not.toHaveBeenCalled()
    await vi.advanceTimersByTimeAsync(1)
    expect(api.searchSymbols).toHaveBeenCalledTimes(1)
    expect(api.searchSymbols).toHaveBeenCalledWith({ market: 'CNStock', keyword: '600', limit: 20 })
    expect(vm.symbolSearchResults).toHaveLength(1)
  })

  it('keeps the answer to the latest search when an older one arrives later', async () => {
    const { vm } = mountDialog(mocks)
    const older = deferred()
    const newer = deferred()
    api.searchSymbols.mockReturnValueOnce(older.promise).mockReturnValueOnce(newer.promise)
    vm.searchSymbolsInModal('60')
    vm.symbolSearchKeyword = '600519'
    vm.searchSymbolsInModal('600519')
    newer.resolve({ code: 1, data: [{ market: 'CNStock', symbol: '600519', name: '贵州茅台' }] })
    await flush()
    older.resolve({ code: 1, data: [{ market: 'CNStock', symbol: '600000', name: '浦发银行' }, { market: 'CNStock', symbol: '600036', name: '招商银行' }] })
    await flush()
    expect(vm.symbolSearchResults.map((r) => r.symbol)).toEqual(['600519'])
    expect(vm.searchingSymbols).toBe(false)
  })

  it('drops the answer to a text the user has changed since, so its code is not chosen', async () => {
    const { vm } = mountDialog(mocks)
    vm.handleMarketTabChange('CNFutures')
    const older = deferred()
    api.searchSymbols
      .mockReturnValueOnce(older.promise)
      .mockResolvedValueOnce({ code: 1, data: [{ market: 'CNFutures', symbol: 'AG0', name: '沪银主连' }] })
    vm.handleSymbolSearchInput(typed('ag'))
    await vi.advanceTimersByTimeAsync(500)
    vm.handleSymbolSearchInput(typed('ag0'))
    older.resolve({ code: 1, data: [] })
    await flush()
    expect(vm.selectedSymbolForAdd).toBe(null)
    expect(mocks.$message.warning).not.toHaveBeenCalled()
    await vi.advanceTimersByTimeAsync(500)
    expect(api.searchSymbols).toHaveBeenLastCalledWith({ market: 'CNFutures', keyword: 'ag0', limit: 20 })
    expect(vm.symbolSearchResults.map((r) => r.symbol)).toEqual(['AG0'])
    expect(vm.selectedSymbolForAdd).toBe(null)
  })

  it.each([
    ['a rejected search', () => api.searchSymbols.mockRejectedValue(new Error('timeout'))],
    ['a refused search', () => api.searchSymbols.mockResolvedValue({ code: 0, msg: 'busy' })]
  ])('chooses nothing after %s', async (_, arrange) => {
    arrange()
    const { vm } = mountDialog(mocks)
    vm.selectedMarketTab = 'CNFutures'
    vm.symbolSearchKeyword = 'ag0'
    await vm.searchSymbolsInModal('ag0')
    expect(vm.selectedSymbolForAdd).toBe(null)
    expect(vm.symbolSearchResults).toEqual([])
    expect(vm.hasSearched).toBe(false)
  })

  it('turns a valid code into the choice when a search finds nothing', async () => {
    api.searchSymbols.mockResolvedValue({ code: 1, data: [] })
    const { vm } = mountDialog(mocks)
    vm.selectedMarketTab = 'CNFutures'
    vm.symbolSearchKeyword = 'zn0'
    await vm.searchSymbolsInModal('zn0')
    expect(vm.selectedSymbolForAdd).toEqual({ market: 'CNFutures', symbol: 'ZN0', name: '' })
    vm.handleSearchOrInput('zn0')
    expect(vm.selectedSymbolForAdd).toEqual({ market: 'CNFutures', symbol: 'ZN0', name: '' })
  })

  it.each([
    ['a market of its own', { market: 'HKStock', symbol: '00700', name: '腾讯控股' }, 'HKStock', 'H股'],
    ['no market, as one of the market searched', { market: '', symbol: '600519', name: '' }, 'CNStock', 'A股'],
    ['a market the catalogue does not name, by its code', { market: 'Moon', symbol: 'X1', name: '' }, 'Moon', 'Moon']
  ])('chooses a result with %s and names its market', async (name, item, market, shown) => {
    api.searchSymbols.mockResolvedValue({ code: 1, data: [item] })
    const names = { 'dashboard.analysis.market.HKStock': 'H股', 'dashboard.analysis.market.CNStock': 'A股' }
    const $t = (key) => names[key] || key
    const { vm } = mountDialog({ ...mocks, $t })
    vm.handleMarketTabChange('CNStock')
    await vm.searchSymbolsInModal(item.symbol)
    vm.selectSymbol(vm.symbolSearchResults[0])
    expect(vm.selectedSymbolForAdd.market).toBe(market)
    expect(vm.marketName(vm.selectedSymbolForAdd.market)).toBe(shown)
  })

  it('adds a typed ag0 on the futures tab as AG0 and reports it', async () => {
    api.addWatchlist.mockResolvedValue({ code: 1, data: null })
    const wrapper = mountDialog(mocks)
    const { vm } = wrapper
    vm.handleMarketTabChange('CNFutures')
    vm.symbolSearchKeyword = 'ag0'
    await vm.handleAddStock()
    expect(api.addWatchlist).toHaveBeenCalledWith({ userid: 7, market: 'CNFutures', symbol: 'AG0', name: '' })
    expect(mocks.$message.success).toHaveBeenCalledWith('dashboard.analysis.message.addStockSuccess')
    expect(wrapper.emitted('added')[0][0]).toEqual({ market: 'CNFutures', symbol: 'AG0', name: '' })
    expect(wrapper.emitted('close')).toBeTruthy()
    expect(vm.selectedMarketTab).toBe('CNStock')
  })

  it('warns with the A-share text and sends nothing for 600519 on the futures tab', async () => {
    const { vm } = mountDialog(mocks)
    vm.handleMarketTabChange('CNFutures')
    vm.symbolSearchKeyword = '600519'
    await vm.handleAddStock()
    expect(api.addWatchlist).not.toHaveBeenCalled()
    expect(mocks.$message.warning.mock.calls[0][0]).toContain('looks like a CN A-share; choose CNStock instead of CNFutures.')
  })

  it('names the limit of a full-watchlist refusal after reloading the entitlements', async () => {
    const reload = vi.fn().mockResolvedValue()
    api.addWatchlist.mockResolvedValue({ code: 0, msg: 'full', data: { error_code: 'watchlist_limit_reached', limit: 20 } })
    const wrapper = mountDialog(mocks, { reloadEntitlements: reload })
    wrapper.vm.selectSymbol({ market: 'CNStock', symbol: '600036', name: '招商银行' })
    await wrapper.vm.handleAddStock()
    expect(reload).toHaveBeenCalled()
    expect(mocks.$message.warning).toHaveBeenCalledWith('aiAssetAnalysis.quota.watchlistFull {"limit":20}')
    expect(wrapper.emitted('close')).toBeFalsy()
  })

  const refusal = (status, body) => Object.assign(new Error('Request failed'), { response: { status, data: body } })
  it.each([
    ['a 401 envelope', 'resolve', { code: 401, msg: 'expired' }, { unauthorized: 'expired' }],
    ['a rejected 401', 'reject', refusal(401, { code: 401, msg: 'gone' }), { unauthorized: 'gone' }],
    ['a rejected full-watchlist refusal', 'reject', refusal(400, { code: 0, data: { error_code: 'watchlist_limit_reached', limit: 8 } }), { warning: 'aiAssetAnalysis.quota.watchlistFull {"limit":8}' }],
    ['a rejection with a message', 'reject', refusal(500, { code: 0, msg: 'down' }), { error: 'down' }],
    ['a rejection without a reply', 'reject', new Error('Network Error'), { error: 'Network Error' }],
    ['another envelope with a message', 'resolve', { code: 0, msg: 'nope' }, { error: 'nope' }],
    ['another envelope without a message', 'resolve', { code: 0 }, { error: 'dashboard.analysis.message.addStockFailed' }]
  ])('answers %s without closing the dialog', async (_, how, answer, expected) => {
    const { handleUnauthorized } = await import('@/core/authSession')
    handleUnauthorized.mockClear()
    if (how === 'resolve') api.addWatchlist.mockResolvedValue(answer)
    else api.addWatchlist.mockRejectedValue(answer)
    const wrapper = mountDialog(mocks)
    wrapper.vm.selectSymbol({ market: 'CNStock', symbol: '600036', name: '招商银行' })
    await wrapper.vm.handleAddStock()
    if (expected.unauthorized) expect(handleUnauthorized).toHaveBeenCalledWith({ description: expected.unauthorized, force: true })
    else expect(handleUnauthorized).not.toHaveBeenCalled()
    if (expected.warning) expect(mocks.$message.warning).toHaveBeenCalledWith(expected.warning)
    if (expected.error) expect(mocks.$message.error).toHaveBeenCalledWith(expected.error)
    else expect(mocks.$message.error).not.toHaveBeenCalled()
    expect(wrapper.emitted('close')).toBeFalsy()
    expect(wrapper.vm.addingStock).toBe(false)
  })

  it('switches to the suggested market, keeps the text and searches again after 200 ms', async () => {
    api.searchSymbols.mockResolvedValue({ code: 1, data: [{ market: 'CNStock', symbol: '600519', name: '贵州茅台' }] })
    const { vm } = mountDialog(mocks)
    vm.handleMarketTabChange('HKStock')
    vm.symbolSearchKeyword = '600519'
    expect(vm.marketMismatchHint.suggestedMarket).toBe('CNStock')
    vm.switchToSuggestedMarket('CNStock')
    expect(vm.selectedMarketTab).toBe('CNStock')
    expect(vm.symbolSearchKeyword).toBe('600519')
    await vi.advanceTimersByTimeAsync(200)
    expect(api.searchSymbols).toHaveBeenCalledWith({ market: 'CNStock', keyword: '600519', limit: 20 })
  })

  it('leaves no tab when the service offers none of the markets', async () => {
    const { vm } = mountDialog(mocks, { marketTypes: [] })
    vm.symbolSearchKeyword = 'AAPL'
    await vm.handleAddStock()
    expect(mocks.$message.warning).toHaveBeenCalledWith('dashboard.analysis.modal.addStock.pleaseSelectMarket')
  })
})
