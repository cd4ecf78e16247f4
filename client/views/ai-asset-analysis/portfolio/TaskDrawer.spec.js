import { describe, it, expect, afterEach } from 'vitest'
import { mount } from '@vue/test-utils'
import { makeMocks, flush } from '@test/workspaceMocks'
import { kitProvide } from '@test/testKit'
import TaskDrawer from './TaskDrawer.vue'

const LONG = 'X'.repeat(200)
const TASKS = [
  { id: 1, name: LONG, is_active: true, config: { run_interval_minutes: 5 } },
  { id: 2, name: '', is_active: false, config: { run_interval_minutes: 240 } }
]

let wrapper
afterEach(() => {
  if (wrapper) wrapper.destroy()
  wrapper = null
  document.body.innerHTML = ''
})

function open (editForm, props = {}) {
  wrapper = mount(TaskDrawer, {
    mocks: makeMocks(),
    provide: kitProvide(),
    propsData: { visible: true, tasks: TASKS, nextRunText: (t) => t, editVisible: true, editForm, ...props },
    attachTo: document.body
  })
  return wrapper
}

const shownInterval = () => document.querySelector('.edit-interval .ant-select-selection-selected-value').textContent.trim()

describe('TaskDrawer', () => {
  it.each([
    // the task's interval and what the edit dialog's select shows for it
    [5, 'aiAssetAnalysis.batch.interval5m'],
    [90, '2h'],
    [720, 'aiAssetAnalysis.batch.interval12h']
  ])('shows an interval of %s minutes in the edit dialog as %s', async (interval, words) => {
    open({ name: 'AI-600519-' + interval + 'm', interval_min: interval, notify_channels: ['browser'] })
    await wrapper.vm.$nextTick()
    expect(shownInterval()).toBe(words)
  })

  it('keeps the dialog\'s four choices and drops the task\'s own once another is picked', async () => {
    const form = { name: 'AI-600519-5m', interval_min: 5, notify_channels: [] }
    open(form)
    await wrapper.vm.$nextTick()
    const offered = () => wrapper.vm.intervals.filter((i) => !i.current).map((i) => i.value)
    expect(offered()).toEqual([60, 240, 720, 1440])
    expect(wrapper.vm.intervals[0]).toMatchObject({ value: 5, current: true })
    form.interval_min = 60
    await wrapper.vm.$nextTick()
    expect(wrapper.vm.intervals.map((i) => i.value)).toEqual([60, 240, 720, 1440])
    expect(shownInterval()).toBe('aiAssetAnalysis.batch.interval1h')
  })

  it('gives a long name its full text on hover and keeps each card\'s state tag', async () => {
    open({ name: '', interval_min: 240, notify_channels: [] }, { editVisible: false })
    await wrapper.vm.$nextTick()
    await flush()
    const cards = [...document.querySelectorAll('.task-card')]
    expect(cards.map((c) => c.querySelector('.task-name').getAttribute('title'))).toEqual([LONG, 'AI Task'])
    expect(cards.map((c) => c.querySelector('.task-state').textContent.trim())).toEqual(['aiAssetAnalysis.monitor.running', 'aiAssetAnalysis.monitor.paused'])
    expect(cards.map((c) => c.querySelector('.task-interval').textContent.trim())).toEqual(['5m', '4h'])
  })
})
