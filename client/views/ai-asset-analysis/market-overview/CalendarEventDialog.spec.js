import { describe, it, expect, afterEach } from 'vitest'
import { mount } from '@vue/test-utils'
import { makeMocks } from '@test/workspaceMocks'
import CalendarEventDialog from './CalendarEventDialog.vue'

const event = { id: 1, name: '中国CPI', name_en: 'China CPI', date: '2026-12-15', time: '09:30', country: 'CN', importance: 'high', previous: '0.2%', is_released: false, expected_impact: 'bullish', impact_if_above: 'neutral', impact_if_below: 'bearish' }

let wrapper
afterEach(() => {
  if (wrapper) wrapper.destroy()
  wrapper = null
  document.body.innerHTML = ''
})

function open (props) {
  wrapper = mount(CalendarEventDialog, { mocks: makeMocks(), propsData: { visible: true, event, lang: 'en-US', ...props }, attachTo: document.body })
  return wrapper
}

describe('CalendarEventDialog', () => {
  it('links only http and https sources; other addresses show as text', async () => {
    open({
      detail: {
        status: 'ready', summary: 'S', detail: 'line 1\nline 2', cached: true,
        sources: [{ title: 'Stats', url: 'https://stats.example/x' }, { title: 'Bad', url: 'javascript:alert(1)' }, { title: 'Data', url: 'data:text/html,x' }]
      }
    })
    await wrapper.vm.$nextTick()
    const links = document.querySelectorAll('.calendar-insight-sources a')
    expect([...links].map((a) => [a.textContent, a.getAttribute('href'), a.getAttribute('target'), a.getAttribute('rel')])).toEqual([
      ['Stats', 'https://stats.example/x', '_blank', 'noopener noreferrer']
    ])
    expect([...document.querySelectorAll('.calendar-insight-source-text')].map((s) => s.textContent)).toEqual(['Bad', 'Data'])
    expect(document.querySelector('.calendar-insight-detail').textContent).toBe('line 1\nline 2')
    expect(document.querySelector('.calendar-insight-cached')).not.toBeNull()
  })

  it('shows the facts the event has and the empty insight text once loading ends', async () => {
    open({ detail: null, loading: false })
    await wrapper.vm.$nextTick()
    const text = document.querySelector('.calendar-detail-wrap').textContent
    expect(text).toContain('China CPI')
    expect(text).toContain('globalMarket.previous')
    expect(text).toContain('globalMarket.calendarUpcoming')
    expect(text).toContain('globalMarket.calendarImpactBelow')
    expect(text).not.toContain('globalMarket.calendarImpactAbove')
    expect(text).not.toContain('globalMarket.calendarImpactActual')
    expect(text).toContain('globalMarket.calendarAiEmpty')
  })
})
