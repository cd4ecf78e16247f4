import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { mount } from '@vue/test-utils'
import '@test/testKit'

const api = vi.hoisted(() => ({ getNotificationSettings: vi.fn(), updateNotificationSettings: vi.fn(), testNotificationSettings: vi.fn() }))
vi.mock('../usersApi', () => api)

const { default: NotificationsTab } = await import('./NotificationsTab.vue')

const flush = async (n = 8) => { for (let i = 0; i < n; i++) await new Promise((resolve) => setTimeout(resolve, 0)) }

describe('NotificationsTab', { timeout: 30000 }, () => {
  let wrapper
  let message
  async function open (settings) {
    api.getNotificationSettings.mockResolvedValue({ code: 1, data: settings })
    message = { success: vi.fn(), error: vi.fn(), warning: vi.fn() }
    wrapper = mount(NotificationsTab, {
      propsData: { active: true, accountEmail: 'demo@orvanti.local' },
      mocks: { $t: (k) => k, $message: message }
    })
    await flush()
    return wrapper.vm
  }
  beforeEach(() => { Object.values(api).forEach((f) => f.mockReset()) })
  afterEach(() => { wrapper.destroy() })

  it('loads a foreign-only record as "browser" with the account e-mail, and saves no foreign field', async () => {
    const vm = await open({ default_channels: ['telegram'], webhook_url: 'https://hook.example', phone: '' })
    expect(vm.notificationForm.getFieldsValue()).toEqual({ default_channels: ['browser'], email: 'demo@orvanti.local', phone: '' })
    api.updateNotificationSettings.mockResolvedValue({ code: 1, data: { default_channels: ['browser'] } })
    await vm.handleSaveNotifications()
    expect(api.updateNotificationSettings).toHaveBeenCalledWith({ default_channels: ['browser'], email: 'demo@orvanti.local', phone: '' })
    expect(message.success).toHaveBeenCalledWith('profile.notifications.saveSuccess')
  })

  it('saves the list "browser" when no box is ticked', async () => {
    const vm = await open({ default_channels: ['email'], email: 'n@x.cn' })
    vm.notificationForm.setFieldsValue({ default_channels: [] })
    api.updateNotificationSettings.mockResolvedValue({ code: 1, data: null })
    await vm.handleSaveNotifications()
    expect(api.updateNotificationSettings.mock.calls[0][0].default_channels).toEqual(['browser'])
  })

  it('warns about an empty e-mail before the phone and sends nothing', async () => {
    const vm = await open({ default_channels: ['email', 'phone'], email: '', phone: '' })
    vm.notificationForm.setFieldsValue({ email: '' })
    await vm.handleTestNotification()
    expect(message.warning).toHaveBeenCalledWith('profile.notifications.fillEmail')
    expect(message.warning).toHaveBeenCalledTimes(1)
    expect(api.updateNotificationSettings).not.toHaveBeenCalled()
  })

  it.each([
    ['every channel confirmed', { results: { browser: { ok: true }, email: { ok: true } } }, 'success', 'profile.notifications.testSent'],
    ['an e-mail failure', { results: { browser: { ok: true }, email: { ok: false, error: 'missing_SMTP_HOST' } } }, 'warning',
      'profile.notifications.testPartial — profile.notifications.errSmtpHost'],
    ['no results: nothing confirmed', {}, 'warning', 'profile.notifications.testPartial — browser；email']
  ])('saves, then tests, and reports %s', async (name, data, kind, text) => {
    const vm = await open({ default_channels: ['browser', 'email'], email: 'n@x.cn' })
    api.updateNotificationSettings.mockResolvedValue({ code: 1 })
    api.testNotificationSettings.mockResolvedValue({ code: 1, data })
    await vm.handleTestNotification()
    expect(api.updateNotificationSettings).toHaveBeenCalledBefore(api.testNotificationSettings)
    expect(message[kind]).toHaveBeenCalledWith(text, ...(kind === 'warning' ? [8] : []))
  })

  it('sends no test when the save is refused', async () => {
    const vm = await open({ default_channels: ['browser'] })
    api.updateNotificationSettings.mockResolvedValue({ code: 0, msg: 'nope' })
    await vm.handleTestNotification()
    expect(message.error).toHaveBeenCalledWith('nope')
    expect(api.testNotificationSettings).not.toHaveBeenCalled()
  })
})
