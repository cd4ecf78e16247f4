import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { mount } from '@vue/test-utils'
import '@test/testKit'

const core = vi.hoisted(() => ({
  getSecurityConfig: vi.fn(),
  getCaptcha: vi.fn(),
  sendVerificationCode: vi.fn(),
  loginWithCode: vi.fn(),
  register: vi.fn(),
  resetPassword: vi.fn(),
  stored: {},
  showInitialPasswordWarning: vi.fn()
}))

vi.mock('@/core/api/authApi', async (importOriginal) => ({
  ...(await importOriginal()),
  getSecurityConfig: core.getSecurityConfig,
  getCaptcha: core.getCaptcha,
  sendVerificationCode: core.sendVerificationCode,
  loginWithCode: core.loginWithCode,
  register: core.register,
  resetPassword: core.resetPassword
}))
// the login keys' expiry is the core's own
vi.mock('@/core/storage', async (importOriginal) => (await import('@test/memoryStorage')).memoryStorage(await importOriginal(), core))
vi.mock('@/core/store/modules/user', async (importOriginal) => ({ ...(await importOriginal()), timeFix: () => 'Good morning' }))
vi.mock('@/core/router/loginRedirect', () => ({ resolveLoginRedirect: () => '/ai-asset-analysis' }))
vi.mock('@/core/router/initialPassword', () => ({ showInitialPasswordWarning: core.showInitialPasswordWarning }))

const { default: Login } = await import('./Login.vue')

const flush = async () => {
  for (let i = 0; i < 5; i++) await new Promise((resolve) => setTimeout(resolve, 0))
}

function deferred () {
  let resolve
  let reject
  const promise = new Promise((res, rej) => { resolve = res; reject = rej })
  return { promise, resolve, reject }
}

function mountLogin ({ config = {}, query = {} } = {}) {
  core.getSecurityConfig.mockResolvedValue({ code: 1, data: config })
  const state = { roles: [] }
  const $store = {
    dispatch: vi.fn(),
    commit: vi.fn((name, value) => { if (name === 'SET_ROLES') state.roles = value }),
    getters: { get roles () { return state.roles } }
  }
  const $router = { push: vi.fn(() => Promise.resolve()) }
  const wrapper = mount(Login, {
    attachTo: document.body,
    mocks: {
      $t: (k) => k,
      $store,
      $router,
      $route: { path: '/user/login', query },
      $notification: { success: vi.fn() },
      $message: { success: vi.fn(), info: vi.fn(), error: vi.fn() }
    }
  })
  return { wrapper, $store, $router }
}

const REGISTRATION = { email: 'r@example.com', code: '1', username: 'reg_user', password: 'p', confirmPassword: 'p' }

async function mountOnRegister () {
  const m = mountLogin()
  await flush()
  m.wrapper.vm.activeTab = 'register'
  await m.wrapper.vm.$nextTick()
  return m
}

// The page's parts: the three forms and the two dialogs.
const PART_OF_FORM = {
  loginForm: 'passwordForm',
  codeLoginForm: 'codeForm',
  registerForm: 'registerForm',
  resetForm: 'resetDialog',
  resetPwdForm: 'resetDialog'
}
const part = (wrapper, name) => wrapper.vm.$refs[name]

function fill (wrapper, form, values) {
  part(wrapper, PART_OF_FORM[form])[form].setFieldsValue(values)
}

// Opens the reset dialog and passes its step 1 with the address and code.
async function mountOnResetStep2 (email, code) {
  const m = mountLogin()
  await flush()
  m.wrapper.vm.openResetModal()
  await flush()
  fill(m.wrapper, 'resetForm', { email, code })
  await part(m.wrapper, 'resetDialog').handleResetVerify()
  await flush()
  return m
}

describe('Login page', () => {
  let wrapper
  beforeEach(() => {
    Object.values(core).forEach((f) => typeof f === 'function' && f.mockReset && f.mockReset())
    core.stored = {}
    core.getCaptcha.mockResolvedValue({ code: 1, data: { captcha_enabled: true, captcha_id: 'c1', captcha_image: 'data:image/png;base64,AA' } })
  })
  afterEach(() => {
    if (wrapper) wrapper.destroy()
    vi.useRealTimers()
  })

  it('sends one password sign-in at a time when Enter is pressed again in the captcha field', async () => {
    const m = mountLogin()
    wrapper = m.wrapper
    await flush()
    wrapper.vm.showLoginCaptcha = true
    await wrapper.vm.$nextTick()
    fill(wrapper, 'loginForm', { username: 'alice', password: 'pw' })
    wrapper.vm.loginCaptchaCode = 'ABCD'
    const pending = deferred()
    m.$store.dispatch.mockReturnValue(pending.promise)

    const field = wrapper.find('[data-test="login-captcha-input"]')
    const input = field.element.tagName === 'INPUT' ? field : field.find('input')
    await input.trigger('keydown', { keyCode: 13, key: 'Enter' })
    await input.trigger('keydown', { keyCode: 13, key: 'Enter' })
    await flush()
    await input.trigger('keydown', { keyCode: 13, key: 'Enter' })
    await flush()
    expect(m.$store.dispatch).toHaveBeenCalledTimes(1)
    expect(m.$store.dispatch.mock.calls[0]).toEqual(['Login', {
      username: 'alice', password: 'pw', turnstile_token: null, captcha_id: '', captcha_code: 'ABCD'
    }])

    pending.resolve({ code: 1 })
    await flush()
    expect(m.$router.push).toHaveBeenCalledWith('/')
    expect(wrapper.vm.showLoginCaptcha).toBe(false)
    // once it is over, the next one may go
    fill(wrapper, 'loginForm', { username: 'alice', password: 'pw' })
    m.$store.dispatch.mockResolvedValue({ code: 1 })
    await part(wrapper, 'passwordForm').handleLogin()
    expect(m.$store.dispatch).toHaveBeenCalledTimes(2)
  })

  it('counts refusals: the server count wins with captcha_required, a plain refusal adds one', async () => {
    const m = mountLogin()
    wrapper = m.wrapper
    await flush()
    const refuse = (data) => Object.assign(new Error('Request failed'), { response: { status: 401, data: { code: 401, msg: 'Wrong password', data } } })

    m.$store.dispatch.mockRejectedValue(refuse({ captcha_required: true, failed_attempts: 3 }))
    fill(wrapper, 'loginForm', { username: 'alice', password: 'bad' })
    await part(wrapper, 'passwordForm').handleLogin()
    await flush()
    expect(wrapper.vm.loginFailCount).toBe(3)
    expect(wrapper.vm.showLoginCaptcha).toBe(true)
    expect(part(wrapper, 'passwordForm').loginError).toBe('Wrong password')
    expect(core.getCaptcha).toHaveBeenCalledTimes(1)
    expect(wrapper.vm.loginCaptchaImage).toBe('data:image/png;base64,AA')

    // a refusal without a body (envelope with another code) counts one
    m.$store.dispatch.mockRejectedValue(new Error('Nope'))
    fill(wrapper, 'loginForm', { username: 'alice', password: 'bad' })
    await part(wrapper, 'passwordForm').handleLogin()
    await flush()
    expect(wrapper.vm.loginFailCount).toBe(4)
    expect(part(wrapper, 'passwordForm').loginError).toBe('Nope')
    expect(core.getCaptcha).toHaveBeenCalledTimes(2)
  })

  it('sends nothing while the disclaimer is unticked and keeps the line until the next submit', async () => {
    const m = mountLogin()
    wrapper = m.wrapper
    await flush()
    fill(wrapper, 'loginForm', { username: 'alice', password: 'pw' })
    wrapper.vm.legalAgreed = false
    await part(wrapper, 'passwordForm').handleLogin()
    await part(wrapper, 'codeForm').handleCodeLogin()
    await part(wrapper, 'registerForm').handleRegister()
    await wrapper.vm.$nextTick()
    expect(wrapper.find('[data-test="legal-error"]').exists()).toBe(true)
    wrapper.vm.legalAgreed = true
    await wrapper.vm.$nextTick()
    expect(wrapper.find('[data-test="legal-error"]').exists()).toBe(true)
    expect(m.$store.dispatch).not.toHaveBeenCalled()
    expect(core.loginWithCode).not.toHaveBeenCalled()
    expect(core.register).not.toHaveBeenCalled()
  })

  it('code sign-in stores the three keys with a 7-day expiry and goes to "/" after 200 ms', async () => {
    const m = mountLogin({ query: { ref: 'ABC' } })
    wrapper = m.wrapper
    await flush()
    expect(wrapper.vm.activeTab).toBe('register')
    wrapper.vm.activeTab = 'login'
    wrapper.vm.loginMethod = 'code'
    fill(wrapper, 'codeLoginForm', { email: 'new@example.com', code: '123456' })
    core.loginWithCode.mockResolvedValue({
      code: 1,
      data: { token: 'tok', is_new_user: true, userinfo: { username: 'neo', role: 'user' } }
    })
    const before = Date.now()
    // the 200 ms pause on a clock of the test's own: a busy machine cannot stretch the flush past it
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] })
    try {
      const done = part(wrapper, 'codeForm').handleCodeLogin()
      await vi.advanceTimersByTimeAsync(199)
      expect(m.$router.push).not.toHaveBeenCalled()
      await vi.advanceTimersByTimeAsync(1)
      await done
    } finally {
      vi.useRealTimers()
    }
    expect(core.loginWithCode).toHaveBeenCalledWith({
      email: 'new@example.com', code: '123456', turnstile_token: null, referral_code: 'ABC'
    })
    const week = 604800000
    expect(core.stored['Access-Token'].value).toBe('tok')
    expect(core.stored['User-Info'].value).toEqual({ username: 'neo', role: 'user', is_demo: false })
    expect(core.stored['User-Roles'].value).toEqual([{ id: 'user', permissionList: [] }])
    expect(core.stored['Access-Token'].expiry).toBeGreaterThanOrEqual(before + week)
    expect(m.$store.commit).toHaveBeenCalledWith('SET_NAME', { name: 'neo', welcome: 'Good morning' })
    expect(m.$router.push).toHaveBeenCalledWith('/')
    expect(wrapper.vm.$notification.success).toHaveBeenCalledWith({
      message: 'user.login.welcomeNew', description: 'user.login.accountCreated'
    })
  })

  it('a query change that drops the referral code empties it and keeps the tab', async () => {
    const m = mountLogin({ query: { ref: 'ABC' } })
    wrapper = m.wrapper
    await flush()
    expect(wrapper.vm.referralCode).toBe('ABC')
    expect(wrapper.vm.activeTab).toBe('register')
    wrapper.vm.$route.query = {}
    wrapper.vm.extractReferralCode()
    expect(wrapper.vm.referralCode).toBe('')
    expect(wrapper.vm.activeTab).toBe('register')
  })

  it('five refused registrations switch the sign-in captcha on; the next one sends the row\'s fields', async () => {
    const m = await mountOnRegister()
    wrapper = m.wrapper
    core.register.mockResolvedValue({ code: 0, msg: 'Code wrong', data: null })
    for (let i = 0; i < 5; i++) {
      fill(wrapper, 'registerForm', REGISTRATION)
      await part(wrapper, 'registerForm').handleRegister()
    }
    expect(wrapper.vm.loginFailCount).toBe(5)
    expect(wrapper.vm.showLoginCaptcha).toBe(true)
    // only the password road fetches an image: the row waits with its spinner
    expect(core.getCaptcha).not.toHaveBeenCalled()
    expect(part(wrapper, 'registerForm').registerError).toBe('Code wrong')
    fill(wrapper, 'registerForm', REGISTRATION)
    await part(wrapper, 'registerForm').handleRegister()
    expect(core.register).toHaveBeenLastCalledWith(expect.objectContaining({ captcha_id: '', captcha_code: '' }))
    // a failure without a reply is not counted
    core.register.mockRejectedValue(new Error('Network Error'))
    fill(wrapper, 'registerForm', REGISTRATION)
    await part(wrapper, 'registerForm').handleRegister()
    expect(wrapper.vm.loginFailCount).toBe(6)
    expect(part(wrapper, 'registerForm').registerError).toBe('Registration failed')
  })

  it.each([
    ['registration', 'registerForm', 'password'],
    ['reset', 'resetPwdForm', 'new_password']
  ])('%s: a typed confirmation must equal the password, an empty one is left to its required rule', async (_name, form, field) => {
    const m = await mountOnResetStep2('a@example.com', '1')
    wrapper = m.wrapper
    fill(wrapper, form, { [field]: 'secret' })
    const fields = part(wrapper, PART_OF_FORM[form]).$refs.passwordFields
    const check = (value) => new Promise((resolve) => fields.checkConfirmation(null, value, resolve))
    expect(await check('other')).toBe('user.register.passwordMismatch')
    expect(await check('secret')).toBe(undefined)
    expect(await check('')).toBe(undefined)
  })

  it('a registration accepted without a token leaves the user signed out on the Login tab', async () => {
    const m = await mountOnRegister()
    wrapper = m.wrapper
    fill(wrapper, 'registerForm', REGISTRATION)
    core.register.mockResolvedValue({ code: 1, data: {} })
    await part(wrapper, 'registerForm').handleRegister()
    expect(core.register).toHaveBeenCalledWith({
      email: 'r@example.com', code: '1', username: 'reg_user', password: 'p', turnstile_token: null, referral_code: ''
    })
    expect(wrapper.vm.activeTab).toBe('login')
    expect(wrapper.vm.$message.info).toHaveBeenCalledWith('user.register.pleaseLogin')
    expect(core.stored).toEqual({})
    expect(m.$router.push).not.toHaveBeenCalled()
  })

  it('the send button counts down from 60 s after a sent code, each form on its own', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] })
    const m = mountLogin()
    wrapper = m.wrapper
    await flush()
    wrapper.vm.loginMethod = 'code'
    fill(wrapper, 'codeLoginForm', { email: 'a@example.com' })
    core.sendVerificationCode.mockResolvedValue({ code: 1 })
    await part(wrapper, 'codeForm').handleCodeLoginSendCode()
    await flush()
    expect(core.sendVerificationCode).toHaveBeenCalledWith({ email: 'a@example.com', type: 'login', turnstile_token: null })
    const button = () => wrapper.find('[data-test="code-login-send"]')
    expect(button().text()).toBe('60s')
    expect(button().attributes('disabled')).toBe('disabled')
    vi.advanceTimersByTime(59000)
    await wrapper.vm.$nextTick()
    expect(button().text()).toBe('1s')
    expect(part(wrapper, 'registerForm').sender.state.countdown).toBe(0)
    vi.advanceTimersByTime(1000)
    await wrapper.vm.$nextTick()
    expect(button().text()).toBe('user.login.sendCode')
    expect(part(wrapper, 'codeForm').sender.running).toBe(false)
  })

  it('asks for the image captcha first when the server enables it, and keeps the dialog on a refusal', async () => {
    const m = mountLogin({ config: { captcha_enabled: true } })
    wrapper = m.wrapper
    await flush()
    fill(wrapper, 'codeLoginForm', { email: 'a@example.com' })
    await part(wrapper, 'codeForm').handleCodeLoginSendCode()
    await flush()
    expect(core.sendVerificationCode).not.toHaveBeenCalled()
    expect(part(wrapper, 'captchaDialog').captchaModalVisible).toBe(true)
    expect(part(wrapper, 'captchaDialog').captchaModalId).toBe('c1')

    await part(wrapper, 'captchaDialog').handleCaptchaConfirm()
    expect(core.sendVerificationCode).not.toHaveBeenCalled()

    part(wrapper, 'captchaDialog').captchaModalCode = 'WXYZ'
    core.sendVerificationCode.mockResolvedValue({ code: 0, msg: 'Wrong captcha' })
    core.getCaptcha.mockResolvedValue({ code: 1, data: { captcha_enabled: true, captcha_id: 'c2', captcha_image: 'img2' } })
    await part(wrapper, 'captchaDialog').handleCaptchaConfirm()
    expect(core.sendVerificationCode).toHaveBeenCalledWith({
      email: 'a@example.com', type: 'login', turnstile_token: null, captcha_id: 'c1', captcha_code: 'WXYZ'
    })
    expect(part(wrapper, 'captchaDialog').captchaModalVisible).toBe(true)
    expect(part(wrapper, 'captchaDialog').captchaModalError).toBe('Wrong captcha')
    expect(part(wrapper, 'captchaDialog').captchaModalId).toBe('c2')
    expect(part(wrapper, 'captchaDialog').captchaModalCode).toBe('')
  })

  it('tells the user the sign-in is misconfigured when the challenge is on without a site key', async () => {
    const m = mountLogin({ config: { turnstile_enabled: true, turnstile_site_key: '' } })
    wrapper = m.wrapper
    await flush()
    expect(wrapper.find('[data-test="password-submit"]').attributes('disabled')).toBe('disabled')
    expect(wrapper.find('[data-test="password-form"] .turnstile-misconfigured').exists()).toBe(true)
    // no token can ever arrive: every form's first button stays disabled
    wrapper.vm.openResetModal()
    await flush()
    for (const button of ['code-submit', 'register-submit', 'reset-next']) {
      expect(wrapper.find(`[data-test="${button}"]`).attributes('disabled'), button).toBe('disabled')
    }
  })

  it('reset: going back from step 2 shows step 1 with the address and code kept', async () => {
    const m = await mountOnResetStep2('a@example.com', '222222')
    wrapper = m.wrapper
    part(wrapper, 'resetDialog').resetBackToStep1()
    await flush()
    expect(part(wrapper, 'resetDialog').resetForm.getFieldsValue(['email', 'code'])).toEqual({ email: 'a@example.com', code: '222222' })
  })

  it('reset: a refusal naming the code goes back to step 1, others stay on step 2', async () => {
    const m = await mountOnResetStep2('a@example.com', '111111')
    wrapper = m.wrapper
    expect(part(wrapper, 'resetDialog').resetStep).toBe(2)
    fill(wrapper, 'resetPwdForm', { new_password: 'n1', confirm_password: 'n1' })
    core.resetPassword.mockResolvedValue({ code: 0, msg: '验证码错误' })
    await part(wrapper, 'resetDialog').handleResetPassword()
    expect(part(wrapper, 'resetDialog').resetStep).toBe(2)
    core.resetPassword.mockResolvedValue({ code: 0, msg: 'Invalid code' })
    await part(wrapper, 'resetDialog').handleResetPassword()
    expect(part(wrapper, 'resetDialog').resetStep).toBe(1)
    expect(part(wrapper, 'resetDialog').resetError).toBe('Invalid code')
    expect(core.resetPassword).toHaveBeenLastCalledWith({
      email: 'a@example.com', code: '111111', new_password: 'n1', turnstile_token: null
    })
  })
})
