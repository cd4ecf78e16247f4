import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { shallowMount } from '@vue/test-utils'

const api = vi.hoisted(() => ({
  getPositions: vi.fn(), addPosition: vi.fn(), getMonitors: vi.fn(), addMonitor: vi.fn(), updateMonitor: vi.fn(), deleteMonitor: vi.fn()
}))
vi.mock('./portfolioApi', () => api)
vi.mock('@/core/storage', async (importOriginal) => ({ ...(await importOriginal()), readAccessToken: () => 'tok' }))

const { default: portfolio } = await import('./portfolioMixin')

const flush = async () => { for (let i = 0; i < 10; i++) await Promise.resolve() }
const WATCHLIST = [{ market: 'CNStock', symbol: '600519', name: '贵州茅台' }, { market: 'HKStock', symbol: '00700', name: '腾讯控股' }]
const POSITIONS = [{ id: 1, market: 'CNStock', symbol: '600519', side: 'long', quantity: 10, entry_price: 1600 }]
const TASKS = [
  { id: 7, name: 'AI-600519-240m', position_ids: [1], is_active: true, config: { run_interval_minutes: 240, symbol: '600519', market: 'CNStock', run_end_time: '15:00' } },
  { id: 8, name: 'AI-600519-60m', position_ids: [1], is_active: false, config: { run_interval_minutes: 60, symbol: '600519', market: 'CNStock' } }
]

function mountHost () {
  return shallowMount({
    mixins: [portfolio],
    data: () => ({ watchlist: WATCHLIST, dailyFreeRemaining: 3, overflowCreditsCost: 10, freeAccessActive: false }),
    render: (h) => h('div')
  }, {
    mocks: {
      $t: (key) => key,
      $store: { getters: { lang: 'zh-CN', userInfo: { timezone: 'Asia/Shanghai' } } },
      $message: { success: vi.fn(), error: vi.fn(), warning: vi.fn() }
    }
  })
}

describe('positions and monitor tasks of the analysis view', () => {
  let wrapper
  beforeEach(() => {
    Object.values(api).forEach((f) => f.mockReset())
    api.getPositions.mockResolvedValue({ code: 1, data: POSITIONS })
    api.getMonitors.mockResolvedValue({ code: 1, data: TASKS })
  })
  afterEach(() => wrapper.destroy())

  it('treats a refused toggle, edit or delete as not done: the message shows and nothing is re-read', async () => {
    wrapper = mountHost()
    await flush()
    const { vm } = wrapper
    api.updateMonitor.mockResolvedValue({ code: 0, msg: '任务不可修改' })
    api.deleteMonitor.mockResolvedValue({ code: 403, msg: '无权删除' })
    await vm.handleToggleTask(TASKS[0])
    await vm.handleDeleteTask(TASKS[0])
    await vm.toggleStockMonitor(WATCHLIST[0])
    vm.handleEditTask(TASKS[0])
    await vm.saveEditTask()
    expect(vm.$message.error.mock.calls.map((c) => c[0])).toEqual(['任务不可修改', '无权删除', '任务不可修改', '任务不可修改'])
    expect(vm.$message.success).not.toHaveBeenCalled()
    expect(vm.showEditTaskModal).toBe(true)
    expect(api.getMonitors).toHaveBeenCalledTimes(1)
    expect(vm.monitors).toHaveLength(2)
  })

  it('pauses every linked task at once when one runs, and edits within the whole schedule', async () => {
    wrapper = mountHost()
    await flush()
    const { vm } = wrapper
    api.updateMonitor.mockResolvedValue({ code: 1, data: {} })
    await vm.toggleStockMonitor(WATCHLIST[0])
    expect(api.updateMonitor.mock.calls).toEqual([[7, { is_active: false }], [8, { is_active: false }]])
    expect(vm.$message.success).toHaveBeenCalledWith('aiAssetAnalysis.monitor.disabled')
    vm.handleEditTask(TASKS[0])
    vm.editTaskForm.interval_min = 60
    await vm.saveEditTask()
    expect(api.updateMonitor.mock.calls[2][1].config).toEqual({ run_interval_minutes: 60, symbol: '600519', market: 'CNStock', run_end_time: '15:00' })
  })

  it('counts only created tasks of a batch and sends one request per press', async () => {
    wrapper = mountHost()
    await flush()
    const { vm } = wrapper
    vm.onBatchSelectAll(true)
    expect(vm.batchSelectedAll).toBe(true)
    let answer
    api.addMonitor.mockImplementationOnce(() => new Promise((resolve) => { answer = resolve })).mockResolvedValueOnce({ code: 0, msg: 'limit' })
    const run = vm.saveBatchSchedule()
    vm.saveBatchSchedule()
    answer({ code: 1, data: {} })
    await run
    expect(api.addMonitor).toHaveBeenCalledTimes(2)
    expect(vm.$message.success).toHaveBeenCalledWith('aiAssetAnalysis.batch.done (1/2)')

    vm.openPositionModal(WATCHLIST[1])
    vm.positionForm.quantity = 0
    vm.positionForm.entryPrice = 5
    await vm.savePosition()
    expect(vm.$message.warning).toHaveBeenCalledWith('请输入有效的数量和买入单价')
    vm.positionForm.quantity = 2
    api.addPosition.mockResolvedValue({ code: 1, data: {} })
    await Promise.all([vm.savePosition(), vm.savePosition()])
    expect(api.addPosition).toHaveBeenCalledTimes(1)
    expect(api.addPosition).toHaveBeenCalledWith({ market: 'HKStock', symbol: '00700', name: '腾讯控股', side: 'long', quantity: 2, entry_price: 5 })
  })
})
