import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import '@test/testKit'
import { mount } from '@vue/test-utils'
import message from 'ant-design-vue/es/message'
import HeaderNotice from './HeaderNotice.vue'
import * as api from '../api/notificationsApi'
import { t, routerMock, flush } from '@test/layoutMount'

vi.mock('../api/notificationsApi', () => ({
  getNotifications: vi.fn(),
  getUnreadNotificationCount: vi.fn(),
  markNotificationRead: vi.fn(),
  markAllNotificationsRead: vi.fn(),
  clearAllNotifications: vi.fn()
}))

const items = [
  { id: 1, title: 'Alert', message: 'price up', signal_type: 'price_alert', created_at: 1, is_read: 0, payload_json: '{"symbol":"600519","price":0,"trigger_price":12}' },
  { id: 2, title: 'Buy', message: 'buy it', signal_type: 'buy', created_at: 2, is_read: 1, payload_json: '{"symbol":"X"}' }
]

function mountNotice () {
  const r = routerMock()
  const w = mount(HeaderNotice, { mocks: { $t: t, $route: r.$route, $router: r.$router }, attachTo: document.body })
  return { w, pushes: r.pushes }
}

beforeEach(() => {
  api.getUnreadNotificationCount.mockResolvedValue({ code: 1, data: { unread: 3 } })
  api.getNotifications.mockResolvedValue({ code: 1, data: { items } })
  api.markNotificationRead.mockResolvedValue({ code: 1 })
  api.markAllNotificationsRead.mockResolvedValue({ code: 1 })
  api.clearAllNotifications.mockResolvedValue({ code: 1 })
})
afterEach(() => {
  vi.useRealTimers()
  vi.clearAllMocks()
  document.body.innerHTML = ''
})

describe('HeaderNotice badge and polling', () => {
  // an unread count is a whole number a double holds exactly, sent as a number or as decimal digits
  it.each([['12', '12'], [' 3 ', '3'], [-0, null], ['0x1A', null], [2 ** 53, null], [1e21, null], [[5], null], [true, null], ['NaN', null]])(
    'an unread count of %j shows %s', async (unread, title) => {
      api.getUnreadNotificationCount.mockResolvedValue({ code: 1, data: { unread } })
      const { w } = mountNotice()
      await flush()
      const sup = w.find('.ant-badge sup')
      expect(sup.exists() ? sup.attributes('title') : null).toBe(title)
      w.destroy()
    })

  it.each([
    [0, null],
    [7, '7'],
    [99, '99'],
    [100, '99+']
  ])('a count of %s shows %s', async (unread, text) => {
    api.getUnreadNotificationCount.mockResolvedValue({ code: 1, data: { unread } })
    const { w } = mountNotice()
    await flush()
    const sup = w.find('.ant-badge sup')
    if (text === null) {
      expect(sup.exists()).toBe(false)
    } else {
      expect(sup.attributes('title')).toBe(String(unread))
      if (unread > 99) expect(sup.text()).toBe('99+')
    }
    w.destroy()
  })

  it('keeps the count on a reply without unread and sets 0 for null', async () => {
    const { w } = mountNotice()
    await flush()
    expect(w.vm.unreadCount).toBe(3)
    api.getUnreadNotificationCount.mockResolvedValue({ code: 1, data: {} })
    await w.vm.fetchUnreadCount()
    expect(w.vm.unreadCount).toBe(3)
    api.getUnreadNotificationCount.mockResolvedValue({ code: 0, data: { unread: 9 } })
    await w.vm.fetchUnreadCount()
    expect(w.vm.unreadCount).toBe(3)
    api.getUnreadNotificationCount.mockResolvedValue({ code: 1, data: { unread: null } })
    await w.vm.fetchUnreadCount()
    expect(w.vm.unreadCount).toBe(0)
    w.destroy()
  })

  it('asks for the count at creation and every 30 s, the list only while open, and stops on destroy', async () => {
    vi.useFakeTimers()
    const { w } = mountNotice()
    expect(api.getUnreadNotificationCount).toHaveBeenCalledTimes(1)
    vi.advanceTimersByTime(30000)
    expect(api.getUnreadNotificationCount).toHaveBeenCalledTimes(2)
    expect(api.getNotifications).not.toHaveBeenCalled()
    w.vm.fetchNotice()
    expect(api.getNotifications).toHaveBeenCalledWith({ limit: 50 })
    expect(w.vm.loading).toBe(true)
    await vi.advanceTimersByTimeAsync(30000)
    expect(api.getNotifications).toHaveBeenCalledTimes(2)
    expect(w.vm.loading).toBe(false)
    w.destroy()
    vi.advanceTimersByTime(90000)
    expect(api.getUnreadNotificationCount).toHaveBeenCalledTimes(4)
  })
})

describe('HeaderNotice list actions', () => {
  it('marks an entry read and sends the read call again for a read one', async () => {
    const { w } = mountNotice()
    await w.vm.fetchNotifications()
    expect(w.vm.notifications.map(n => n.is_read)).toEqual([false, true])
    w.vm.handleNoticeClick(w.vm.notifications[1])
    w.vm.handleNoticeClick(w.vm.notifications[0])
    expect(api.markNotificationRead.mock.calls).toEqual([[2], [1]])
    expect(w.vm.notifications[0].is_read).toBe(true)
    expect(w.vm.detailVisible).toBe(true)
    expect(w.vm.visible).toBe(false)
    w.destroy()
  })

  it('clears the list and refreshes the count after the reply', async () => {
    const { w } = mountNotice()
    await w.vm.fetchNotifications()
    w.vm.visible = true
    api.getUnreadNotificationCount.mockClear()
    await w.vm.clearNotifications()
    expect(w.vm.notifications).toEqual([])
    expect(w.vm.visible).toBe(false)
    expect(api.getUnreadNotificationCount).toHaveBeenCalledTimes(1)
    w.destroy()
  })

  it('keeps the list and reports the failure when the clear does not reach the service', async () => {
    const error = vi.spyOn(message, 'error').mockImplementation(() => {})
    api.clearAllNotifications.mockRejectedValue(new Error('Network Error'))
    const { w } = mountNotice()
    await w.vm.fetchNotifications()
    w.vm.visible = true
    api.getUnreadNotificationCount.mockClear()
    await w.vm.clearNotifications()
    expect(w.vm.notifications.map(n => n.id)).toEqual([1, 2])
    expect(w.vm.visible).toBe(false)
    expect(error).toHaveBeenCalledTimes(1)
    expect(api.getUnreadNotificationCount).not.toHaveBeenCalled()
    w.destroy()
  })

  it('keeps the list when the service refuses the clear', async () => {
    const error = vi.spyOn(message, 'error').mockImplementation(() => {})
    api.clearAllNotifications.mockResolvedValue({ code: 0, msg: 'busy' })
    const { w } = mountNotice()
    await w.vm.fetchNotifications()
    await w.vm.clearNotifications()
    expect(w.vm.notifications).toHaveLength(2)
    expect(error).toHaveBeenCalledTimes(1)
    w.destroy()
  })

  it('leaves the list as it was on a failed load', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {})
    const { w } = mountNotice()
    await w.vm.fetchNotifications()
    api.getNotifications.mockRejectedValue(new Error('down'))
    await w.vm.fetchNotifications()
    expect(w.vm.notifications).toHaveLength(2)
    expect(w.vm.loading).toBe(false)
    expect(log.mock.calls[0][0]).toBe('Failed to fetch notifications:')
    w.destroy()
  })
})

describe('HeaderNotice detail dialog', () => {
  async function open (entry) {
    api.getNotifications.mockResolvedValue({ code: 1, data: { items: [entry] } })
    const r = mountNotice()
    await r.w.vm.fetchNotifications()
    r.w.vm.handleNoticeClick(r.w.vm.notifications[0])
    await flush()
    await r.w.vm.$nextTick()
    return { ...r, dialog: document.querySelector('.notice-detail') }
  }

  it('shows the heading alone for a buy notification and no price row for price 0', async () => {
    const buy = await open(items[1])
    expect(buy.dialog.querySelector('.notice-detail-info-title').textContent).toBe('notice.detailInfo')
    expect(buy.dialog.querySelectorAll('.notice-detail-row')).toHaveLength(0)
    buy.w.destroy()
    document.body.innerHTML = ''
    const alert = await open(items[0])
    const labels = [...alert.dialog.querySelectorAll('.notice-detail-label')].map(e => e.textContent)
    expect(labels).toEqual(['notice.symbol:', 'notice.triggerPrice:'])
    expect(alert.dialog.querySelector('.notice-view-portfolio')).toBeNull()
    alert.w.destroy()
  })

  it('shows a report inside its own box: scripts gone, style rules confined, portfolio button kept', async () => {
    const report = {
      id: 5, title: 'Report', signal_type: 'ai_monitor', created_at: 5, is_read: 0, payload_json: '{"monitor_id":7}',
      message: '<style>body { background: red; } .tv-report p { color: rgb(1, 2, 3); }</style><div class="tv-report"><p style="margin: 3px">x</p><script>window.__bad = 1</script></div>'
    }
    const { w, dialog, pushes } = await open(report)
    const box = dialog.querySelector('.notice-detail-report')
    expect(box.querySelector('script')).toBeNull()
    expect(box.querySelector('style').textContent).toContain('.notice-report-scope { background: red; }')
    expect(box.querySelector('p').style.margin).toBe('3px')
    expect(getComputedStyle(box.querySelector('p')).color).toBe('rgb(1, 2, 3)')
    expect(dialog.querySelector('.notice-detail-info')).toBeNull()
    dialog.querySelector('.notice-view-portfolio').click()
    expect(pushes).toEqual(['/ai-asset-analysis'])
    expect(w.vm.detailVisible).toBe(false)
    w.destroy()
  })
})
