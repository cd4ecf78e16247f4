import { describe, it, expect, vi, beforeEach } from 'vitest'
import { shallowMount } from '@vue/test-utils'
import { makeMocks, flush } from '@test/workspaceMocks'

const api = vi.hoisted(() => ({ getAnalysisHistory: vi.fn(), deleteAnalysisHistory: vi.fn() }))
vi.mock('../workspaceApi', async (importOriginal) => ({ ...(await importOriginal()), ...api }))
vi.mock('@/core/utils/market', async (importOriginal) => ({ ...(await importOriginal()), marketTagColor: () => 'blue', decisionTagColor: () => 'red' }))

const { default: HistoryDialog, parseInstantForDisplay } = await import('./HistoryDialog.vue')

describe('HistoryDialog', () => {
  let mocks
  beforeEach(() => {
    mocks = makeMocks()
    api.getAnalysisHistory.mockReset().mockResolvedValue({ code: 1, data: { list: [{ id: 1, status: 'completed' }], total: 61 } })
    api.deleteAnalysisHistory.mockReset()
  })

  it('reads a time without a zone as UTC and one with an offset as given', () => {
    expect(parseInstantForDisplay('2025-03-01 08:30:00')).toBe(Date.UTC(2025, 2, 1, 8, 30))
    expect(parseInstantForDisplay('2025-03-01T08:30:00+08:00')).toBe(Date.UTC(2025, 2, 1, 0, 30))
    expect(parseInstantForDisplay('2025/03/01 08:30')).toBe(Date.UTC(2025, 2, 1, 8, 30))
    expect(Number.isNaN(parseInstantForDisplay('soon'))).toBe(true)
  })

  it('shows "-" for an empty or unreadable time and the user\'s zone otherwise', () => {
    mocks.$store.getters.userInfo = { timezone: 'Asia/Shanghai' }
    const { vm } = shallowMount(HistoryDialog, { mocks })
    expect(vm.formatIsoTime('')).toBe('-')
    expect(vm.formatIsoTime('not a time')).toBe('-')
    expect(vm.formatIsoTime('2025-03-01 08:30:00')).toContain('16:30')
  })

  it('cuts a summary after 80 characters', () => {
    const { vm } = shallowMount(HistoryDialog, { mocks })
    expect(vm.shortSummary('a'.repeat(80))).toBe('a'.repeat(80))
    expect(vm.shortSummary('a'.repeat(81))).toBe('a'.repeat(80) + '...')
  })

  it('loads on opening and goes back to page 1 when the page size changes', async () => {
    const wrapper = shallowMount(HistoryDialog, { mocks })
    await wrapper.setProps({ visible: true })
    await flush()
    expect(api.getAnalysisHistory).toHaveBeenLastCalledWith({ page: 1, pagesize: 20 })
    wrapper.vm.pagination.onChange(3)
    expect(api.getAnalysisHistory).toHaveBeenLastCalledWith({ page: 3, pagesize: 20 })
    wrapper.vm.pagination.onShowSizeChange(3, 50)
    expect(api.getAnalysisHistory).toHaveBeenLastCalledWith({ page: 1, pagesize: 50 })
    await flush()
    expect(wrapper.vm.historyTotal).toBe(61)
  })

  it('keeps the page on screen and reports a failed load', async () => {
    const wrapper = shallowMount(HistoryDialog, { mocks, propsData: { visible: true } })
    await flush()
    api.getAnalysisHistory.mockRejectedValue(new Error('offline'))
    await wrapper.vm.loadHistoryList()
    expect(wrapper.vm.historyList).toEqual([{ id: 1, status: 'completed' }])
    expect(mocks.$message.error).toHaveBeenCalledWith('加载历史记录失败')
    expect(wrapper.vm.historyLoading).toBe(false)
  })

  it('keeps in each row the report as it is shown: frozen, unobserved, its history cut to the drawn candles', async () => {
    const history = Array.from({ length: 50000 }, (_, i) => ({ time: i, open: 1, high: 2, low: 1, close: 2 }))
    const full = { symbol: '600519', quant_forecast: { status: 'ready', history } }
    const bare = { id: 2, status: 'completed', price: 100 }
    api.getAnalysisHistory.mockResolvedValue({ code: 1, data: { list: [{ id: 1, status: 'completed', full_result: full }, bare], total: 2 } })
    const wrapper = shallowMount(HistoryDialog, { mocks, propsData: { visible: true } })
    await flush()
    const [row, other] = wrapper.vm.historyList
    expect(row.id).toBe(1)
    expect(Object.isFrozen(row.full_result)).toBe(true)
    expect(row.full_result.__ob__).toBeUndefined()
    expect(row.full_result.quant_forecast.history).toEqual(history.slice(-60))
    expect(Object.getOwnPropertyDescriptor(history[49999], 'close').get).toBeUndefined()
    expect(other).toMatchObject(bare)
    expect(other.full_result).toBeUndefined()
  })

  it('reloads the same page after a deletion', async () => {
    api.deleteAnalysisHistory.mockResolvedValue({ code: 1 })
    const wrapper = shallowMount(HistoryDialog, { mocks, propsData: { visible: true } })
    await flush()
    wrapper.vm.historyPage = 4
    await wrapper.vm.deleteHistoryItem({ id: 1 })
    expect(api.deleteAnalysisHistory).toHaveBeenCalledWith(1)
    expect(mocks.$message.success).toHaveBeenCalledWith('dashboard.analysis.message.deleteSuccess')
    expect(api.getAnalysisHistory).toHaveBeenLastCalledWith({ page: 4, pagesize: 20 })
  })

  it.each([
    ['a market the catalogue names', 'CNStock', 'A股'],
    ['a market the catalogue does not name, by its code', 'Moon', 'Moon'],
    ['a market of digits, in plain digits', 1e21, '1000000000000000000000'],
    ['a market that is no text', {}, '']
  ])('names %s', (name, market, shown) => {
    const $t = (key) => (key === 'dashboard.analysis.market.CNStock' ? 'A股' : key)
    const { vm } = shallowMount(HistoryDialog, { mocks: { ...mocks, $t } })
    expect(vm.getMarketName(market)).toBe(shown)
  })

  it.each([
    [undefined, 'green', 'dashboard.analysis.status.completed'],
    ['pending', 'orange', 'dashboard.analysis.status.pending'],
    ['queued', 'default', 'queued']
  ])('labels status %s', (status, color, text) => {
    const { vm } = shallowMount(HistoryDialog, { mocks })
    expect(vm.getStatusColor(status)).toBe(color)
    expect(vm.getStatusText(status)).toBe(text)
  })
})
