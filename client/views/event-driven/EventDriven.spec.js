import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { mount } from '@vue/test-utils'
import '@test/testKit'
import renderEmpty from 'ant-design-vue/es/config-provider/renderEmpty'
import { getEventCalendar } from './eventDrivenApi'
import EventDriven from './EventDriven.vue'
import { BOOKMARKS_KEY } from './eventModel'
import { SHOWN_TEXT_MAX } from '@/core/utils/textReads'

vi.mock('./eventDrivenApi', () => ({ getEventCalendar: vi.fn() }))

// the kit's default configuration misses its empty-content renderer under the test's module order
const configProvider = { getPrefixCls: (suffix, custom) => custom || 'ant-' + suffix, renderEmpty }

const TODAY_MS = Date.UTC(2025, 0, 1, 4, 0, 0) // 2025-01-01 12:00 Beijing
const stock = { symbol: '600519', name: '贵州茅台', exchange: 'SH', market: 'CNStock', exposure: '', source_url: '' }
function event (id, date, over = {}) {
  return {
    id, date, time: '09:30', name: '事件' + id, country: 'CN', importance: 'medium', status: 'upcoming', actual: null, unit: '%',
    analysis: { category: '通胀', matched: true, method: '', summary: '', transmission: [], watch_points: [], reference_sources: [], scenarios: [{ label: 's', condition: 'c', effects: [{ sector: '食品饮料', direction: 'benefit', reason: '', stocks: [stock] }] }] },
    ...over
  }
}
const WEEK = [event('wscn-1', '2025-01-01'), event('wscn-2', '2025-01-02', { importance: 'high' }), event('wscn-3', '2025-01-03')]
const reply = (events = WEEK, meta = { today: '2025-01-01' }) => ({ code: 1, data: { events, meta } })
const flush = async () => { for (let i = 0; i < 10; i++) await Promise.resolve() }
const deferred = () => {
  let resolve, reject
  const promise = new Promise((res, rej) => { resolve = res; reject = rej })
  return { promise, resolve, reject }
}

let wrapper
let router
let visibility

async function mountPage () {
  router = { push: vi.fn() }
  wrapper = mount(EventDriven, {
    mocks: { $router: router, $store: { state: { app: { theme: 'dark' } }, getters: { isDarkTheme: true } } },
    provide: { configProvider }
  })
  await flush()
  return wrapper
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'setTimeout', 'clearTimeout', 'Date'] })
  vi.setSystemTime(TODAY_MS)
  localStorage.clear()
  visibility = 'visible'
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => visibility })
  getEventCalendar.mockReset().mockImplementation(() => Promise.resolve(reply()))
})

afterEach(() => {
  if (wrapper) wrapper.destroy()
  wrapper = null
  vi.useRealTimers()
  delete document.visibilityState
})

describe('EventDriven window', () => {
  it('reads today\'s seven days and marks the page dark', async () => {
    await mountPage()
    expect(getEventCalendar).toHaveBeenCalledWith('2025-01-01', '2025-01-07')
    expect(wrapper.classes()).toContain('events-dark')
    expect(wrapper.findAll('.day-button').length).toBe(7)
    expect(wrapper.find('.day-button.today').text()).toContain('今天')
    expect(wrapper.findAll('.event-row').length).toBe(3)
  })

  it('with today 2025-01-01 lets "下一周" be pressed 12 times and "上一周" 4 times', async () => {
    await mountPage()
    let presses = 0
    while (!wrapper.find('.week-next').attributes('disabled') && presses < 20) {
      await wrapper.find('.week-next').trigger('click')
      await flush()
      presses++
    }
    expect([presses, wrapper.vm.start]).toEqual([12, '2025-03-26'])
    await wrapper.find('.go-today').trigger('click')
    await flush()
    presses = 0
    while (!wrapper.find('.week-previous').attributes('disabled') && presses < 20) {
      await wrapper.find('.week-previous').trigger('click')
      await flush()
      presses++
    }
    expect([presses, wrapper.vm.start]).toEqual([4, '2024-12-04'])
    expect(wrapper.vm.disabledDate({ format: () => '2024-12-01' })).toBe(true)
    expect(wrapper.vm.disabledDate({ format: () => '2025-03-26' })).toBe(false)
  }, 30000) // sixteen re-renders of the page with its date picker

  it('a week move empties the list; its failure shows the unavailable state', async () => {
    await mountPage()
    const pending = deferred()
    getEventCalendar.mockImplementationOnce(() => pending.promise)
    await wrapper.find('.week-next').trigger('click')
    expect(wrapper.vm.events).toEqual([])
    pending.reject(new Error('down'))
    await flush()
    expect(wrapper.find('.empty-title').text()).toBe('日历暂时不可用')
    expect(wrapper.find('.empty-action').text()).toContain('重新获取')
    expect(wrapper.find('.events-notice').text()).toContain('财经日历获取失败，请稍后重试。')
  })

  it('a failed refresh keeps the events and the selection, marked stale', async () => {
    await mountPage()
    await wrapper.findAll('.event-main').at(1).trigger('click')
    getEventCalendar.mockImplementationOnce(() => Promise.resolve({ code: 0, msg: 'no' }))
    await wrapper.vm.load()
    await flush()
    expect(wrapper.findAll('.event-row').length).toBe(3)
    expect(wrapper.vm.meta.status).toBe('stale')
    expect(wrapper.find('.events-notice').text()).toContain('刷新失败，保留此前快照，请留意采集时间并稍后重试。')
    expect(wrapper.find('.event-row.selected').attributes('data-id')).toBe('wscn-2')
  })

  it('lets only the newest read change the page', async () => {
    await mountPage()
    const older = deferred()
    getEventCalendar.mockImplementationOnce(() => older.promise)
    wrapper.vm.load()
    await wrapper.vm.load()
    older.resolve(reply([event('wscn-9', '2025-01-01')]))
    await flush()
    expect(wrapper.vm.events.map((e) => e.id)).toEqual(['wscn-1', 'wscn-2', 'wscn-3'])
  })

  it('reloads every 60 s while visible, not while hidden, and not on the return to visibility', async () => {
    await mountPage()
    expect(getEventCalendar).toHaveBeenCalledTimes(1)
    vi.advanceTimersByTime(60000)
    await flush()
    expect(getEventCalendar).toHaveBeenCalledTimes(2)
    visibility = 'hidden'
    vi.advanceTimersByTime(120000)
    await flush()
    expect(getEventCalendar).toHaveBeenCalledTimes(2)
    visibility = 'visible'
    document.dispatchEvent(new Event('visibilitychange'))
    await flush()
    expect(getEventCalendar).toHaveBeenCalledTimes(2)
    wrapper.destroy()
    wrapper = null
    vi.advanceTimersByTime(60000)
    expect(getEventCalendar).toHaveBeenCalledTimes(2)
  })
})

describe('EventDriven filters and bookmarks', () => {
  it('a day button filters to its date and a second click clears it', async () => {
    await mountPage()
    const day = wrapper.find('.day-button[data-date="2025-01-02"]')
    await day.trigger('click')
    expect(wrapper.findAll('.event-row').length).toBe(1)
    expect(day.attributes('aria-pressed')).toBe('true')
    await day.trigger('click')
    expect(wrapper.findAll('.event-row').length).toBe(3)
  })

  it('shows the bookmark empty state when no event is bookmarked', async () => {
    await mountPage()
    await wrapper.find('.bookmark-toggle').trigger('click')
    expect(wrapper.find('.empty-title').text()).toBe('没有符合条件的事件')
    expect(wrapper.find('.empty-text').text()).toBe('这里显示本浏览器已关注且符合当前筛选的事件。')
    expect(wrapper.find('.empty-action').text()).toBe('清除筛选')
  })

  it('keeps a bookmark in storage, and the 101st gives the limit text', async () => {
    await mountPage()
    await wrapper.find('.event-star').trigger('click')
    expect(JSON.parse(localStorage.getItem(BOOKMARKS_KEY))).toEqual(['wscn-1'])
    expect(wrapper.find('.event-star').attributes('aria-label')).toBe('取消关注事件')
    wrapper.destroy()

    localStorage.setItem(BOOKMARKS_KEY, JSON.stringify(Array.from({ length: 100 }, (_, i) => 'wscn-x' + i)))
    await mountPage()
    await wrapper.find('.event-star').trigger('click')
    expect(wrapper.find('.storage-error').text()).toBe('最多关注 100 个事件，请先取消部分关注。')
    expect(JSON.parse(localStorage.getItem(BOOKMARKS_KEY))).toHaveLength(100)
    expect(wrapper.vm.isBookmarked('wscn-1')).toBe(false)
  })
})

describe('EventDriven views', () => {
  it('an event clicked in the industry view opens the calendar with that event selected', async () => {
    await mountPage()
    await wrapper.find('.view-tab[data-view="industry"]').trigger('click')
    const buttons = wrapper.findAll('.industry-event')
    expect(buttons.length).toBe(3)
    await buttons.at(2).trigger('click')
    expect(wrapper.vm.view).toBe('calendar')
    expect(wrapper.find('.event-row.selected').attributes('data-id')).toBe('wscn-3')
    expect(wrapper.find('.brief-name').text()).toBe('事件wscn-3')
  })

  it('writes a sample stock without an exchange by its symbol alone', async () => {
    const effects = [{ sector: '食品饮料', direction: 'benefit', reason: '', stocks: [{ ...stock, symbol: '000858', exchange: '' }, stock] }]
    getEventCalendar.mockImplementation(() => Promise.resolve(reply([event('wscn-1', '2025-01-01', { analysis: { ...WEEK[0].analysis, scenarios: [{ label: 's', condition: 'c', effects }] } })])))
    await mountPage()
    expect(wrapper.findAll('.stock-code').wrappers.map((w) => w.text())).toEqual(['000858', '600519.SH'])
  })

  it('draws an event\'s names, labels and values cut past the core\'s limit in the timeline, the brief and the industry view, its prose whole', async () => {
    const long = 'W'.repeat(SHOWN_TEXT_MAX + 1000)
    const cut = 'W'.repeat(SHOWN_TEXT_MAX) + '…'
    const effects = [{ sector: long, direction: 'benefit', reason: long, stocks: [{ ...stock, name: long }] }]
    const analysis = { ...WEEK[0].analysis, category: long, summary: long, scenarios: [{ label: long, condition: 'c', effects }] }
    getEventCalendar.mockImplementation(() => Promise.resolve(reply([event('wscn-1', '2025-01-01', { name: long, time: long, unit: '', previous: long, analysis })])))
    await mountPage()
    const texts = (selector) => wrapper.findAll(selector).wrappers.map((w) => w.text())
    expect([...texts('.event-row .event-name'), ...texts('.event-row .event-category'), ...texts('.event-row .sector-chip'), ...texts('.brief-name'), ...texts('.stock-name')])
      .toEqual([cut, cut, cut, cut, cut])
    expect(wrapper.find('.event-row .event-time').text()).toBe(cut)
    expect(wrapper.find('.event-row .event-values').text()).toContain('前值 ' + cut)
    expect([wrapper.find('.brief-summary').text(), wrapper.find('.effect-reason').text()]).toEqual([long, long])
    await wrapper.find('.view-tab[data-view="industry"]').trigger('click')
    expect([...texts('.industry-title strong'), wrapper.find('.industry-stock').text()]).toEqual([cut, cut + ' 600519'])
    expect(wrapper.find('.industry-event').text()).toContain(cut)
  })

  it('sends a sample stock to the workspace deep link', async () => {
    await mountPage()
    await wrapper.find('.stock-analyze').trigger('click')
    expect(router.push).toHaveBeenCalledWith({ path: '/ai-asset-analysis', query: { market: 'CNStock', symbol: '600519' } })
  })
})
