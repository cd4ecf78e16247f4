// The sign-in frame and page drawn from replies whose every number and text field holds an odd
// value: the brand texts, the captcha images and every refusal of the password, code,
// registration and reset roads show no raw value, and nothing throws.
import { describe, it, expect } from 'vitest'
import { oddReplySet, serveReplies, sweepStore, mountAsClient, pageSteps, sweepFrame, pageConsole } from '@test/replySweep'
import UserLayout from '@/layouts/UserLayout.vue'
import Login from './Login.vue'

const ok = (data) => ({ code: 1, msg: 'success', data })
const A = '/api/auth'
// a one-pixel image as the service sends a captcha
const IMAGE = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII='

const SAMPLE = {
  brand: ok({
    app_name: 'Orvanti AI',
    copyright: '© 2026 Orvanti AI',
    icp_filing_number: '沪ICP备2026000001号',
    logos: { light: '/logo.png' },
    legal: { privacy_policy_url: '', privacy_policy_text: '隐私政策全文' }
  }),
  security: ok({ turnstile_enabled: false, turnstile_site_key: '', captcha_enabled: true, captcha_required: false, registration_enabled: true, notice: '维护中' }),
  captcha: ok({ captcha_enabled: true, captcha_id: 'c-1', captcha_image: IMAGE }),
  // the password refusal that asks for the sign-in captcha
  loginRefusal: { code: 0, msg: '用户名或密码错误', data: { captcha_required: true, failed_attempts: 5 } },
  refusal: { code: 0, msg: '验证码错误', data: { reason: 'code' } }
}

function routesOf (r) {
  return [
    ['get', '/api/settings/brand-config', r.brand],
    ['get', A + '/security-config', r.security],
    ['get', A + '/captcha', r.captcha],
    ['post', A + '/login', r.loginRefusal],
    ['post', A + '/send-code', r.refusal],
    ['post', A + '/login-code', r.refusal],
    ['post', A + '/register', r.refusal],
    ['post', A + '/reset-password', r.refusal]
  ]
}

let served
sweepFrame()

async function walkSignIn (replies) {
  served = serveReplies(routesOf(replies))
  const store = sweepStore()
  const wrapper = mountAsClient(UserLayout, { store, stubs: { RouterView: Login } })
  const page = wrapper.findComponent(Login).vm
  const part = (name) => page.$refs[name]
  const { reached, found, look } = pageSteps(wrapper)
  await store.dispatch('LoadBrandConfig', { force: true })
  await look('opened')
  document.querySelector('.privacy-toggle') && document.querySelector('.privacy-toggle').click()
  await look('privacy')

  part('passwordForm').loginForm.setFieldsValue({ username: 'demo', password: 'wrong-password' })
  await part('passwordForm').handleLogin()
  await look('password refused')

  page.loginMethod = 'code'
  part('codeForm').codeLoginForm.setFieldsValue({ email: 'demo@orvanti.local', code: '123456' })
  await part('codeForm').handleCodeLoginSendCode()
  await look('captcha dialog')
  part('captchaDialog').captchaModalCode = 'ab12'
  await part('captchaDialog').handleCaptchaConfirm()
  await look('code send refused')
  part('captchaDialog').closeCaptchaModal()
  await part('codeForm').handleCodeLogin()
  await look('code sign-in refused')

  page.activeTab = 'register'
  await look('register tab')
  part('registerForm').registerForm.setFieldsValue({ email: 'new@orvanti.local', code: '123456', username: 'newuser', password: 'Secret-123', confirmPassword: 'Secret-123' })
  await part('registerForm').handleRegister()
  await look('registration refused')

  page.openResetModal()
  await look('reset dialog')
  part('resetDialog').resetForm.setFieldsValue({ email: 'demo@orvanti.local', code: '123456' })
  await part('resetDialog').handleResetVerify()
  await look('reset step 2')
  part('resetDialog').resetPwdForm.setFieldsValue({ new_password: 'Secret-123', confirm_password: 'Secret-123' })
  await part('resetDialog').handleResetPassword()
  await look('reset refused')
  return { reached, found }
}

describe('sign-in with odd replies', () => {
  it.each(oddReplySet(SAMPLE, { keep: ['code', 'captcha_image'] }))('%s in every field of every reply: the page shows no raw value', async (_, replies) => {
    const { reached, found } = await walkSignIn(replies)
    expect(served.unmatched).toEqual([])
    expect(reached).toEqual(expect.arrayContaining(['password refused', 'captcha dialog', 'code send refused', 'registration refused', 'reset refused']))
    expect({ found, errors: pageConsole.errors, warnings: pageConsole.warnings }).toEqual({ found: [], errors: [], warnings: [] })
  })

  it.each(oddReplySet(SAMPLE))('%s in every field, the envelope\'s too: no refusal shows a raw value', async (_, replies) => {
    const { found } = await walkSignIn(replies)
    expect({ found, errors: pageConsole.errors, warnings: pageConsole.warnings }).toEqual({ found: [], errors: [], warnings: [] })
  })
})
