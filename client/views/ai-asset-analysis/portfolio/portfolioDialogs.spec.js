// The portfolio dialogs edit forms their host keeps: each change comes back as an event with the
// field and its value, and the form object handed in is never written (it is frozen here, so a
// write would throw inside the kit's handler and no event would come).
import { describe, it, expect, afterEach } from 'vitest'
import { mount } from '@vue/test-utils'
import { makeMocks } from '@test/workspaceMocks'
import { kitProvide } from '@test/testKit'
import VirtualPositionDialog from './VirtualPositionDialog.vue'
import MonitorScheduleDialog from './MonitorScheduleDialog.vue'
import TaskDrawer from './TaskDrawer.vue'
import PositionDialog from '../parts/PositionDialog.vue'
import { emptyScheduleForm, positionFormFrom } from './portfolioModel'

let wrapper
afterEach(() => {
  if (wrapper) wrapper.destroy()
  wrapper = null
  document.body.innerHTML = ''
})

// the form and its lists frozen
const freeze = (form) => Object.freeze(Object.fromEntries(Object.entries(form).map(([k, v]) => [k, Array.isArray(v) ? Object.freeze([...v]) : v])))

const check = (selector) => {
  const input = document.querySelector(selector)
  input.checked = !input.checked
  input.dispatchEvent(new Event('change', { bubbles: true }))
}
const type = (selector, text) => {
  const input = document.querySelector(selector)
  input.value = text
  input.dispatchEvent(new Event('input', { bubbles: true }))
}

const position = () => freeze(positionFormFrom(null))
const schedule = () => freeze(emptyScheduleForm())
const edit = () => freeze({ name: 'AI-600519-240m', interval_min: 240, notify_channels: ['browser'] })

// [dialog, component, props (the frozen form under its prop), event, the user's action, the change it sends]
const CASES = [
  ['position: the side', VirtualPositionDialog, () => ({ form: position() }), 'change',
    () => check('.vp-side input[value="short"]'), { side: 'short' }],
  ['position: the quantity', VirtualPositionDialog, () => ({ form: position() }), 'change',
    () => type('.vp-quantity input', '12.5'), { quantity: 12.5 }],
  ['position: a price of more decimals than the box writes', VirtualPositionDialog, () => ({ form: position() }), 'change',
    () => type('.vp-entry input', '1e-101'), { entryPrice: 0 }],
  ['analysis position: a cost of more decimals than the box writes', PositionDialog, () => ({ hasPosition: true }), 'update:holdingCost',
    () => type('.position-cost-input input', '1e-101'), 0],
  ['schedule: a weekday', MonitorScheduleDialog, () => ({ form: schedule() }), 'change',
    () => check('.ms-days input[value="2"]'), { run_days_of_week: [2] }],
  ['batch schedule: a channel', MonitorScheduleDialog, () => ({ form: schedule(), batch: true, symbols: ['600519'] }), 'change',
    () => check('.ms-channels .ms-channel-email input'), { notify_channels: ['email'] }],
  ['task edit: the name', TaskDrawer, () => ({ editForm: edit(), editVisible: true, nextRunText: (t) => t }), 'edit-change',
    () => type('.edit-name', 'AI-600519-1d'), { name: 'AI-600519-1d' }],
  ['task edit: a channel', TaskDrawer, () => ({ editForm: edit(), editVisible: true, nextRunText: (t) => t }), 'edit-change',
    () => check('.edit-channels input[value="phone"]'), { notify_channels: ['browser', 'phone'] }]
]

describe('the portfolio dialogs', () => {
  it.each(CASES)('%s comes back as an event, the form handed in stays as it was', async (name, component, props, event, act, change) => {
    const propsData = { visible: true, ...props() }
    const form = propsData.form || propsData.editForm
    const before = form && JSON.parse(JSON.stringify(form))
    wrapper = mount(component, { mocks: makeMocks(), provide: kitProvide(), propsData, attachTo: document.body })
    await wrapper.vm.$nextTick()
    act()
    await wrapper.vm.$nextTick()
    expect(wrapper.emitted(event)).toEqual([[change]])
    if (form) expect(form).toEqual(before)
  })

  it('shows the form the host hands back', async () => {
    const propsData = { visible: true, form: position() }
    wrapper = mount(VirtualPositionDialog, { mocks: makeMocks(), provide: kitProvide(), propsData, attachTo: document.body })
    await wrapper.setProps({ form: freeze({ ...propsData.form, side: 'short', quantity: 3 }) })
    expect(document.querySelector('.vp-side .ant-radio-button-wrapper-checked input').value).toBe('short')
    expect(document.querySelector('.vp-quantity input').value).toBe('3.00')
  })
})
