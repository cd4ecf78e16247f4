// @vitest-environment node
import { describe, it, expect, beforeAll, afterAll } from 'vitest'
import { mkdtemp, writeFile, rm } from 'node:fs/promises'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { loadAreas } from './lib/app.js'
import { startTestService as start } from './lib/testService.js'
import { parseArgs } from './server.js'

describe('dev-service in test mode', () => {
  let svc
  beforeAll(async () => { svc = await start({ testMode: true }) })
  afterAll(() => svc.service.close())

  it('answers preflights for the shell and loopback pages with credentials, and no one else', async () => {
    for (const origin of ['app://localhost', 'http://127.0.0.1:18731']) {
      const r = await svc.call('/api/auth/info', { method: 'OPTIONS', headers: { Origin: origin, 'Access-Control-Request-Method': 'GET' } })
      expect(r.status).toBe(204)
      expect(r.headers.get('access-control-allow-origin')).toBe(origin)
      expect(r.headers.get('access-control-allow-credentials')).toBe('true')
      expect(r.headers.get('access-control-allow-headers')).toMatch(/X-App-Lang.*Authorization.*Access-Token.*token.*If-Modified-Since/)
    }
    const other = await svc.call('/api/settings/brand-config', { headers: { Origin: 'https://elsewhere.example' } })
    expect(other.headers.get('access-control-allow-origin')).toBeNull()
  })

  it('signs the demo user in with the configured password and ends the session on sign-out', async () => {
    await svc.call('/__dev__/reset', { method: 'POST' })
    const wrong = await svc.call('/api/auth/login', { method: 'POST', body: { username: 'demo', password: 'nope' } })
    expect(wrong.body).toMatchObject({ code: 0, data: { failed_attempts: 1, captcha_required: false } })
    const good = await svc.call('/api/auth/login', { method: 'POST', body: { username: 'demo', password: 'pw-for-tests' } })
    expect(good.body.code).toBe(1)
    expect(good.body.data.userinfo).toMatchObject({ username: 'demo', is_demo: true, must_change_initial_password: false })
    const token = good.body.data.token
    const sid = /PHPSESSID=([^;]+)/.exec(good.headers.get('set-cookie'))[1]
    const byToken = { Authorization: 'Bearer ' + token }
    const byCookie = { Cookie: 'PHPSESSID=' + sid }
    expect((await svc.call('/api/auth/info', { headers: byToken })).body.data.username).toBe('demo')
    expect((await svc.call('/api/auth/info', { headers: { token } })).status).toBe(200)
    expect((await svc.call('/api/auth/info', { headers: byCookie })).status).toBe(200)
    await svc.call('/api/auth/logout', { method: 'POST', headers: { ...byToken, ...byCookie } })
    expect((await svc.call('/api/auth/info', { headers: byToken })).body).toMatchObject({ code: 401 })
    expect((await svc.call('/api/auth/info', { headers: byCookie })).status).toBe(401)
  })

  it('signs in by an e-mailed code that tests read from the control path', async () => {
    await svc.call('/api/auth/send-code', { method: 'POST', body: { email: 'new@orvanti.local', type: 'login' } })
    const { codes } = (await svc.call('/__dev__/auth/codes')).body
    const r = await svc.call('/api/auth/login-code', { method: 'POST', body: { email: 'new@orvanti.local', code: codes['login:new@orvanti.local'] } })
    expect(r.body.data).toMatchObject({ is_new_user: true, userinfo: { email: 'new@orvanti.local' } })
    // an account made by a code has no password
    const pw = await svc.call('/api/auth/login', { method: 'POST', body: { username: 'new@orvanti.local', password: 'null' } })
    expect(pw.body.code).toBe(0)
  })

  it('sets a new password only with a long enough one and the right e-mailed code', async () => {
    await svc.call('/__dev__/reset', { method: 'POST' })
    const codeFor = async (type) => {
      await svc.call('/api/auth/send-code', { method: 'POST', body: { email: 'demo@orvanti.local', type } })
      return (await svc.call('/__dev__/auth/codes')).body.codes[`${type}:demo@orvanti.local`]
    }
    const signIn = async (password) => (await svc.call('/api/auth/login', { method: 'POST', body: { username: 'demo', password } })).body

    const resetCode = await codeFor('reset_password')
    const reset = (body) => svc.call('/api/auth/reset-password', { method: 'POST', body: { email: 'demo@orvanti.local', ...body } })
    expect((await reset({ code: resetCode, new_password: '12345' })).body).toMatchObject({ code: 0, msg: '新密码至少 6 位' })
    expect((await reset({ code: '000000', new_password: 'reset-pw' })).body).toMatchObject({ code: 0, msg: '验证码错误或已过期' })
    expect((await reset({ code: resetCode, new_password: 'reset-pw' })).body).toMatchObject({ code: 1, msg: '密码已重置' })
    // a code is good once
    expect((await reset({ code: resetCode, new_password: 'reset-pw2' })).body.code).toBe(0)
    expect((await signIn('pw-for-tests')).code).toBe(0)
    const token = (await signIn('reset-pw')).data.token

    const change = (body, headers = { Authorization: 'Bearer ' + token }) =>
      svc.call('/api/auth/change-password', { method: 'POST', body, headers })
    const changeCode = await codeFor('change_password')
    expect((await change({ code: changeCode, new_password: 'changed-pw' }, {})).status).toBe(401)
    expect((await change({ code: resetCode, new_password: 'changed-pw' })).body.code).toBe(0)
    expect((await change({ code: changeCode, new_password: 'changed-pw' })).body).toMatchObject({ code: 1, msg: '密码已修改' })
    expect((await signIn('changed-pw')).code).toBe(1)
  })

  it('serves the brand configuration and the broker-market policy', async () => {
    expect((await svc.call('/api/settings/brand-config')).body).toMatchObject({ code: 1, data: { app_name: 'Orvanti AI', market_enabled: true } })
    expect((await svc.call('/api/policy/broker-market')).body.data.long_only_brokers).toEqual(['alpaca', 'ibkr'])
  })

  it('plays scripted replies, delays and records every request', async () => {
    await svc.call('/__dev__/reset', { method: 'POST' })
    await svc.call('/__dev__/next-reply', { method: 'POST', body: { path: '/api/settings/brand-config', status: 401, times: 2 } })
    await svc.call('/__dev__/next-reply', { method: 'POST', body: { path: '/api/policy/broker-market', method: 'GET', delay_ms: 150 } })
    expect((await svc.call('/api/settings/brand-config')).status).toBe(401)
    expect((await svc.call('/api/settings/brand-config?x=1', { headers: { 'X-App-Lang': 'zh-TW' } })).body).toMatchObject({ code: 401 })
    expect((await svc.call('/api/settings/brand-config')).status).toBe(200)
    const t0 = Date.now()
    expect((await svc.call('/api/policy/broker-market')).body.code).toBe(1)
    expect(Date.now() - t0).toBeGreaterThanOrEqual(140)
    const { requests } = (await svc.call('/__dev__/requests?path=/api/settings/brand-config')).body
    expect(requests.map((r) => r.query)).toEqual([{}, { x: '1' }, {}])
    expect(requests[1].headers['x-app-lang']).toBe('zh-TW')
    await svc.call('/__dev__/requests', { method: 'DELETE' })
    expect((await svc.call('/__dev__/requests')).body.requests).toEqual([])
  })

  it('answers unknown API paths with 404', async () => {
    expect((await svc.call('/api/nowhere')).status).toBe(404)
  })
})

describe('dev-service outside test mode', () => {
  it('has no control path and keeps no record', async () => {
    const svc = await start({ testMode: false })
    try {
      expect((await svc.call('/__dev__/health')).status).toBe(404)
      expect((await svc.call('/__dev__/reset', { method: 'POST' })).status).toBe(404)
    } finally {
      await svc.service.close()
    }
  })
})

describe('areas', () => {
  it('takes every module of the areas folder as an area', async () => {
    const dir = await mkdtemp(path.join(tmpdir(), 'areas-'))
    try {
      await writeFile(path.join(dir, 'sample.js'), `export default { name: 'sample', routes: [
        { method: 'GET', path: '/api/sample/item/:id', handler: (req) => ({ status: 200, body: { code: 1, data: { id: req.params.id } } }) }
      ] }\n`)
      const svc = await start({ testMode: true, areas: await loadAreas(dir) })
      try {
        expect((await svc.call('/api/sample/item/42')).body.data).toEqual({ id: '42' })
      } finally {
        await svc.service.close()
      }
    } finally {
      await rm(dir, { recursive: true, force: true })
    }
  })
})

describe('command line', () => {
  it('reads port, test mode and the demo password, which the environment may also give', () => {
    expect(parseArgs(['--port', '18730', '--test-mode'], {})).toMatchObject({ port: 18730, testMode: true, demoPassword: 'orvanti-demo' })
    expect(parseArgs([], { DEV_DEMO_PASSWORD: 'env-pw' }).demoPassword).toBe('env-pw')
    expect(parseArgs(['--demo-password', 'opt-pw'], { DEV_DEMO_PASSWORD: 'env-pw' }).demoPassword).toBe('opt-pw')
  })

  it.each([[['--port', 'x']], [['--host', '0.0.0.0']], [['--bogus']], [['--port']]])('refuses %j', (argv) => {
    expect(() => parseArgs(argv, {})).toThrow()
  })
})
