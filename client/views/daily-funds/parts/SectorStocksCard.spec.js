import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { mount } from '@vue/test-utils'
import { setHidden, resetVisibility, settle, deferred, kitProvide } from '@test/dailyFundsSetup.js'
import SectorStocksCard from './SectorStocksCard.vue'
import { getSectorStocks } from '../dailyFundsApi.js'

vi.mock('../dailyFundsApi.js', () => ({ getSectorFundsOverview: vi.fn(), getSectorStocks: vi.fn() }))

const stockRows = (n) => Array.from({ length: n }, (_, i) => ({
  symbol: String(600000 + i), name: '股票' + i, price: 10 + i, change_pct: 5 - i, quoted_at: `2026-03-05T09:3${i % 10}:00+08:00`
}))
const snapshot = (code, extra = {}) => ({
  code: 1, msg: 'success', data: { board_code: code, kind: 'industry', trade_date: '2026-03-05', rows: stockRows(7), status: 'fresh', poll_after: 20, ...extra }
})

let wrapper
function mountCard (props = {}) {
  wrapper = mount(SectorStocksCard, { provide: kitProvide(), propsData: { code: 'BK1', name: '半导体', kind: 'industry', tradeDate: '2026-03-05', ...props } })
  return wrapper
}
const calls = () => getSectorStocks.mock.calls

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] })
  getSectorStocks.mockReset()
  resetVisibility()
})

afterEach(() => {
  if (wrapper) wrapper.destroy()
  wrapper = null
  expect(vi.getTimerCount()).toBe(0)
  vi.useRealTimers()
})

describe('SectorStocksCard', () => {
  it('asks once, for the last sector chosen within 150 ms, and shows five rows a page in the reply order', async () => {
    getSectorStocks.mockImplementation((code) => Promise.resolve(snapshot(code)))
    mountCard()
    await vi.advanceTimersByTimeAsync(100)
    await wrapper.setProps({ code: 'BK2', name: '银行' })
    await vi.advanceTimersByTimeAsync(149)
    expect(calls()).toEqual([])
    await vi.advanceTimersByTimeAsync(1)
    expect(calls()).toEqual([['BK2', 'industry']])
    await settle()
    const names = wrapper.findAll('.stock-name').wrappers.map((w) => w.text())
    expect(names).toEqual(['股票0', '股票1', '股票2', '股票3', '股票4'])
    expect(wrapper.find('.stocks-count').text()).toBe('7 只')
    expect(wrapper.find('.stock-change').classes()).toContain('positive')
    expect(wrapper.find('.stocks-foot').text()).toBe('2026-03-05 · 行情时间 09:36:00 · 价格单位：元')
  })

  it('moves the pager back when a reply has fewer rows, and starts on page 1 for another sector', async () => {
    getSectorStocks.mockResolvedValueOnce(snapshot('BK1', { rows: stockRows(20), poll_after: 5 }))
      .mockResolvedValueOnce(snapshot('BK1', { rows: stockRows(12), poll_after: 5 }))
      .mockImplementation((code) => Promise.resolve(snapshot(code)))
    const { vm } = mountCard()
    await vi.advanceTimersByTimeAsync(150)
    vm.page = 4
    await vi.advanceTimersByTimeAsync(5000)
    expect(vm.page).toBe(3)
    await wrapper.setProps({ code: 'BK9' })
    expect(vm.page).toBe(1)
  })

  it('polls after max(5, poll_after) s and after 15 s on a failure, keeping the rows as stale', async () => {
    getSectorStocks.mockResolvedValueOnce(snapshot('BK1', { poll_after: 2 }))
      .mockResolvedValueOnce(snapshot('BK2', { poll_after: 2 }))
      .mockResolvedValue(snapshot('BK1', { poll_after: undefined }))
    const { vm } = mountCard()
    await vi.advanceTimersByTimeAsync(150)
    await vi.advanceTimersByTimeAsync(4999)
    expect(calls()).toHaveLength(1)
    await vi.advanceTimersByTimeAsync(1)
    expect(calls()).toHaveLength(2)
    expect(vm.error).toBe('股票行情暂时无法更新，稍后自动重试')
    expect(vm.rows).toHaveLength(7)
    expect(wrapper.find('.stocks-stale').text()).toBe('行情更新延迟，展示同一交易日最近快照。')
    await vi.advanceTimersByTimeAsync(15000)
    expect(calls()).toHaveLength(3)
    expect(vm.error).toBe('')
    await vi.advanceTimersByTimeAsync(29999)
    expect(calls()).toHaveLength(3)
    await vi.advanceTimersByTimeAsync(1)
    expect(calls()).toHaveLength(4)
  })

  it.each([[3e6], [1e21]])('reads once in a minute for poll_after %j', async (pollAfter) => {
    getSectorStocks.mockImplementation((code) => Promise.resolve(snapshot(code, { poll_after: pollAfter })))
    mountCard()
    await vi.advanceTimersByTimeAsync(60150)
    expect(calls()).toHaveLength(1)
  })

  it.each([
    ['another kind', { kind: 'concept' }, '股票行情暂时无法更新，稍后自动重试'],
    ['no row list', { rows: null }, '股票行情暂时无法更新，稍后自动重试'],
    ['another trading day', { trade_date: '2026-03-06' }, '交易日期已切换，等待资金页更新'],
    ['preparing', { status: 'preparing', rows: [] }, '盘前准备中，09:25 后展示'],
    ['a missing day', { reason: 'date_mismatch', rows: [] }, '尚未取得对应交易日的股票行情，稍后自动重试'],
    ['unavailable quotes', { status: 'unavailable', rows: [] }, '股票行情暂未获取成功，稍后自动重试'],
    ['no stocks', { rows: [] }, '该板块暂无对应交易日的成分股行情']
  ])('shows %s as its empty text', async (label, extra, text) => {
    getSectorStocks.mockResolvedValue(snapshot('BK1', extra))
    mountCard()
    await vi.advanceTimersByTimeAsync(150)
    expect(wrapper.find('.stocks-empty').text()).toBe(text)
    expect(wrapper.find('.stocks-foot').text()).toContain('等待行情')
  })

  it('sends nothing without a trading day and says what to do', async () => {
    mountCard({ tradeDate: '' })
    await vi.advanceTimersByTimeAsync(60000)
    expect(calls()).toEqual([])
    expect(wrapper.find('.stocks-empty').text()).toBe('选择板块后查看成分股')
    expect(wrapper.find('.stocks-foot').text()).toContain('交易日期待确认')
    expect(wrapper.find('.stocks-refresh').attributes('disabled')).toBe('disabled')
  })

  it('drops a reply of an earlier selection and stops polling while hidden', async () => {
    const first = deferred()
    getSectorStocks.mockReturnValueOnce(first.promise).mockImplementation((code) => Promise.resolve(snapshot(code, { poll_after: 5 })))
    const { vm } = mountCard()
    await vi.advanceTimersByTimeAsync(150)
    await wrapper.setProps({ code: 'BK2' })
    await vi.advanceTimersByTimeAsync(150)
    first.resolve(snapshot('BK1'))
    await settle()
    expect(vm.info.board_code).toBe('BK2')
    setHidden(true)
    await vi.advanceTimersByTimeAsync(60000)
    expect(calls()).toHaveLength(2)
    setHidden(false)
    expect(calls()).toHaveLength(3)
    await settle()
  })
})
