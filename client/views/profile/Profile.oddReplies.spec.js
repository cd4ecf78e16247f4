// The account profile drawn from replies whose every number and text field holds an odd value: the
// real page with its cards and tabs, and the kit, HTTP answered at the request level. The cards,
// every tab (the notification test and the code of the password change included) and the messages
// of the saves must show no raw value.
import { describe, it, expect } from 'vitest'
import { mount } from '@vue/test-utils'
import message from 'ant-design-vue/es/message'
import { kitProvide } from '@test/testKit'
import { oddReplyRounds, withEveryFieldOfEach } from '@test/oddReplies'
import { serveReplies, onPage, pageSteps, sweepFrame, textsLongerThan } from '@test/replySweep'

const { default: Profile } = await import('./Profile.vue')

const AT = '2026-12-14T08:00:00'
const SETTINGS = { default_channels: ['browser', 'email'], email: 'notify@orvanti.local', phone: '13800000000' }

// Every reply the page reads, as the service sends them.
const SAMPLE = {
  profile: {
    code: 1,
    msg: 'success',
    data: {
      id: 7,
      username: 'demo',
      nickname: 'Demo',
      email: 'demo@orvanti.local',
      avatar: '/avatars/03-bear-business.png',
      timezone: 'Asia/Shanghai',
      role: 'manager',
      last_login_at: AT,
      billing: { credits: 12345.678, is_vip: true, vip_expires_at: '2999-01-01T00:00:00', billing_enabled: true },
      notification_settings: SETTINGS
    }
  },
  creditsLog: {
    code: 1,
    msg: 'success',
    data: {
      items: [
        { id: 1, created_at: AT, action: 'consume', amount: -5, balance_after: 530, remark: 'AI分析 600519' },
        { id: 2, created_at: AT, action: 'recharge', amount: 200, balance_after: 535, remark: '充值' }
      ],
      total: 2
    }
  },
  referrals: {
    code: 1,
    msg: 'success',
    data: {
      list: [{ id: 3, username: 'amy', nickname: 'Amy', avatar: '/avatars/01-fox-programmer.png', created_at: AT }],
      total: 1,
      referral_code: 'ORV0007',
      referral_bonus: 50,
      register_bonus: 20
    }
  },
  loginLogs: {
    code: 1,
    msg: 'success',
    data: {
      items: [{ id: 4, created_at: AT, method: 'password', device: 'Chrome 131 / Linux', location: '上海', ip_address: '10.0.0.8', is_new_device: true, is_new_region: true }],
      total: 1
    }
  },
  settings: { code: 1, msg: 'success', data: SETTINGS },
  saved: { code: 1, msg: '已保存', data: SETTINGS },
  tested: { code: 1, msg: 'success', data: { results: { browser: { ok: true }, email: { ok: false, error: 'missing_SMTP_HOST' }, phone: { ok: false, error: '短信通道未开通' } } } },
  updated: { code: 1, msg: '资料已更新', data: null },
  codeSent: { code: 1, msg: '验证码已发送', data: null }
}

// Kept whole: the envelopes' codes and the ids (what makes a reply a success and a row a row), and
// then nothing at all.
const KEEPS = [['code', 'id'], []]
const TABLE = oddReplyRounds(SAMPLE, KEEPS)

function serveSample (replies) {
  return serveReplies([
      ['get', '/api/users/profile', replies.profile],
      ['get', '/api/users/my-credits-log', replies.creditsLog],
      ['get', '/api/users/my-referrals', replies.referrals],
      ['get', '/api/users/login-logs', replies.loginLogs],
      ['get', '/api/users/notification-settings', replies.settings],
      ['put', '/api/users/notification-settings', replies.saved],
      ['post', '/api/users/notification-settings/test', replies.tested],
      ['put', '/api/users/profile/update', replies.updated],
      ['post', '/api/auth/send-code', replies.codeSent]
  ])
}

function mountPage () {
  const route = { path: '/profile', query: {} }
  return onPage(mount(Profile, {
    attachTo: document.body.appendChild(document.createElement('div')),
    provide: kitProvide(),
    mocks: {
      $t: (key) => key,
      $route: route,
      $router: { replace: (to) => { route.query = to.query; return Promise.resolve() }, push: () => Promise.resolve() },
      $store: { state: { app: { theme: 'light' } }, getters: { isDarkTheme: false }, commit: () => {}, dispatch: () => Promise.resolve() },
      $message: message
    },
    computed: { navTheme: () => 'light' }
  }))
}

describe('the profile with odd values in its replies', { timeout: 60000 }, () => {
  const frame = sweepFrame({ timers: false, consoleErrors: true })

  it.each(TABLE)('shows no raw value: %s', async (label, keep, replies) => {
    const served = serveSample(replies)
    const wrapper = mountPage()
    const { found, look } = pageSteps(wrapper)
    const { vm } = wrapper
    await look('the cards and the basic tab')
    vm.stepAvatar(1)
    await vm.saveAvatar()
    vm.handleSaveProfile()
    await look('the avatar and the profile saved')

    for (const tab of ['password', 'credits', 'notifications', 'referrals', 'loginLogs']) {
      vm.activeTab = tab
      await look(`the ${tab} tab`)
      if (tab === 'password') {
        await wrapper.findComponent({ name: 'PasswordTab' }).vm.handleSendPwdCode()
        await look('the code sent')
      }
      if (tab === 'notifications') {
        const notifications = wrapper.findComponent({ name: 'NotificationsTab' }).vm
        await notifications.handleSaveNotifications()
        await notifications.handleTestNotification()
        await look('the settings saved and tested')
      }
    }

    expect(found).toEqual([])
    expect(served.unmatched).toEqual([])
    // with the ids kept, every table drew its rows
    if (keep.includes('id')) expect(document.querySelectorAll('.history-table .ant-table-row').length).toBeGreaterThanOrEqual(4)
    expect(frame.consoleErrors().filter((text) => !/failed/i.test(text))).toEqual([])
  })
})

describe('the profile with a text of 10,000 characters in every field', { timeout: 60000 }, () => {
  sweepFrame({ timers: false })

  it('draws the card\'s name, role and lines, the e-mail of the code and every table\'s texts cut at 500 characters, each whole on hover', async () => {
    const long = 'W'.repeat(10000)
    const cut = 'W'.repeat(500) + '…'
    const replies = withEveryFieldOfEach(SAMPLE, long, { keep: ['code', 'id'] })
    serveSample(replies)
    const wrapper = mountPage()
    const { look } = pageSteps(wrapper)
    await look('the cards')
    const lines = (selector) => [...document.querySelectorAll(selector)].map((el) => [el.textContent.trim().replace(/^.*: /, ''), el.title])
    expect([...lines('.profile-name'), ...lines('.role-tag'), ...lines('.info-line.cut-line')]).toEqual(Array(4).fill([cut, long]))
    for (const tab of ['password', 'credits', 'referrals', 'loginLogs']) {
      wrapper.vm.activeTab = tab
      await look(`the ${tab} tab`)
    }
    expect(lines('.code-target')).toEqual([[cut, long]])
    // the tables read their texts cut (readTableRows), the whole text kept for the hover
    const cells = (kind) => lines(`.${kind}-history .ant-table-row .cut-line`)
    // the credits log's action and remark of two rows, the referral's names, the sign-in's method, device, place and address
    expect([cells('credits'), cells('referrals'), cells('loginLogs')]).toEqual([Array(4).fill([cut, long]), [[cut, long], ['@' + cut, long]], Array(4).fill([cut, long])])
    // a line's label before its text, the time zone's select drawing its value as the kit does
    expect(textsLongerThan(540, { prose: ['.timezone-select'] })).toEqual([])
  })
})
