import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { mount } from '@vue/test-utils'
import '@test/testKit'

const api = vi.hoisted(() => ({
  getProfile: vi.fn(), updateProfile: vi.fn(), getMyCreditsLog: vi.fn(), getMyReferrals: vi.fn(), getLoginLogs: vi.fn(),
  getNotificationSettings: vi.fn(), updateNotificationSettings: vi.fn(), testNotificationSettings: vi.fn()
}))
vi.mock('./usersApi', () => api)

const { default: Profile } = await import('./Profile.vue')

const flush = async (n = 8) => { for (let i = 0; i < n; i++) await new Promise((resolve) => setTimeout(resolve, 0)) }

function profileReply (fields = {}) {
  return {
    code: 1,
    data: {
      id: 7, username: 'demo', nickname: 'Demo', email: 'demo@orvanti.local', avatar: '', timezone: 'Asia/Shanghai', role: 'user',
      last_login_at: '2026-01-02T03:04:05', billing: { credits: 530, is_vip: false, vip_expires_at: null, billing_enabled: true },
      ...fields
    }
  }
}

function mountProfile (query = {}) {
  const route = { path: '/profile', query }
  const router = { replace: vi.fn((to) => { route.query = to.query; return Promise.resolve() }), push: vi.fn() }
  const store = { state: { app: { theme: 'light' } }, getters: { isDarkTheme: false }, commit: vi.fn(), dispatch: vi.fn().mockResolvedValue() }
  const message = { success: vi.fn(), error: vi.fn(), warning: vi.fn() }
  const wrapper = mount(Profile, {
    // the kit's empty-list renderer, which the root's configuration provider hands down in the app
    provide: { configProvider: { getPrefixCls: (suffix, custom) => custom || 'ant-' + suffix, renderEmpty: () => null } },
    mocks: { $t: (k) => k, $route: route, $router: router, $store: store, $message: message },
    computed: { navTheme: () => store.state.app.theme }
  })
  return { wrapper, router, message, store }
}

// mounting the whole page with the kit takes seconds on a busy machine
describe('Profile', { timeout: 30000 }, () => {
  let wrapper
  beforeEach(() => {
    Object.values(api).forEach((f) => f.mockReset())
    api.getProfile.mockResolvedValue(profileReply())
    api.getMyReferrals.mockResolvedValue({ code: 1, data: { list: [], total: 0, referral_code: '', referral_bonus: 0, register_bonus: 0 } })
    api.getMyCreditsLog.mockResolvedValue({ code: 1, data: { items: [], total: 0 } })
    api.getLoginLogs.mockResolvedValue({ code: 1, data: { items: [], total: 0 } })
    api.getNotificationSettings.mockResolvedValue({ code: 1, data: { default_channels: ['browser'], phone: '' } })
  })
  afterEach(() => { if (wrapper) wrapper.destroy(); wrapper = null })

  it.each([
    ['a past expiry, whatever is_vip says', { is_vip: true, vip_expires_at: '2020-01-01T00:00:00' }, false, 'profile.credits.vipExpired'],
    ['an expiry ahead', { is_vip: false, vip_expires_at: '2999-01-01T00:00:00' }, true, 'profile.credits.vipExpires'],
    ['no expiry and not VIP', { is_vip: false, vip_expires_at: null }, false, 'profile.credits.noVip']
  ])('VIP tag and line for %s', async (name, billing, tag, line) => {
    api.getProfile.mockResolvedValue(profileReply({ billing: { credits: 1, ...billing } }))
    ;({ wrapper } = mountProfile())
    await flush()
    expect(wrapper.find('.vip-tag').exists()).toBe(tag)
    expect(wrapper.find('.vip-line').text()).toContain(line)
  })

  it('follows the address tab without a history entry and loads each tab once it is shown', async () => {
    let router
    ;({ wrapper, router } = mountProfile({ tab: 'credits', from: 'menu' }))
    await flush()
    expect(wrapper.vm.activeTab).toBe('credits')
    expect(api.getMyCreditsLog).toHaveBeenCalledWith({ page: 1, page_size: 10 })
    expect(api.getMyReferrals).toHaveBeenCalledTimes(1)
    wrapper.vm.activeTab = 'loginLogs'
    await flush()
    expect(router.replace).toHaveBeenLastCalledWith({ path: '/profile', query: { tab: 'loginLogs', from: 'menu' } })
    expect(api.getLoginLogs).toHaveBeenCalledTimes(1)
    wrapper.vm.$route.query = { tab: 'exchange' }
    wrapper.vm.applyTabFromQuery('exchange')
    await flush()
    expect(wrapper.vm.activeTab).toBe('basic')
  })

  it('shows a credits-log amount of 0 as +0 in the rise colour', async () => {
    api.getMyCreditsLog.mockResolvedValue({ code: 1, data: { items: [
      { id: 1, created_at: '2026-01-01T00:00:00', action: 'admin_adjust', amount: 0, balance_after: 10, remark: '' },
      { id: 2, created_at: '2026-01-01T00:00:00', action: 'consume', amount: -5, balance_after: 5, remark: '' }
    ], total: 2 } })
    ;({ wrapper } = mountProfile({ tab: 'credits' }))
    await flush()
    expect(wrapper.find('.amount-positive').text()).toBe('+0')
    expect(wrapper.find('.amount-negative').text()).toBe('-5')
  })

  it('sends the time zone as an empty text when it is cleared, and re-reads the profile', async () => {
    let store
    ;({ wrapper, store } = mountProfile())
    await flush()
    api.updateProfile.mockResolvedValue({ code: 1, msg: 'ok' })
    wrapper.vm.profileForm.setFieldsValue({ nickname: 'New', timezone: undefined })
    wrapper.vm.handleSaveProfile()
    await flush()
    expect(api.updateProfile).toHaveBeenCalledWith({ nickname: 'New', timezone: '' })
    expect(api.getProfile).toHaveBeenCalledTimes(2)
    expect(store.dispatch).toHaveBeenCalledWith('FetchUserInfo')
  })
})
