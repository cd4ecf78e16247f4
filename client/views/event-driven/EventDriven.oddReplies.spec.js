// The event page drawn whole (figures, week strip, filters, timeline, brief with its scenarios,
// the industry view, notice and footer) from calendar replies whose every number and text field
// holds an odd value, answered at the HTTP client: no raw value reaches the screen, nothing on
// the console.
import { describe, it, expect, vi, beforeEach } from 'vitest'
import { mount } from '@vue/test-utils'
import { kitProvide } from '@test/testKit'
import { oddReplies } from '@test/oddReplies'
import { serveReplies, onPage, pageSteps, sweepFrame } from '@test/replySweep'
import EventDriven from './EventDriven.vue'

const NOW = Date.parse('2026-12-15T04:00:00Z') // 12:00 in Beijing
const stock = { symbol: '600519', name: '贵州茅台', exchange: 'SH', market: 'CNStock', exposure: '白酒龙头', source_url: 'https://example.com/d' }
const event = (id, date) => ({
  id, date, time: '09:30', name: 'CPI 年率', country: 'CN', importance: 'high', status: 'released',
  previous: 0.2, forecast: 0.3, actual: 0.4, unit: '%', previous_revised: true, observation_date: '2026-11', period: '11月',
  surprise: 'above', source_url: 'https://example.com/e',
  analysis: {
    category: '通胀', matched: true, method: '条件规则', summary: '物价回升。', transmission: ['物价', '利率'],
    scenarios: [{ label: '高于预期', condition: '物价超预期', effects: [{ sector: '食品饮料', direction: 'benefit', reason: '提价', stocks: [stock] }] }],
    watch_points: ['核心通胀'], reference_sources: [{ title: '统计局', url: 'https://example.com/f' }]
  }
})
const calendar = {
  code: 1,
  msg: 'success',
  data: {
    events: [event('wscn-1', '2026-12-15'), event('wscn-2', '2026-12-16')],
    meta: {
      status: 'partial', failed_dates: ['2026-12-17'], rejected_rows: 3, fetched_at: '2026-12-15T03:59:00Z', today: '2026-12-15',
      source_url: 'https://example.com/g'
    }
  }
}

// Rounds: what makes an entry an entry (ids, dates, labels, sectors, symbols, and the states the
// notice and the value colours key on) kept; only the envelope's code kept; nothing kept.
const ROUNDS = [
  ['rows kept', ['code', 'id', 'date', 'label', 'sector', 'symbol', 'title', 'status', 'today']],
  ['code only', ['code']],
  ['nothing kept', []]
]
const SWEEP = ROUNDS.flatMap(([round, keep]) => oddReplies(calendar, { keep }).map(([label, reply]) => [`${round}, ${label}`, reply]))

const frame = sweepFrame({ now: NOW, consoleErrors: true })
beforeEach(() => localStorage.clear())

describe('event calendar with odd values in every field', () => {
  it.each(SWEEP)('%s: shows no raw value', async (label, reply) => {
    serveReplies([['get', '/api/event-driven/calendar', reply]])
    const wrapper = onPage(mount(EventDriven, {
      provide: kitProvide(),
      mocks: { $router: { push: vi.fn() }, $store: { getters: { isDarkTheme: false } } }
    }))
    const { shown, found, look } = pageSteps(wrapper)
    await look('opened', 100)
    await wrapper.find('.view-tab[data-view="industry"]').trigger('click')
    await look('industry view')
    expect(shown[0]).toContain('事件驱动')
    expect(found).toEqual([])
    expect(frame.consoleErrors()).toEqual([])
  })
})
