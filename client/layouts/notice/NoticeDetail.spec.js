import { describe, it, expect, afterEach } from 'vitest'
import '@test/testKit'
import { mount } from '@vue/test-utils'
import NoticeDetail from './NoticeDetail.vue'
import { t, flush } from '@test/layoutMount'

afterEach(() => { document.body.innerHTML = '' })

async function open (notice) {
  const w = mount(NoticeDetail, { propsData: { notice, visible: true }, mocks: { $t: t }, attachTo: document.body })
  await flush()
  await w.vm.$nextTick()
  return { w, dialog: document.querySelector('.notice-detail') }
}

describe('NoticeDetail', () => {
  it('draws an AI decision as a coloured tag with the confidence after it, and offers the monitor tasks', async () => {
    const { w, dialog } = await open({
      id: 9, title: 'AI', message: 'plain', signal_type: 'ai_monitor', created_at: 1,
      payload: { final_decision: 'BUY', confidence: 82, reasoning: 'momentum', monitor_id: 3 }
    })
    const values = [...dialog.querySelectorAll('.notice-detail-row')].map((r) => r.textContent)
    expect(values).toEqual(['notice.aiDecision:BUY (notice.confidence: 82%)', 'notice.reasoning:momentum'])
    expect(dialog.querySelector('.notice-detail-value .ant-tag-red').textContent).toBe('BUY')
    dialog.querySelector('.notice-view-portfolio').click()
    dialog.querySelector('.notice-detail-close').click()
    expect(Object.keys(w.emitted())).toEqual(['portfolio', 'close'])
  })

  it('writes price rows with the yuan sign and an unparsed payload as no rows and no button', async () => {
    const alert = await open({ id: 8, title: 'P', message: 'm', signal_type: 'price_alert', created_at: 1, payload: { price: 1702.5 } })
    expect(alert.dialog.querySelector('.notice-detail-value').textContent).toBe('¥1702.5')
    alert.w.destroy()
    document.body.innerHTML = ''
    const broken = await open({ id: 7, title: 'S', message: 'm', signal_type: 'signal', created_at: 1, payload: {} })
    expect(broken.dialog.querySelector('.notice-detail-info')).toBeNull()
    expect(broken.dialog.querySelector('.notice-view-portfolio')).toBeNull()
  })
})
