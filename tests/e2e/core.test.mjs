// The browser build against the development service: what a request carries, and where an
// expired session leads.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite, withBrowser, seedStorage, waitFor, sleep } from './lib/harness.mjs'

// every test resets dev-service itself
const { dev, web } = useBrowserSuite({ reset: false })

test('a request carries the language, token and no-cache headers', { timeout: 90000 }, async () => {
  await dev.control.reset()
  const { token, userinfo } = await dev.control.signInDemo()
  await withBrowser(async ({ page }) => {
    await seedStorage(page, [
      ['Access-Token', token, true],
      ['User-Info', userinfo, true],
      ['User-Roles', [userinfo.role], true],
      ['app_language', 'zh-TW'],
      ['lang', 'zh-TW']
    ])
    const started = Date.now()
    await page.goto(web.origin + '/#/ai-asset-analysis')
    const seen = await waitFor(async () => (await dev.control.requests({ path: '/api/settings/brand-config', method: 'GET' }))[0],
      { timeout: 30000, message: 'the brand-configuration read to reach dev-service' })
    const h = seen.headers
    assert.equal(h.origin, web.origin)
    assert.equal(h['x-app-lang'], 'zh-TW')
    assert.equal(h['accept-language'], 'zh-TW') // not chromium's own de-DE
    assert.equal(h.authorization, 'Bearer ' + token)
    assert.equal(h['access-token'], token)
    assert.equal(h.token, token)
    assert.equal(h['cache-control'], 'no-cache')
    assert.equal(h.pragma, 'no-cache')
    assert.equal(h['if-modified-since'], '0')
    const t = Number(seen.query._t)
    assert.ok(t >= started && t <= Date.now(), `_t ${seen.query._t} is the time of the request`)
  })
})

test('a burst of 401 replies on a protected page leads once to the sign-in page', { timeout: 90000 }, async () => {
  await dev.control.reset()
  // a token the service no longer knows: the access guard's user-info read meets HTTP 401,
  // and the two start-up reads fail the same way at the same time
  await dev.control.nextReply({ path: '/api/settings/brand-config', status: 401, delay_ms: 300 })
  await dev.control.nextReply({ path: '/api/policy/broker-market', status: 401, delay_ms: 300 })
  await withBrowser(async ({ page }) => {
    await seedStorage(page, [['Access-Token', 'stale-token', true], ['lang', 'en-US']])
    await page.addInitScript(() => {
      window.__hashChanges = []
      window.addEventListener('hashchange', () => window.__hashChanges.push(location.hash))
    })
    await page.goto(web.origin + '/#/billing')
    await page.waitForFunction(() => location.hash.startsWith('#/user/login'), null, { timeout: 30000 })
    // let every reply of the burst arrive before counting
    await waitFor(async () => (await dev.control.requests({ path: '/api/policy/broker-market', method: 'GET' })).length > 0 &&
      (await dev.control.requests({ path: '/api/settings/brand-config', method: 'GET' })).length > 0, { timeout: 15000, message: 'the start-up reads' })
    await sleep(1500)

    const state = await page.evaluate(() => ({
      hash: location.hash,
      changes: window.__hashChanges,
      notices: document.querySelectorAll('.ant-notification-notice').length,
      token: localStorage.getItem('Access-Token')
    }))
    assert.equal(state.hash, '#/user/login?redirect=%2Fbilling')
    assert.equal(state.changes.filter((h) => h.startsWith('#/user/login')).length, 1, `hash changes: ${state.changes}`)
    assert.equal(state.notices, 1)
    assert.equal(state.token, null)
    const info = await dev.control.requests({ path: '/api/auth/info', method: 'GET' })
    assert.ok(info.length >= 1 && info.every((r) => r.headers.token === 'stale-token'))
  })
})
