import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { shallowMount } from '@vue/test-utils'
import { setHidden, resetVisibility, settle, deferred } from '@test/dailyFundsSetup.js'
import DailyFunds from './DailyFunds.vue'
import { getSectorFundsOverview } from './dailyFundsApi.js'
import { isDarkTheme } from '@/core/utils/theme'

vi.mock('./dailyFundsApi.js', () => ({ getSectorFundsOverview: vi.fn(), getSectorStocks: vi.fn() }))

const START = Date.parse('2026-03-05T02:00:00Z') // 10:00 in Beijing
const iso = (ms) => new Date(ms).toISOString()
const rows = [
  { code: 'BK1', name: '半导体', main_net: 4e8 },
  { code: 'BK2', name: '银行', main_net: -9e8 },
  { code: 'BK3', name: '沪深300', main_net: 1e8 }
]

function reply (data = {}) {
  return {
    code: 1,
    msg: 'success',
    data: { rows, phase: 'live', status: 'fresh', trade_date: '2026-03-05', updated_at: iso(Date.now()), server_now: iso(Date.now()), ...data }
  }
}

let wrapper
function mountPage (theme = 'light') {
  wrapper = shallowMount(DailyFunds, { mocks: { $store: { getters: { theme, isDarkTheme: isDarkTheme(theme) } } } })
  return wrapper
}

const calls = () => getSectorFundsOverview.mock.calls.map((c) => c[0])

beforeEach(() => {
  vi.useFakeTimers({ now: START, toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'Date'] })
  getSectorFundsOverview.mockReset()
  resetVisibility()
})

afterEach(() => {
  if (wrapper) wrapper.destroy()
  wrapper = null
  expect(vi.getTimerCount()).toBe(0)
  vi.useRealTimers()
})

describe('DailyFunds polling', () => {
  it.each([[2, 5000], [undefined, 30000], [0, 30000], [45, 45000]])('polls again after poll_after %j in %i ms', async (pollAfter, ms) => {
    getSectorFundsOverview.mockImplementation(() => Promise.resolve(reply({ poll_after: pollAfter })))
    mountPage()
    await settle()
    expect(calls()).toEqual(['industry'])
    await vi.advanceTimersByTimeAsync(ms - 1)
    expect(calls()).toHaveLength(1)
    await vi.advanceTimersByTimeAsync(1)
    expect(calls()).toHaveLength(2)
  })

  // a browser timer fires at once past 2^31 - 1 ms: these waits must not turn into reads at once
  it.each([[3e6], [1e21], ['1e21']])('reads once in a minute for poll_after %j and a phase change 30 days ahead', async (pollAfter) => {
    getSectorFundsOverview.mockImplementation(() => Promise.resolve(reply({ poll_after: pollAfter, next_transition_at: iso(Date.now() + 30 * 86400000) })))
    const { vm } = mountPage()
    await settle()
    await vi.advanceTimersByTimeAsync(60000)
    expect(calls()).toEqual(['industry'])
    expect(vm.lists.rows).toHaveLength(3)
  })

  it('keeps the rows after a failure, marks them stale, says so and retries after 15 s', async () => {
    getSectorFundsOverview.mockResolvedValueOnce(reply({ poll_after: 5 }))
      .mockRejectedValueOnce(new Error('timeout'))
      .mockResolvedValueOnce({ code: 0, msg: 'busy', data: null })
      .mockResolvedValue(reply({ poll_after: 5 }))
    const { vm } = mountPage()
    await settle()
    await vi.advanceTimersByTimeAsync(5000)
    expect(vm.error).toBe('暂时无法更新资金数据，稍后自动重试。')
    expect(vm.overview.status).toBe('stale')
    expect(vm.lists.rows).toHaveLength(3)
    expect(wrapper.find('.data-notice').text()).toContain('暂时无法更新资金数据，稍后自动重试。')
    expect(vm.freshnessText).toMatch(/^最近快照 /)
    await vi.advanceTimersByTimeAsync(14999)
    expect(calls()).toHaveLength(2)
    await vi.advanceTimersByTimeAsync(1)
    expect(calls()).toHaveLength(3)
    expect(vm.error).not.toBe('')
    await vi.advanceTimersByTimeAsync(15000)
    expect(vm.error).toBe('')
    expect(vm.overview.status).toBe('fresh')
  })

  it('drops the reply of the old kind when the kind changes during a load, and clears the selection', async () => {
    const industry = deferred()
    getSectorFundsOverview.mockReturnValueOnce(industry.promise).mockResolvedValueOnce(reply({ rows: [{ code: 'C1', name: '人工智能', main_net: 1 }] }))
    const { vm } = mountPage()
    vm.selectedCode = 'BK2'
    await wrapper.find('[data-kind="concept"]').trigger('click')
    await settle()
    industry.resolve(reply())
    await settle()
    expect(calls()).toEqual(['industry', 'concept'])
    expect(vm.kind).toBe('concept')
    expect(vm.lists.rows.map((r) => r.code)).toEqual(['C1'])
    expect(vm.selectedCode).toBe('')
    expect(vm.selected.code).toBe('C1')
  })

  it('reloads 100 ms after the next phase change by the server clock, from the placeholder', async () => {
    const server = START + 90000
    getSectorFundsOverview.mockResolvedValueOnce(reply({ server_now: iso(server), next_transition_at: iso(server + 3000), poll_after: 60 }))
      .mockReturnValueOnce(new Promise(() => {}))
    const { vm } = mountPage()
    await settle()
    expect(vm.serverOffset).toBe(90000)
    await vi.advanceTimersByTimeAsync(1000)
    expect(vm.clockText).toBe('10:01:31')
    await vi.advanceTimersByTimeAsync(2099)
    expect(calls()).toHaveLength(1)
    await vi.advanceTimersByTimeAsync(1)
    expect(calls()).toHaveLength(2)
    expect(vm.overview.rows).toEqual([])
    expect(vm.phaseText).toBe('正在获取市场状态')
    expect(wrapper.find('.empty-panel').exists()).toBe(true)
  })

  // Each reply names its next phase change this many ms from its own time (null: none it can
  // read), the last one for every later reply; the page reads on at these ms after it opened.
  it.each([
    ['a change already past reloads once, and its reload still naming it polls on', [-1000], [0, 100, 5100, 10100]],
    ['a change at the very time of the reply counts as past', [-1000, 0], [0, 100, 5100, 10100]],
    ['a reply without a readable change keeps the page from reloading for a passed one', [-1000, null, -1000], [0, 100, 5100, 10100]],
    // 5100: a change 2 s ahead reloads at 7200; that reload's passed change reloads once more
    ['a later change ahead arms the reload again', [-1000, -1000, 2000, -1000], [0, 100, 5100, 7200, 7300]],
    ['a passed change after the reload at a change ahead still reloads once', [3000, -1000], [0, 3100, 3200, 8200]]
  ])('%s', async (_, changes, readAt) => {
    const times = []
    getSectorFundsOverview.mockImplementation(() => {
      const ahead = changes[Math.min(times.length, changes.length - 1)]
      times.push(Date.now() - START)
      return Promise.resolve(reply({ poll_after: 5, next_transition_at: ahead === null ? null : iso(Date.now() + ahead) }))
    })
    mountPage()
    await vi.advanceTimersByTimeAsync(12000)
    expect(times).toEqual(readAt)
  })

  it('keeps the clock and the phase-change timer on the device clock when server_now is unreadable', async () => {
    getSectorFundsOverview.mockResolvedValueOnce(reply({ server_now: 'not a time', next_transition_at: iso(START + 2000), poll_after: 60 }))
      .mockResolvedValue(reply({ server_now: 'not a time', poll_after: 60 }))
    const { vm } = mountPage()
    await settle()
    expect(vm.serverOffset).toBe(0)
    expect(vm.clockText).toBe('10:00:00')
    await vi.advanceTimersByTimeAsync(2100)
    expect(calls()).toHaveLength(2)
    expect(vm.clockText).toBe('10:00:02')
  })

  it('stops polling while hidden and reads at once from the placeholder when visible again', async () => {
    getSectorFundsOverview.mockImplementation(() => Promise.resolve(reply({ poll_after: 5, next_transition_at: iso(START + 8000) })))
    const { vm } = mountPage()
    await settle()
    setHidden(true)
    await vi.advanceTimersByTimeAsync(60000)
    expect(calls()).toHaveLength(1)
    expect(vm.lists.rows).toHaveLength(3)
    setHidden(false)
    expect(vm.overview.rows).toEqual([])
    await settle()
    expect(calls()).toHaveLength(2)
    expect(vm.lists.rows).toHaveLength(3)
  })

  it('arms no poll for a reply that arrives while hidden', async () => {
    const pending = deferred()
    getSectorFundsOverview.mockReturnValueOnce(pending.promise)
    const { vm } = mountPage()
    setHidden(true)
    pending.resolve(reply({ poll_after: 5 }))
    await settle()
    expect(vm.lists.rows).toHaveLength(3)
    await vi.advanceTimersByTimeAsync(60000)
    expect(calls()).toHaveLength(1)
  })

  it('changes nothing for a reply that arrives after the page was left', async () => {
    const pending = deferred()
    getSectorFundsOverview.mockReturnValueOnce(pending.promise)
    const { vm } = mountPage()
    wrapper.destroy()
    wrapper = null
    pending.resolve(reply())
    await settle()
    expect(vm.overview.rows).toEqual([])
    expect(vm.loading).toBe(true)
  })
})

describe('DailyFunds states', () => {
  it('hides every row while preparing and counts down to the phase change', async () => {
    getSectorFundsOverview.mockResolvedValue(reply({ phase: 'preparing', next_transition_at: iso(START + 125000), poll_after: 10 }))
    const { vm } = mountPage()
    await settle()
    expect(vm.lists.rows).toEqual([])
    expect(wrapper.find('.premarket-panel').exists()).toBe(true)
    expect(wrapper.find('.countdown-digits').text()).toBe('02:05')
    expect(wrapper.find('funds-panels-stub').exists()).toBe(false)
    expect(vm.freshnessText).toBe('09:25 自动展示')
  })

  it('shows a concept reply made only of label boards as the empty panel with the count', async () => {
    getSectorFundsOverview.mockResolvedValue(reply({ rows: [{ code: 'L1', name: '沪深300', main_net: 1 }, { code: 'L2', name: '融资融券', main_net: -1 }] }))
    mountPage()
    await settle()
    await wrapper.find('[data-kind="concept"]').trigger('click')
    await settle()
    expect(wrapper.find('.empty-title').text()).toBe('暂无符合条件的产业概念板块')
    expect(wrapper.find('.empty-text').text()).toBe('本次返回的 2 个板块均为指数、交易或统计标签，已过滤。')
    expect(wrapper.find('.source-filtered').text()).toBe('已过滤 2 个指数、交易或统计标签')
  })

  it('notes a stale server snapshot without any failure', async () => {
    getSectorFundsOverview.mockResolvedValue(reply({ status: 'stale' }))
    const { vm } = mountPage()
    await settle()
    expect(wrapper.find('.data-notice').text()).toContain('数据源更新延迟，当前保留同一交易日的最近快照。')
    expect(vm.freshnessText).toMatch(/^最近快照 /)
    expect(vm.moving).toBe(false)
  })

  it('moves only in fresh live trading, never with reduced motion, and follows the dark themes', async () => {
    getSectorFundsOverview.mockResolvedValue(reply())
    let { vm } = mountPage('realdark')
    await settle()
    expect(vm.moving).toBe(true)
    expect(wrapper.classes()).toEqual(expect.arrayContaining(['funds-page', 'funds-dark', 'is-moving']))
    vm.animationEnabled = false
    await vm.$nextTick()
    expect(wrapper.classes()).not.toContain('is-moving')
    wrapper.destroy()

    const listeners = []
    window.matchMedia = vi.fn(() => ({ matches: true, addEventListener: (t, fn) => listeners.push(fn), removeEventListener: vi.fn() }))
    try {
      ;({ vm } = mountPage())
      await settle()
      expect(vm.reducedMotion).toBe(true)
      expect(vm.moving).toBe(false)
      listeners[0]({ matches: false })
      expect(vm.moving).toBe(true)
      expect(wrapper.classes()).not.toContain('funds-dark')
    } finally {
      delete window.matchMedia
    }
  })
})
