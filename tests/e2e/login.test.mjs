// The sign-in page in the browser build against dev-service: password and code sign-in, the
// captcha after refusals, the disclaimer, referral codes, the password reset, the back-to-home
// link and the bot challenge. The challenge's script host is answered by a local stand-in.
import { describe, it, before, beforeEach } from 'node:test'
import assert from 'node:assert/strict'
import { mkdir } from 'node:fs/promises'
import path from 'node:path'
import { useBrowserSuite, waitFor, sleep, ROOT, DEMO_PASSWORD } from './lib/harness.mjs'
import { auditRegion } from './lib/darkSweep.mjs'
import { clickSettled, settled } from './lib/pointer.mjs'

const CHALLENGE_SCRIPT = 'https://challenges.cloudflare.com/turnstile/v0/api.js*'
const SHOTS = path.join(ROOT, '.tmp/e2e-shots')

// Stand-in of the challenge service: draws a small widget and issues a token at once.
const STAND_IN = `
(function () {
  var seq = 0
  var widgets = {}
  function issue (id) {
    setTimeout(function () {
      // a widget removed meanwhile reports nothing, as the service's own
      var w = widgets[id]
      if (!w) return
      w.count++
      w.el.querySelector('.stand-in-state').textContent = 'verified'
      w.opts.callback('stand-in-token-' + id + '-' + w.count)
    }, 30)
  }
  window.turnstile = {
    render: function (el, opts) {
      var id = 'w' + (++seq)
      el.innerHTML = '<div class="stand-in-widget" data-sitekey="' + opts.sitekey + '" style="width:300px;height:65px;border:1px solid #ccc;display:flex;align-items:center;justify-content:center;font:14px sans-serif">challenge: <span class="stand-in-state">pending</span></div>'
      widgets[id] = { el: el, opts: opts, count: 0 }
      issue(id)
      return id
    },
    reset: function (id) { issue(id) },
    remove: function (id) { var w = widgets[id]; if (w) { w.el.innerHTML = ''; delete widgets[id] } }
  }
})()
`

// one browser for the whole suite; each test opens the page afresh with cleared storage
const { dev, web, browser } = useBrowserSuite({ browser: { viewport: { width: 1280, height: 900 } } })
let page
let challengeScriptLoads = 0

async function control (p) {
  const res = await fetch(dev.origin + p, { signal: AbortSignal.timeout(5000) })
  return res.json()
}

// The next security-config reply carries these settings.
function nextSecurityConfig (data) {
  return dev.control.nextReply({ path: '/api/auth/security-config', body: { code: 1, msg: 'success', data } })
}

async function openLogin (hash = '#/user/login', stored = []) {
  // a fresh document of the page's origin without the client, to forget the last test's login
  await page.goto(`${web.origin}/favicon.png`)
  await page.evaluate((entries) => {
    localStorage.clear()
    sessionStorage.clear()
    for (const [k, v] of entries) localStorage.setItem(k, JSON.stringify(v))
  }, stored)
  const configRead = page.waitForResponse((r) => new URL(r.url()).pathname === '/api/auth/security-config', { timeout: 30000 })
  await page.goto(`${web.origin}/${hash}`)
  await page.waitForSelector('[data-test="password-form"]', { state: 'attached' })
  // the security configuration has arrived when its request is recorded and its reply has
  // reached the page whole (the page takes it in as the reply ends)
  await waitFor(async () => (await dev.control.requests({ path: '/api/auth/security-config' })).length > 0, { message: 'security config request' })
  await (await configRead).finished()
}

async function fillPassword (username, password) {
  await page.fill('#loginForm_username', username)
  await page.fill('#loginForm_password', password)
}

// Signs in with a wrong password `times` times in a row, each refusal awaited; `after` gets
// the number of each refusal.
async function refusePasswords (times, after = async () => {}) {
  for (let i = 1; i <= times; i++) {
    await fillPassword('demo', 'wrong-' + i)
    await page.click('[data-test="password-submit"]')
    await waitFor(async () => (await dev.control.requests({ path: '/api/auth/login', method: 'POST' })).length === i, { message: `refusal ${i}` })
    await page.waitForSelector('[data-test="password-submit"]:not([disabled])')
    await after(i)
  }
}

async function storedValue (key) {
  return page.evaluate((k) => {
    const raw = localStorage.getItem(k)
    return raw === null ? null : JSON.parse(raw)
  }, key)
}

async function shot (name) {
  await mkdir(SHOTS, { recursive: true })
  await page.screenshot({ path: path.join(SHOTS, name + '.png'), fullPage: true })
}

describe('sign-in page', { timeout: 180000 }, () => {
  before(async () => {
    page = browser.page
    await browser.context.route(CHALLENGE_SCRIPT, (route) => {
      challengeScriptLoads++
      return route.fulfill({ status: 200, contentType: 'text/javascript', body: STAND_IN })
    })
  })
  beforeEach(() => {
    challengeScriptLoads = 0
  })

  it('password sign-in lands on the start page with the three login keys stored', async () => {
    await openLogin('#/user/login?redirect=%2Fdaily-funds')
    await shot('login-page')
    await fillPassword('demo', DEMO_PASSWORD)
    await page.click('[data-test="password-submit"]')
    await page.waitForURL(/#\/ai-asset-analysis/, { timeout: 15000 })
    const token = await storedValue('Access-Token')
    assert.equal(typeof token, 'string')
    assert.ok(token.length > 10)
    assert.equal((await storedValue('User-Info')).username, 'demo')
    assert.ok(Array.isArray(await storedValue('User-Roles')))
    const [login] = await dev.control.requests({ path: '/api/auth/login' }).then((l) => l.filter((r) => r.method === 'POST'))
    assert.deepEqual(login.body, { username: 'demo', password: DEMO_PASSWORD, turnstile_token: null })
    // no challenge configured: no script requested
    assert.equal(challengeScriptLoads, 0)
  })

  it('five refusals show the captcha row and fetch an image; the captcha answer is sent', async () => {
    await openLogin()
    await refusePasswords(5, async (i) => {
      const rowShown = await page.isVisible('[data-test="login-captcha"]')
      assert.equal(rowShown, i >= 5, `captcha row after ${i} refusals`)
    })
    await page.waitForSelector('[data-test="login-captcha-image"] img')
    const captchaGets = await dev.control.requests({ path: '/api/auth/captcha', method: 'GET' })
    assert.equal(captchaGets.length, 1)
    await shot('login-captcha-row')

    // the row's answer goes with the next sign-in, which the service accepts
    const src = await page.getAttribute('[data-test="login-captcha-image"] img', 'src')
    assert.match(src, /^data:image\/svg\+xml;base64,/)
    // ids are issued in order after a reset: the page shows the first
    const { answer } = await control('/__dev__/auth/captcha/captcha-1')
    assert.ok(answer)
    await fillPassword('demo', DEMO_PASSWORD)
    await page.fill('[data-test="login-captcha-input"]', answer)
    await page.click('[data-test="password-submit"]')
    await page.waitForURL(/#\/ai-asset-analysis/, { timeout: 15000 })
    const logins = await dev.control.requests({ path: '/api/auth/login', method: 'POST' })
    assert.equal(logins.at(-1).body.captcha_id, 'captcha-1')
    assert.equal(logins.at(-1).body.captcha_code, answer)
  })

  it('a refusal sent as HTTP 401 with captcha_required shows the row at once and keeps the page', async () => {
    await openLogin('#/user/login?redirect=%2Fdaily-funds')
    await dev.control.nextReply({
      path: '/api/auth/login',
      method: 'POST',
      status: 401,
      body: { code: 401, msg: 'Too many attempts', data: { captcha_required: true, failed_attempts: 3 } }
    })
    await fillPassword('demo', 'wrong')
    await page.click('[data-test="password-submit"]')
    await page.waitForSelector('[data-test="login-captcha-image"] img')
    assert.match(await page.textContent('[data-test="password-form"] .ant-alert-error'), /Too many attempts/)
    // the request layer's session-expiry road stays out of it: no notice, no redirect, no new hash
    assert.equal(await page.locator('.ant-notification-notice').count(), 0)
    assert.match(new URL(page.url()).hash, /^#\/user\/login\?redirect=%2Fdaily-funds$/)
    assert.equal((await dev.control.requests({ path: '/api/auth/captcha', method: 'GET' })).length, 1)
  })

  it('keeps its light look under a stored dark theme, the dialogs too', async () => {
    await openLogin('#/user/login', [['nav_theme', 'realdark']])
    assert.ok(await page.evaluate(() => document.body.classList.contains('dark')))
    const look = (sel) => page.$eval(sel, (el) => {
      const s = getComputedStyle(el)
      return { bg: s.backgroundColor, color: s.color, border: s.borderBottomColor }
    })
    assert.equal((await look('#loginForm_username')).bg, 'rgb(255, 255, 255)')
    assert.equal((await look('.login-tabs .ant-tabs-bar')).border, 'rgb(232, 232, 232)')
    await page.click('[data-test="method-code"]')
    assert.equal((await look('[data-test="code-login-send"]')).bg, 'rgb(255, 255, 255)')
    await page.click('[data-test="method-password"]')
    await page.click('[data-test="forgot-password"]')
    await page.waitForSelector('[data-test="reset-step-1"]')
    assert.equal((await look('.login-light .ant-modal-content')).bg, 'rgb(255, 255, 255)')
    assert.equal((await look('#resetForm_email')).bg, 'rgb(255, 255, 255)')
    // the dialog's opening ended before the picture
    await settled(page.locator('[data-test="reset-step-1"]'), { onTop: false })
    await shot('login-dark-theme-reset')
  })

  it('reads at 4.5 : 1 or more in its light look, but for the blue and the filing line\'s grey the design gives', async () => {
    await openLogin()
    // the intro over the frame's ground, the card's links, the disclaimer and the footer
    const given = ['.ant-tabs-tab-active', '.method-link.active', '[data-test="forgot-password"]', '.legal-toggle', '.privacy-link', '.filing-line']
    const items = await page.evaluate(auditRegion, { root: '#userLayout', skip: ['.stand-in-widget'], lowContrast: given })
    assert.ok(items.some((i) => i.text && i.what.includes('login-intro')), 'the intro is read')
    const faint = items.filter((i) => i.text && !i.tinted && !i.allowed && i.ratio < 4.5)
    assert.deepEqual(faint.map((i) => `${i.what} "${i.text}" ${i.color} on ${i.background} (${i.ratio}:1)`), [])
  })

  it('Enter in the captcha field while a sign-in is under way sends no second one', async () => {
    await openLogin()
    await refusePasswords(5)
    await page.waitForSelector('[data-test="login-captcha"]')
    await dev.control.nextReply({ path: '/api/auth/login', method: 'POST', delay_ms: 1500 })
    await fillPassword('demo', 'still-wrong')
    await page.fill('[data-test="login-captcha-input"]', 'AB12')
    await page.press('[data-test="login-captcha-input"]', 'Enter')
    await sleep(100)
    await page.press('[data-test="login-captcha-input"]', 'Enter')
    await page.press('[data-test="login-captcha-input"]', 'Enter')
    await sleep(2000)
    const logins = await dev.control.requests({ path: '/api/auth/login', method: 'POST' })
    assert.equal(logins.length, 6)
  })

  it('an unticked disclaimer sends nothing and shows its line', async () => {
    await openLogin()
    await fillPassword('demo', DEMO_PASSWORD)
    await page.click('.legal .ant-checkbox-wrapper')
    await page.click('[data-test="password-submit"]')
    await page.waitForSelector('[data-test="legal-error"]')
    await sleep(300)
    assert.equal((await dev.control.requests({ path: '/api/auth/login' })).length, 0)
    assert.ok(page.url().includes('/user/login'))
  })

  it('code sign-in with the e-mailed code works, and the send button counts down', async () => {
    await openLogin()
    await page.click('[data-test="method-code"]')
    await page.fill('#codeLoginForm_email', 'newcomer@example.com')
    await page.click('[data-test="code-login-send"]')
    await waitFor(async () => /^\d+s$/.test((await page.textContent('[data-test="code-login-send"]')).trim()), { message: 'countdown' })
    const seconds = async () => Number((await page.textContent('[data-test="code-login-send"]')).trim().replace('s', ''))
    const first = await seconds()
    const firstSeen = Date.now()
    assert.ok(first >= 59 && first <= 60, `countdown starts at 60, saw ${first}`)
    assert.ok(await page.isDisabled('[data-test="code-login-send"]'))
    // two steps down, each a second of the page's: looked at as they come, however busy the page
    const later = await waitFor(async () => { const s = await seconds(); return s <= first - 2 && s }, { timeout: 15000, interval: 100, message: 'two steps of the countdown' })
    assert.ok(later <= first - 2 && later >= first - 3, `counting down: ${first} -> ${later}`)
    // two steps span at least one whole second (less the time the first look took to come back)
    assert.ok(Date.now() - firstSeen >= 900, `two steps take a second or more (${Date.now() - firstSeen} ms)`)
    const [send] = await dev.control.requests({ path: '/api/auth/send-code', method: 'POST' })
    assert.deepEqual(send.body, { email: 'newcomer@example.com', type: 'login', turnstile_token: null })

    const { codes } = await control('/__dev__/auth/codes')
    const code = codes['login:newcomer@example.com']
    assert.match(code, /^\d{6}$/)
    await page.fill('#codeLoginForm_code', code)
    await page.click('[data-test="code-submit"]')
    await page.waitForURL(/#\/ai-asset-analysis/, { timeout: 15000 })
    assert.equal((await storedValue('User-Info')).email, 'newcomer@example.com')
    assert.equal(typeof await storedValue('Access-Token'), 'string')
    assert.ok(Array.isArray(await storedValue('User-Roles')))
  })

  it('with the image captcha on, a code is sent only from the captcha dialog, with its answer', async () => {
    await nextSecurityConfig({ turnstile_enabled: false, turnstile_site_key: '', captcha_enabled: true, registration_enabled: true })
    await openLogin()
    await page.click('[data-test="method-code"]')
    await page.fill('#codeLoginForm_email', 'dialog@example.com')
    await page.click('[data-test="code-login-send"]')
    await page.waitForSelector('[data-test="captcha-modal-image"] img')
    assert.equal((await dev.control.requests({ path: '/api/auth/send-code' })).length, 0)
    assert.ok(await page.isDisabled('[data-test="captcha-modal-confirm"]'))

    // a wrong answer keeps the dialog open with a new image and an empty field
    await page.fill('[data-test="captcha-modal-input"]', 'QQQQ')
    await clickSettled(page.locator('[data-test="captcha-modal-confirm"]'))
    await waitFor(async () => (await control('/__dev__/auth/captcha/captcha-2')).answer, { message: 'second captcha' })
    await waitFor(async () => (await page.inputValue('[data-test="captcha-modal-input"]')) === '', { message: 'answer emptied' })
    assert.ok(await page.isVisible('[data-test="captcha-modal"] .ant-alert-error'))
    await shot('captcha-dialog')

    const { answer } = await control('/__dev__/auth/captcha/captcha-2')
    await page.fill('[data-test="captcha-modal-input"]', answer)
    await page.press('[data-test="captcha-modal-input"]', 'Enter')
    await page.waitForSelector('[data-test="captcha-modal"]', { state: 'hidden' })
    await waitFor(async () => /^\d+s$/.test((await page.textContent('[data-test="code-login-send"]')).trim()), { message: 'countdown' })
    const sends = await dev.control.requests({ path: '/api/auth/send-code', method: 'POST' })
    assert.equal(sends.length, 2)
    assert.deepEqual(sends[1].body, { email: 'dialog@example.com', type: 'login', turnstile_token: null, captcha_id: 'captcha-2', captcha_code: answer })
    assert.match((await control('/__dev__/auth/codes')).codes['login:dialog@example.com'], /^\d{6}$/)
  })

  it('"?ref=ABC" opens registration and the registration sends referral_code', async () => {
    await openLogin('#/user/login?ref=ABC')
    await page.waitForSelector('[data-test="register-form"]', { state: 'visible' })
    await page.fill('#registerForm_email', 'referred@example.com')
    await page.click('[data-test="register-send"]')
    await waitFor(async () => (await control('/__dev__/auth/codes')).codes['register:referred@example.com'], { message: 'register code' })
    const { codes } = await control('/__dev__/auth/codes')
    await page.fill('#registerForm_code', codes['register:referred@example.com'])
    await page.fill('#registerForm_username', 'referred_1')
    await page.fill('#registerForm_password', 'secret-123')
    await page.fill('#registerForm_confirmPassword', 'secret-123')
    await shot('register-tab')
    await page.click('[data-test="register-submit"]')
    await page.waitForURL(/#\/ai-asset-analysis/, { timeout: 15000 })
    const [reg] = await dev.control.requests({ path: '/api/auth/register', method: 'POST' })
    assert.equal(reg.body.referral_code, 'ABC')
    assert.equal(reg.body.username, 'referred_1')
    assert.equal('confirmPassword' in reg.body, false)
  })

  it('a reset in three steps changes the password, and the new one signs in', async () => {
    await openLogin()
    await page.click('[data-test="forgot-password"]')
    await page.waitForSelector('[data-test="reset-step-1"]')
    await page.fill('#resetForm_email', 'demo@orvanti.local')
    await clickSettled(page.locator('[data-test="reset-send"]'))
    await waitFor(async () => (await control('/__dev__/auth/codes')).codes['reset_password:demo@orvanti.local'], { message: 'reset code' })
    const { codes } = await control('/__dev__/auth/codes')
    await page.fill('#resetForm_code', codes['reset_password:demo@orvanti.local'])
    await clickSettled(page.locator('[data-test="reset-next"]'))
    await page.waitForSelector('[data-test="reset-step-2"]')
    await page.fill('#resetPwdForm_new_password', 'brand-new-pw')
    await page.fill('#resetPwdForm_confirm_password', 'brand-new-pw')
    await shot('reset-step-2')
    await clickSettled(page.locator('[data-test="reset-submit"]'))
    await page.waitForSelector('[data-test="reset-step-3"]')
    await clickSettled(page.locator('[data-test="reset-go-login"]'))
    await page.waitForSelector('[data-test="reset-modal"]', { state: 'detached' })

    await fillPassword('demo', DEMO_PASSWORD)
    await page.click('[data-test="password-submit"]')
    await waitFor(async () => (await dev.control.requests({ path: '/api/auth/login', method: 'POST' })).length === 1, { message: 'old password refused' })
    await page.waitForSelector('[data-test="password-submit"]:not([disabled])')
    assert.ok(page.url().includes('/user/login'))
    await fillPassword('demo', 'brand-new-pw')
    await page.click('[data-test="password-submit"]')
    await page.waitForURL(/#\/ai-asset-analysis/, { timeout: 15000 })
  })

  it('"back to home" ignores "/profile" and "//evil.example" and keeps a public page', async () => {
    for (const [redirect, expected] of [
      ['/profile', '#/ai-asset-analysis'],
      ['//evil.example', '#/ai-asset-analysis'],
      ['/daily-funds?x=1', '#/daily-funds']
    ]) {
      await openLogin('#/user/login?redirect=' + encodeURIComponent(redirect))
      await page.click('[data-test="back-home"]')
      await waitFor(async () => new URL(page.url()).hash.startsWith(expected) && !page.url().includes('/user/login'), { message: `back home from ${redirect}` })
      const url = new URL(page.url())
      assert.equal(url.origin, web.origin)
      assert.equal(url.hash.split('?')[0], expected)
    }
  })

  it('the bot challenge: one script for all widgets, its token gates the button and goes with the sign-in', async () => {
    await nextSecurityConfig({ turnstile_enabled: true, turnstile_site_key: 'site-key-e2e', captcha_enabled: false, registration_enabled: true })
    await openLogin()
    await page.waitForSelector('[data-test="password-form"] .stand-in-widget')
    await page.waitForSelector('[data-test="password-submit"]:not([disabled])')
    assert.equal(await page.getAttribute('[data-test="password-form"] .stand-in-widget', 'data-sitekey'), 'site-key-e2e')
    // the password, code and registration forms each draw one widget from one script
    assert.equal(await page.locator('.stand-in-widget').count(), 3)
    assert.equal(challengeScriptLoads, 1)
    assert.equal(await page.locator('script[src*="/turnstile/v0/api.js"]').count(), 1)
    await shot('login-challenge')

    await fillPassword('demo', 'wrong')
    await page.click('[data-test="password-submit"]')
    await waitFor(async () => (await dev.control.requests({ path: '/api/auth/login', method: 'POST' })).length === 1, { message: 'sign-in' })
    const [login] = await dev.control.requests({ path: '/api/auth/login', method: 'POST' })
    assert.match(login.body.turnstile_token, /^stand-in-token-w\d+-1$/)
    // the refusal resets the challenge, which issues a fresh token
    await page.waitForSelector('[data-test="password-submit"]:not([disabled])')
    await fillPassword('demo', DEMO_PASSWORD)
    await page.click('[data-test="password-submit"]')
    await page.waitForURL(/#\/ai-asset-analysis/, { timeout: 15000 })
    const logins = await dev.control.requests({ path: '/api/auth/login', method: 'POST' })
    assert.match(logins[1].body.turnstile_token, /^stand-in-token-w\d+-2$/)
  })

  it('a challenge switched on without a site key says the sign-in is misconfigured', async () => {
    await nextSecurityConfig({ turnstile_enabled: true, turnstile_site_key: '' })
    await openLogin()
    await page.waitForSelector('[data-test="password-form"] .turnstile-misconfigured')
    assert.match(await page.textContent('[data-test="password-form"] .turnstile-misconfigured'), /登录配置有误|misconfigured/)
    assert.ok(await page.isDisabled('[data-test="password-submit"]'))
    assert.equal(challengeScriptLoads, 0)
    await shot('login-misconfigured')
  })
})
