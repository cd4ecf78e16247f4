// Sign-in and session: "/api/auth/...". The demo user signs in with the password of the
// service's setting; codes "e-mailed" by send-code are printed to the service's log and can
// be read by tests under /__dev__/auth/codes.
import { json, ok, fail } from '../lib/reply.js'
import { withUser } from '../lib/sessions.js'
import { issueCaptcha, checkCaptcha, captchaAnswer, resetCaptchas } from './auth/captcha.js'

const CODE_TYPES = ['login', 'register', 'reset_password', 'change_password']
const CAPTCHA_AFTER_FAILURES = 3
const MIN_PASSWORD_LENGTH = 6

let codes = new Map() // "<type>:<email>" -> code
let failures = new Map() // login name -> failed attempts
let codeCounter = 0

// Deterministic six-digit codes: the sample service draws nothing at random.
function nextCode () {
  codeCounter++
  return String(100000 + ((codeCounter * 7919 + 2741) % 900000))
}

function userinfoOf (user) {
  return { ...user }
}

function signedIn (ctx, user, extra = {}) {
  const { token, sid } = ctx.sessions.signIn(user)
  // readable by the page, since a browser build keeps a copy of it
  return ok({ token, userinfo: userinfoOf(user), ...extra }, 'success', { cookies: [`PHPSESSID=${sid}; Path=/; SameSite=Lax`] })
}

function takeCode (type, email, code) {
  const key = `${type}:${String(email || '').trim().toLowerCase()}`
  if (!code || codes.get(key) !== String(code).trim()) return false
  codes.delete(key)
  return true
}

// A request that carries a captcha answer (the page shows its captcha) must carry a right one.
function captchaWrong (ctx, b) {
  const carried = b.captcha_id !== undefined || b.captcha_code !== undefined
  return carried && !checkCaptcha(b.captcha_id, b.captcha_code, ctx.now())
}

// A name for an account made by a code sign-in: the address's local part, numbered when taken,
// so that a sign-in by name never has two users to choose from.
function freeUsername (sessions, base) {
  let name = base
  for (let n = 2; sessions.findByLogin(name); n++) name = `${base}${n}`
  return name
}

function tooShort (password) {
  return !password || String(password).length < MIN_PASSWORD_LENGTH
}

// A new password for a user: refused when too short or when the code e-mailed to `email` is not
// the right one.
function changePassword (ctx, { user, type, email, code, password }, done) {
  if (tooShort(password)) return fail('新密码至少 6 位')
  if (!user || !takeCode(type, email, code)) return fail('验证码错误或已过期')
  ctx.sessions.setPassword(user, password)
  return ok(null, done)
}

export default {
  name: 'auth',

  reset () {
    codes = new Map()
    failures = new Map()
    codeCounter = 0
    resetCaptchas()
  },

  routes: [
    {
      method: 'GET',
      path: '/api/auth/security-config',
      handler: () => ok({
        turnstile_enabled: false,
        turnstile_site_key: '',
        captcha_enabled: false,
        captcha_required: false,
        registration_enabled: true
      })
    },
    {
      method: 'GET',
      path: '/api/auth/captcha',
      handler: (req, ctx) => ok({ captcha_enabled: true, ...issueCaptcha(ctx.now()) })
    },
    {
      method: 'POST',
      path: '/api/auth/login',
      handler: (req, ctx) => {
        const b = req.fields
        const { username, password } = b
        const name = String(username || '').trim().toLowerCase()
        if (!name || !password) return fail('请输入用户名和密码')
        const user = ctx.sessions.findByLogin(name)
        const wrongCaptcha = captchaWrong(ctx, b)
        if (wrongCaptcha || !user || !ctx.sessions.checkPassword(user, password)) {
          const count = (failures.get(name) || 0) + 1
          failures.set(name, count)
          return fail(wrongCaptcha ? '图片验证码错误' : '用户名或密码错误', 0, { failed_attempts: count, captcha_required: wrongCaptcha || count >= CAPTCHA_AFTER_FAILURES })
        }
        failures.delete(name)
        return signedIn(ctx, user)
      }
    },
    {
      method: 'POST',
      path: '/api/auth/send-code',
      handler: (req, ctx) => {
        const b = req.fields
        const { email, type } = b
        const address = String(email || '').trim().toLowerCase()
        if (!/^[^@\s]+@[^@\s]+$/.test(address)) return fail('请输入有效的邮箱地址')
        if (!CODE_TYPES.includes(type)) return fail('验证码类型无效')
        if (captchaWrong(ctx, b)) return fail('图片验证码错误')
        const code = nextCode()
        codes.set(`${type}:${address}`, code)
        ctx.log(`dev-service: ${type} code for ${address}: ${code}`)
        return ok(null, '验证码已发送')
      }
    },
    {
      method: 'POST',
      path: '/api/auth/login-code',
      handler: (req, ctx) => {
        const { email, code } = req.fields
        if (!takeCode('login', email, code)) return fail('验证码错误或已过期')
        let user = ctx.sessions.findByLogin(email)
        let isNew = false
        if (!user) {
          const address = String(email).trim().toLowerCase()
          user = ctx.sessions.addUser({ username: freeUsername(ctx.sessions, address.split('@')[0]), email: address }, null)
          isNew = true
        }
        return signedIn(ctx, user, { is_new_user: isNew })
      }
    },
    {
      method: 'POST',
      path: '/api/auth/register',
      handler: (req, ctx) => {
        const { email, code, username, password } = req.fields
        if (!username || tooShort(password)) return fail('用户名和至少 6 位的密码为必填项')
        if (ctx.sessions.findByLogin(email) || ctx.sessions.findByLogin(username)) return fail('该邮箱或用户名已注册')
        if (!takeCode('register', email, code)) return fail('验证码错误或已过期')
        const user = ctx.sessions.addUser({ username: String(username).trim(), email: String(email).trim().toLowerCase() }, password)
        return signedIn(ctx, user)
      }
    },
    {
      method: 'POST',
      path: '/api/auth/reset-password',
      handler: (req, ctx) => {
        const { email, code, new_password: password } = req.fields
        const user = ctx.sessions.findByLogin(email)
        return changePassword(ctx, { user, type: 'reset_password', email, code, password }, '密码已重置')
      }
    },
    {
      method: 'POST',
      path: '/api/auth/change-password',
      handler: withUser((req, ctx, user) => {
        const { code, new_password: password } = req.fields
        return changePassword(ctx, { user, type: 'change_password', email: user.email, code, password }, '密码已修改')
      })
    },
    {
      method: 'GET',
      path: '/api/auth/info',
      handler: withUser((req, ctx, user) => ok(userinfoOf(user)))
    },
    {
      method: 'POST',
      path: '/api/auth/logout',
      handler: (req, ctx) => {
        ctx.sessions.signOut(req)
        return ok(null, 'success', { cookies: ['PHPSESSID=; Path=/; Max-Age=0; SameSite=Lax'] })
      }
    }
  ],

  // test-only: /__dev__/auth/codes, /__dev__/auth/captcha/<id>
  control: [
    { method: 'GET', path: '/codes', handler: () => json(200, { codes: Object.fromEntries(codes) }) },
    // the answer of a captcha still open
    { method: 'GET', path: '/captcha/:id', handler: (req) => json(200, { answer: captchaAnswer(req.params.id) }) }
  ]
}
