// Start-up of the browser build against the development service: what a fresh start stores, where
// a guest's protected link leads, the zh-TW chunk loaded once and kept, and a broken build
// setting that leaves the loading screen up.
import { test } from 'node:test'
import assert from 'node:assert/strict'
import { spawn } from 'node:child_process'
import { mkdtemp, rm } from 'node:fs/promises'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { ROOT, BROWSER_BUILD, useBrowserSuite, startStaticServer, withBrowser, seedStorage, waitFor, sleep } from './lib/harness.mjs'

// every test resets dev-service itself
const { dev, web } = useBrowserSuite({ reset: false })

const storedJson = (page) => page.evaluate(() => {
  const out = {}
  for (let i = 0; i < localStorage.length; i++) {
    const key = localStorage.key(i)
    try { out[key] = JSON.parse(localStorage.getItem(key)) } catch (e) { out[key] = localStorage.getItem(key) }
  }
  return out
})

test('a fresh start stores the layout defaults and the language, with the light theme', { timeout: 90000 }, async () => {
  await dev.control.reset()
  await withBrowser(async ({ page }) => {
    await page.goto(web.origin + '/index.html')
    await waitFor(() => page.evaluate(() => location.hash === '#/ai-asset-analysis' && !document.querySelector('.first-loading-wrp')),
      { timeout: 20000, message: 'the start page' })
    await waitFor(async () => (await storedJson(page))['orvanti.brand-config.v1'], { timeout: 10000, message: 'the brand configuration' })
    const stored = await storedJson(page)
    assert.deepEqual(
      { layout: stored.layout, fixed_header: stored.fixed_header, fixed_sidebar: stored.fixed_sidebar, content_width: stored.content_width, nav_theme: stored.nav_theme, weak: stored.weak, color: stored.color, app_language: stored.app_language, lang: stored.lang },
      { layout: 'topmenu', fixed_header: true, fixed_sidebar: false, content_width: 'Fluid', nav_theme: 'light', weak: false, color: '#13C2C2', app_language: 'zh-CN', lang: 'zh-CN' }
    )
    assert.equal('auto_hide_header' in stored, false)
    assert.equal('multi_tab' in stored, false)
    assert.equal('sidebar_type' in stored, false)
    assert.equal(await page.evaluate(() => document.body.className.split(/\s+/).filter((c) => c === 'light' || c === 'dark').join()), 'light')
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'zh-cmn-Hans')
    // one brand and one policy load per start
    assert.equal((await dev.control.requests({ path: '/api/settings/brand-config', method: 'GET' })).length, 1)
    assert.equal((await dev.control.requests({ path: '/api/policy/broker-market', method: 'GET' })).length, 1)
  })
})

test('a guest opening a billing link lands on sign-in with the encoded redirect and the billing title', { timeout: 90000 }, async () => {
  await dev.control.reset()
  await dev.control.nextReply({ path: '/api/settings/brand-config', delay_ms: 8000 })
  await withBrowser(async ({ page }) => {
    await page.goto(web.origin + '/index.html#/billing?order_id=12')
    await waitFor(() => page.evaluate(() => location.hash.startsWith('#/user/login')), { timeout: 20000, message: 'the sign-in page' })
    assert.equal(await page.evaluate(() => location.hash), '#/user/login?redirect=%2Fbilling%3Forder_id%3D12')
    const billingTitle = await page.evaluate(() => document.querySelector('#app').__vue__.$t('menu.billing'))
    assert.notEqual(billingTitle, 'menu.billing')
    // the brand configuration is held back, so its name cannot have replaced the refused page's title
    assert.equal(await page.title(), `${billingTitle} - Orvanti AI`)
  })
})

test('switching to zh-TW loads its chunk once and is kept across a reload', { timeout: 90000 }, async () => {
  await dev.control.reset()
  await withBrowser(async ({ page }) => {
    const chunkLoads = []
    page.on('request', (r) => { if (/\/assets\/zh-TW-[^/]*\.js$/.test(r.url())) chunkLoads.push(r.url()) })
    await page.goto(web.origin + '/index.html#/daily-funds')
    await waitFor(() => page.evaluate(() => !!document.querySelector('#app') && !!document.querySelector('#app').__vue__), { timeout: 20000, message: 'the root instance' })
    assert.equal(chunkLoads.length, 0)
    const switchTo = (tag) => page.evaluate((t) => document.querySelector('#app').__vue__.$store.dispatch('setLang', t).then(() => true), tag)
    await switchTo('zh-TW')
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'zh-TW')
    await switchTo('en-US')
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'en-US')
    await switchTo('zh-TW')
    assert.equal(chunkLoads.length, 1)
    const stored = await storedJson(page)
    assert.equal(stored.app_language, 'zh-TW')
    assert.equal(stored.lang, 'zh-TW')

    await page.reload()
    await waitFor(() => page.evaluate(() => document.documentElement.lang === 'zh-TW'), { timeout: 20000, message: 'zh-TW after the reload' })
    assert.equal(await page.evaluate(() => document.querySelector('#app').__vue__.$i18n.locale), 'zh-TW')
    assert.equal(await page.evaluate(() => document.querySelector('#app').__vue__.$store.state.app.lang), 'zh-TW')
  })
})

test('a zh-TW chunk that cannot load leaves the previous language everywhere and says so', { timeout: 90000 }, async () => {
  await dev.control.reset()
  await withBrowser(async ({ page }) => {
    // a request route is fine here: this test looks at no request header
    await page.route(/\/assets\/zh-TW-[^/]*\.js$/, (route) => route.abort())
    await page.goto(web.origin + '/index.html#/daily-funds')
    await waitFor(() => page.evaluate(() => !!document.querySelector('#app') && !!document.querySelector('#app').__vue__), { timeout: 20000, message: 'the root instance' })
    await page.evaluate(() => document.querySelector('#app').__vue__.$store.dispatch('setLang', 'en-US'))
    const outcome = await page.evaluate(() => document.querySelector('#app').__vue__.$store.dispatch('setLang', 'zh-TW').then(() => 'resolved', () => 'rejected'))
    assert.equal(outcome, 'rejected')
    const state = await page.evaluate(() => {
      const vm = document.querySelector('#app').__vue__
      return { store: vm.$store.state.app.lang, locale: vm.$i18n.locale, doc: document.documentElement.lang, app_language: JSON.parse(localStorage.getItem('app_language')), lang: JSON.parse(localStorage.getItem('lang')) }
    })
    assert.deepEqual(state, { store: 'en-US', locale: 'en-US', doc: 'en-US', app_language: 'en-US', lang: 'en-US' })
    await waitFor(() => page.evaluate(() => !!document.querySelector('.ant-message-error')), { timeout: 5000, message: 'the short error' })
  })
})

test('a token the service refuses at start: one notice, sign-out, and the start page for a guest', { timeout: 90000 }, async () => {
  await dev.control.reset()
  await dev.control.nextReply({ path: '/api/auth/info', status: 401 })
  await withBrowser(async ({ page }) => {
    await seedStorage(page, [['Access-Token', 'stale-token', true], ['User-Info', { nickname: 'x' }, true]])
    await page.goto(web.origin + '/index.html')
    await waitFor(() => page.evaluate(() => location.hash === '#/ai-asset-analysis' && !!document.querySelector('.ant-notification-notice')),
      { timeout: 20000, message: 'the start page with the notice' })
    await sleep(500)
    assert.equal(await page.evaluate(() => document.querySelectorAll('.ant-notification-notice').length), 1)
    assert.equal(await page.evaluate(() => location.hash), '#/ai-asset-analysis')
    assert.equal(await page.evaluate(() => localStorage.getItem('Access-Token')), null)
    assert.equal((await dev.control.requests({ path: '/api/auth/info', method: 'GET' })).length, 1)
    assert.equal((await dev.control.requests({ path: '/api/auth/logout', method: 'POST' })).length, 1)
  })
})

// Serves the browser build the way the shell serves the entry page: the style nonce written into
// the entry page's style element and a policy that admits only styles with that nonce.
function startNonceServer (nonce) {
  return startStaticServer(BROWSER_BUILD, {
    port: 0,
    onHtml: (text, headers) => {
      headers['Content-Security-Policy'] = `style-src 'self' 'nonce-${nonce}'`
      return text.replace('__ORVANTI_STYLE_NONCE__', nonce)
    }
  })
}

test('under the style nonce nothing injects a refused style: start, page switch, clicks, language switch', { timeout: 90000 }, async () => {
  await dev.control.reset()
  const nonced = await startNonceServer('e2eNonce42')
  try {
    await withBrowser(async ({ page }) => {
      await page.addInitScript(() => {
        window.__violations = []
        document.addEventListener('securitypolicyviolation', (e) => window.__violations.push(`${e.violatedDirective} ${e.blockedURI} ${e.sourceFile}:${e.lineNumber}`))
      })
      await page.goto(nonced.origin + '/index.html')
      await waitFor(() => page.evaluate(() => location.hash === '#/ai-asset-analysis' && !document.querySelector('.first-loading-wrp')), { timeout: 20000, message: 'the start page' })
      await sleep(1500)
      assert.equal(await page.evaluate(() => document.querySelector('head style[nonce]').nonce), 'e2eNonce42')
      await page.evaluate(() => { location.hash = '#/daily-funds' })
      await sleep(1000)
      await page.locator('.ant-btn').first().click({ force: true })
      await sleep(500)
      await page.evaluate(() => document.querySelector('#app').__vue__.$store.dispatch('setLang', 'zh-TW'))
      await sleep(1000)
      assert.deepEqual(await page.evaluate(() => window.__violations), [])
    })
  } finally {
    await nonced.close()
  }
})

function buildBroken (outDir) {
  return new Promise((resolve, reject) => {
    const env = { ...process.env, CLIENT: 'true', SERVER_URL: 'http://127.0.0.1:18730/some/path' }
    delete env.API_BASE_URL
    const child = spawn(path.join(ROOT, 'node_modules/.bin/vite'), ['build', '--logLevel', 'error', '--outDir', outDir], { cwd: ROOT, env, stdio: ['ignore', 'ignore', 'pipe'] })
    let err = ''
    child.stderr.on('data', (d) => { err += d })
    const timer = setTimeout(() => { child.kill('SIGKILL') }, 240000)
    child.on('exit', (code) => { clearTimeout(timer); code === 0 ? resolve() : reject(new Error(`build failed (${code}): ${err.slice(-2000)}`)) })
  })
}

test('a broken build setting stops the start and leaves the loading screen up', { timeout: 300000 }, async () => {
  await dev.control.reset()
  // a folder of its own, so that runs side by side do not build into each other's output
  const outDir = await mkdtemp(path.join(tmpdir(), 'orvanti-broken-setting-'))
  await buildBroken(outDir)
  const broken = await startStaticServer(outDir, { port: 0 })
  try {
    await withBrowser(async ({ page, consoleLines }) => {
      await page.goto(broken.origin + '/index.html')
      await waitFor(() => consoleLines.some((l) => l.includes('must be an HTTP(S) origin, without a path or credentials')),
        { timeout: 15000, message: 'the refusal on the console' })
      await sleep(500)
      assert.equal(await page.evaluate(() => !!document.querySelector('#app .first-loading-wrp')), true)
      assert.equal(await page.evaluate(() => document.querySelector('.brand-text').textContent), 'Orvanti')
      assert.equal(await page.evaluate(() => location.hash), '')
      assert.equal((await dev.control.requests({ path: '/api/settings/brand-config' })).length, 0)
    })
  } finally {
    await broken.close()
    await rm(outDir, { recursive: true, force: true })
  }
})
