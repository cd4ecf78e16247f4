import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'

const api = vi.hoisted(() => ({ sendVerificationCode: vi.fn() }))
vi.mock('@/core/api/authApi', () => ({ sendVerificationCode: api.sendVerificationCode }))

const { requestCode, createCodeSender } = await import('./codeSender')

const form = (email) => ({
  validateFields: (fields, options, done) => done(email ? null : { email: {} }, { email })
})

describe('requestCode', () => {
  it.each([
    ['sent', () => api.sendVerificationCode.mockResolvedValue({ code: 1 }), null],
    ['refused with a message', () => api.sendVerificationCode.mockResolvedValue({ code: 0, msg: 'Too often' }), 'Too often'],
    ['refused without one', () => api.sendVerificationCode.mockResolvedValue({ code: 0 }), 'Failed to send code'],
    ['rejected with a body', () => api.sendVerificationCode.mockRejectedValue({ response: { data: { msg: 'Bad address' } } }), 'Bad address'],
    ['rejected without one', () => api.sendVerificationCode.mockRejectedValue(new Error('Network Error')), 'Failed to send code']
  ])('%s', async (_name, arrange, expected) => {
    arrange()
    expect(await requestCode({ email: 'a@example.com', type: 'login' })).toBe(expected)
  })
})

describe('createCodeSender', () => {
  beforeEach(() => api.sendVerificationCode.mockReset())
  afterEach(() => vi.useRealTimers())

  it('a direct send carries no captcha fields, tells the user and starts the countdown', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] })
    const onSent = vi.fn()
    const sender = createCodeSender('register', onSent)
    api.sendVerificationCode.mockResolvedValue({ code: 1 })
    const sent = sender.send({ form: form('a@example.com'), token: () => 'tok', captchaEnabled: false, openCaptcha: vi.fn() })
    await Promise.resolve()
    await Promise.resolve()
    expect(sender.state.sending).toBe(true)
    expect(await sent).toBe(null)
    expect(api.sendVerificationCode).toHaveBeenCalledWith({ email: 'a@example.com', type: 'register', turnstile_token: 'tok' })
    expect(onSent).toHaveBeenCalledTimes(1)
    expect(sender.state).toEqual({ sending: false, countdown: 60 })
    vi.advanceTimersByTime(2000)
    expect(sender.state.countdown).toBe(58)
    sender.clear()
    expect(sender.state.countdown).toBe(0)
    expect(sender.running).toBe(false)
  })

  it('a refused send leaves the button free at once; an invalid address sends nothing', async () => {
    const onSent = vi.fn()
    const sender = createCodeSender('login', onSent)
    api.sendVerificationCode.mockResolvedValue({ code: 0, msg: 'Nope' })
    expect(await sender.send({ form: form('a@example.com'), token: () => null, captchaEnabled: false })).toBe('Nope')
    expect(sender.state).toEqual({ sending: false, countdown: 0 })
    expect(await sender.send({ form: form(''), token: () => null, captchaEnabled: false })).toBe(null)
    expect(api.sendVerificationCode).toHaveBeenCalledTimes(1)
    expect(onSent).not.toHaveBeenCalled()
  })

  it('with the captcha on, the dialog sends, with its answer and the token of that moment', async () => {
    const sender = createCodeSender('reset_password', vi.fn())
    const openCaptcha = vi.fn()
    let token = null
    expect(await sender.send({ form: form('a@example.com'), token: () => token, captchaEnabled: true, openCaptcha })).toBe(null)
    expect(api.sendVerificationCode).not.toHaveBeenCalled()
    const send = openCaptcha.mock.calls[0][0]
    token = 'late-token'
    api.sendVerificationCode.mockResolvedValue({ code: 0, msg: 'Wrong captcha' })
    expect(await send({ captcha_id: 'c1', captcha_code: 'WXYZ' })).toBe('Wrong captcha')
    expect(api.sendVerificationCode).toHaveBeenCalledWith({
      email: 'a@example.com', type: 'reset_password', turnstile_token: 'late-token', captcha_id: 'c1', captcha_code: 'WXYZ'
    })
    expect(sender.state.countdown).toBe(0)
    sender.stop()
  })
})
