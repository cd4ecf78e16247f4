// @vitest-environment node
import { describe, it, expect, beforeAll, afterAll } from 'vitest'
import { startTestService } from '../lib/testService.js'

describe('auth area: image captchas', () => {
  let svc
  // a GET, or a POST of `body`; resolves with the reply's JSON
  const call = async (p, body) => (await svc.call(p, body === undefined ? {} : { method: 'POST', body })).body
  beforeAll(async () => { svc = await startTestService() })
  afterAll(() => svc.service.close())

  it('issues an image per fetch whose answer, right once, lets the sign-in through', async () => {
    await call('/__dev__/reset', {})
    const a = (await call('/api/auth/captcha')).data
    const b = (await call('/api/auth/captcha')).data
    expect(a.captcha_enabled).toBe(true)
    expect(a.captcha_id).not.toBe(b.captcha_id)
    expect(a.captcha_image).toMatch(/^data:image\/svg\+xml;base64,/)
    const { answer } = await call(`/__dev__/auth/captcha/${a.captcha_id}`)
    expect(answer).toMatch(/^[A-Z0-9]{4}$/)

    const wrong = await call('/api/auth/login', { username: 'demo', password: 'pw-for-tests', captcha_id: b.captcha_id, captcha_code: 'XXXX' })
    expect(wrong).toMatchObject({ code: 0, data: { captcha_required: true, failed_attempts: 1 } })
    // used up, even by a wrong answer
    expect((await call(`/__dev__/auth/captcha/${b.captcha_id}`)).answer).toBe(null)

    const good = await call('/api/auth/login', { username: 'demo', password: 'pw-for-tests', captcha_id: a.captcha_id, captcha_code: answer.toLowerCase() })
    expect(good.code).toBe(1)
    // without captcha fields the sign-in works as before
    expect((await call('/api/auth/login', { username: 'demo', password: 'pw-for-tests' })).code).toBe(1)
  })

  it('send-code refuses a wrong captcha answer and sends with a right one', async () => {
    await call('/__dev__/reset', {})
    const c = (await call('/api/auth/captcha')).data
    const { answer } = await call(`/__dev__/auth/captcha/${c.captcha_id}`)
    const d = (await call('/api/auth/captcha')).data
    expect((await call('/api/auth/send-code', { email: 'x@example.com', type: 'login', turnstile_token: null, captcha_id: d.captcha_id, captcha_code: 'ZZZZ' })).code).toBe(0)
    expect((await call('/api/auth/send-code', { email: 'x@example.com', type: 'login', turnstile_token: null, captcha_id: c.captcha_id, captcha_code: answer })).code).toBe(1)
    const codes = (await call('/__dev__/auth/codes')).codes
    expect(codes['login:x@example.com']).toMatch(/^\d{6}$/)
  })

  it('a code sign-in of a new address whose name is taken gets a numbered user name', async () => {
    await call('/__dev__/reset', {})
    await call('/api/auth/send-code', { email: 'demo@example.com', type: 'login', turnstile_token: null })
    const code = (await call('/__dev__/auth/codes')).codes['login:demo@example.com']
    const reply = await call('/api/auth/login-code', { email: 'demo@example.com', code, turnstile_token: null, referral_code: '' })
    expect(reply.code).toBe(1)
    expect(reply.data.is_new_user).toBe(true)
    expect(reply.data.userinfo.username).toBe('demo2')
    // the demo user still signs in by its name
    expect((await call('/api/auth/login', { username: 'demo', password: 'pw-for-tests' })).data.userinfo.email).toBe('demo@orvanti.local')
  })
})
