// The main layout's header and notification centre, and the sign-in frame, drawn from replies
// whose every number and text field holds an odd value: the brand texts, the user's name, the
// unread count, the list, a notice's detail and the refusals show no raw value.
import { describe, it, expect } from 'vitest'
import { oddReplySet, serveReplies, sweepStore, mountAsClient, pageSteps, sweepFrame, pageConsole } from '@test/replySweep'
import BasicLayout from './BasicLayout.vue'
import { SHOW_SETTING_DRAWER } from './components/RightContent.vue'

const ok = (data) => ({ code: 1, msg: 'success', data })
const N = '/api/strategies/notifications'

const BRAND = ok({
  app_name: 'Orvanti AI',
  version: '2.4.0',
  copyright: '© 2026 Orvanti AI',
  icp_filing_number: '沪ICP备2026000001号',
  logos: { light: '/logo.png', dark: '/logo.png', collapsed: '/slogo.png', favicon: '/favicon.png' },
  contact: { email: 'support@orvanti.local', support_url: 'https://support.orvanti.local/', feature_request_url: 'https://support.orvanti.local/ideas', live_chat_url: 'https://support.orvanti.local/chat' },
  social_accounts: [{ name: '抖音', icon: 'douyin', qr: '/qr.png', url: 'https://douyin.example/' }, { name: 'GitHub', icon: 'github', url: 'https://github.example/orvanti' }],
  legal: { user_agreement_url: '', user_agreement_text: '用户协议', privacy_policy_url: '', privacy_policy_text: '隐私政策' },
  market_enabled: true
})

const SAMPLE = {
  brand: BRAND,
  user: ok({ id: 7, username: 'demo', nickname: 'Demo', email: 'demo@orvanti.local', avatar: '/avatar2.jpg', timezone: 'Asia/Shanghai' }),
  unread: ok({ unread: 3 }),
  list: ok({
    items: [
      { id: 1, title: 'AI 监控：600519', message: '**建议买入**\n- 放量突破', signal_type: 'ai_monitor', is_read: 0, created_at: '2026-12-14 09:30:00', payload_json: { final_decision: 'BUY', confidence: 82, reasoning: '放量突破', monitor_id: 21 } },
      { id: 2, title: '价格提醒', message: '触及提醒价', signal_type: 'price_alert', is_read: 1, created_at: 1765700000, payload_json: { symbol: '600519', price: 1652.4, trigger_price: 1650 } },
      { id: 3, title: '交易信号', message: '<div class="tv-report"><p>日报</p></div>', signal_type: 'signal', is_read: 0, created_at: '2026-12-13T08:00:00Z', payload_json: '{"symbol":"AG0","action":"HOLD","quantity":2}' }
    ]
  }),
  done: ok(null),
  refusal: { code: 0, msg: '清空失败', data: null }
}

function routesOf (r) {
  return [
    ['get', '/api/settings/brand-config', r.brand],
    ['get', '/api/auth/info', r.user],
    ['get', N + '/unread-count', r.unread],
    ['get', N, r.list],
    ['post', N + '/read', r.done],
    ['post', N + '/read-all', r.done],
    ['delete', N + '/clear', r.refusal]
  ]
}

// The pro layout drawn as its slots: the header's parts, the footer and the page.
const ProLayoutStub = {
  name: 'ProLayout',
  functional: true,
  render: (h, ctx) => {
    const slots = ctx.slots()
    return h('div', { class: 'pro-stub' }, [
      h('header', [slots.menuHeaderRender, slots.headerContentRender, slots.rightContentRender]),
      h('main', ctx.children || []),
      h('footer', slots.footerRender)
    ])
  }
}

let served
sweepFrame({ now: new Date('2026-12-14T10:00:00Z') })

async function walkLayout (replies) {
  served = serveReplies(routesOf(replies))
  const store = sweepStore({ user: { id: 7, email: 'demo@orvanti.local' } })
  const wrapper = mountAsClient(BasicLayout, {
    store,
    stubs: { ProLayout: ProLayoutStub, RouterView: { render: (h) => h('div', { class: 'page' }) } }
  })
  const { reached, found, look, click } = pageSteps(wrapper)
  await store.dispatch('LoadBrandConfig', { force: true })
  await store.dispatch('FetchUserInfo').catch(() => {})
  await look('opened', 500)
  await click('.header-notice', 'notice list')
  await click('.notice-item', 'notice detail')
  await click('.notice-detail-close', 'notice closed')
  for (let i = 1; i < 3; i++) {
    const items = document.querySelectorAll('.notice-item')
    if (!items[i]) break
    if (!document.querySelector('.header-notice-wrapper:not(.ant-popover-hidden)')) await click('.header-notice', 'notice list again')
    items[i].click()
    await look('notice detail ' + (i + 1))
    await click('.notice-detail-close', 'notice closed')
  }
  await click('.header-notice', 'notice list again')
  await click('.notice-mark-all', 'all read')
  await click('.notice-clear', 'clear refused')
  wrapper.vm.$root.$emit(SHOW_SETTING_DRAWER)
  await look('settings drawer')
  await click('.client-download-trigger', 'client download')
  await look('polled', 30000)
  return { reached, found }
}

describe('the layout with odd replies', () => {
  it.each(oddReplySet(SAMPLE, { keep: ['code', 'id', 'signal_type', 'payload_json'] }))('%s in every field of every reply: the header shows no raw value', async (_, replies) => {
    const { reached, found } = await walkLayout(replies)
    expect(served.unmatched).toEqual([])
    expect(reached).toEqual(expect.arrayContaining(['notice list', 'notice detail', 'notice detail 2', 'notice detail 3', 'clear refused', 'settings drawer']))
    expect({ found, errors: pageConsole.errors, warnings: pageConsole.warnings }).toEqual({ found: [], errors: [], warnings: [] })
  })

  it.each(oddReplySet(SAMPLE))('%s in every field, the envelope\'s too: the header shows no raw value', async (_, replies) => {
    const { found } = await walkLayout(replies)
    expect({ found, errors: pageConsole.errors, warnings: pageConsole.warnings }).toEqual({ found: [], errors: [], warnings: [] })
  })
})
