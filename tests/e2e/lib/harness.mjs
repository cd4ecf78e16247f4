// Shared end-to-end harness: the development service in test mode as a child process, a
// static server for a client build, and Debian's chromium through playwright-core. Every
// wait is bounded and everything started here is stopped by the returned `stop`/`close`.
import { spawn } from 'node:child_process'
import { before, after, beforeEach, afterEach } from 'node:test'
import { mkdtemp } from 'node:fs/promises'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import { startStaticServer as serveFolder } from '../../../scripts/static-server.mjs'
import { folderMark, removeFolderOf } from './leftovers.mjs'

export const ROOT = fileURLToPath(new URL('../../../', import.meta.url))
export const DEV_PORT = Number(process.env.ORVANTI_TEST_DEV_PORT || 18730)
export const STATIC_PORT = Number(process.env.ORVANTI_TEST_STATIC_PORT || DEV_PORT + 1)
export const BROWSER_BUILD = process.env.ORVANTI_TEST_BROWSER_BUILD || path.join(ROOT, '.tmp/dist-browser')
export const CHROMIUM = '/usr/bin/chromium'
export const DEMO_PASSWORD = 'e2e-demo-password'
// ORVANTI_TEST_CPU_THROTTLE=N runs each browser's first page N times slower (chromium's CPU
// throttling), to see on a quiet machine how a suite fares on a busy one; off when unset
export const CPU_THROTTLE = Number(process.env.ORVANTI_TEST_CPU_THROTTLE) || 0

const children = new Set()
// a test runner that dies early still takes its children with it
process.once('exit', () => { for (const child of children) { try { child.kill('SIGKILL') } catch (e) {} } })

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms))

// Resolves with the promise, or with undefined after `ms`; the timer never keeps the process up.
function within (promise, ms) {
  let timer
  const limit = new Promise((resolve) => { timer = setTimeout(resolve, ms); timer.unref() })
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer))
}

export async function waitFor (probe, { timeout = 10000, interval = 100, message = 'condition' } = {}) {
  const end = Date.now() + timeout
  let last
  while (Date.now() < end) {
    try {
      last = await probe()
      if (last) return last
    } catch (e) {
      last = e
    }
    await sleep(interval)
  }
  throw new Error(`timed out after ${timeout} ms waiting for ${message}${last instanceof Error ? ': ' + last.message : ''}`)
}

// The bounded wait that something never comes: looks every `interval` ms for `during` ms and
// fails at the first look that finds it (what `probe` resolves to, named by `message`).
export async function never (probe, { during = 1000, interval = 100, message = 'it' } = {}) {
  const end = Date.now() + during
  for (;;) {
    const found = await probe()
    if (found) throw new Error(`${message} came within ${during} ms: ${typeof found === 'object' ? JSON.stringify(found) : found}`)
    if (Date.now() >= end) return
    await sleep(Math.min(interval, Math.max(0, end - Date.now())))
  }
}

async function fetchJson (url, init = {}, timeout = 5000) {
  const res = await fetch(url, { ...init, signal: AbortSignal.timeout(timeout) })
  const text = await res.text()
  try { return { status: res.status, body: JSON.parse(text), headers: res.headers } } catch (e) { return { status: res.status, body: text, headers: res.headers } }
}

function stopChild (child, timeout = 5000) {
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) { children.delete(child); resolve(); return }
    const timer = setTimeout(() => { try { child.kill('SIGKILL') } catch (e) {} }, timeout)
    child.once('exit', () => { clearTimeout(timer); children.delete(child); resolve() })
    try { child.kill('SIGTERM') } catch (e) { clearTimeout(timer); resolve() }
  })
}

// Starts dev-service in test mode on loopback; resolves once it answers.
export async function startDevService ({ port = DEV_PORT, demoPassword = DEMO_PASSWORD, timeout = 15000 } = {}) {
  const child = spawn(process.execPath, [path.join(ROOT, 'dev-service/server.js'), '--port', String(port), '--test-mode', '--demo-password', demoPassword], {
    cwd: ROOT,
    stdio: ['ignore', 'pipe', 'pipe']
  })
  children.add(child)
  let output = ''
  child.stdout.on('data', (d) => { output += d })
  child.stderr.on('data', (d) => { output += d })
  const origin = `http://127.0.0.1:${port}`
  const stop = () => stopChild(child)
  try {
    await waitFor(async () => {
      if (child.exitCode !== null) throw new Error(`dev-service exited with ${child.exitCode}: ${output}`)
      return (await fetchJson(origin + '/__dev__/health', {}, 1000)).status === 200
    }, { timeout, message: 'dev-service to answer' })
  } catch (e) {
    await stop()
    throw e
  }

  const control = {
    reset: () => fetchJson(origin + '/__dev__/reset', { method: 'POST' }),
    nextReply: (spec) => fetchJson(origin + '/__dev__/next-reply', {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(spec)
    }),
    async requests (filter = {}) {
      const q = new URLSearchParams(filter).toString()
      return (await fetchJson(origin + '/__dev__/requests' + (q ? '?' + q : ''))).body.requests
    },
    async signInDemo () {
      const r = await fetchJson(origin + '/api/auth/login', {
        method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ username: 'demo', password: demoPassword })
      })
      if (!r.body || r.body.code !== 1) throw new Error('demo sign-in failed: ' + JSON.stringify(r.body))
      return r.body.data
    }
  }
  return { origin, pid: child.pid, output: () => output, control, stop }
}

// Serves the browser build (or another folder) on the loopback port of the tests; the
// options are those of scripts/static-server.mjs.
export function startStaticServer (dir = BROWSER_BUILD, { port = STATIC_PORT, ...options } = {}) {
  return serveFolder(dir, { port, ...options })
}

export const CHROMIUM_ARGS = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
  // outside hosts resolve nowhere; no request route is used, since one would turn the HTTP
  // cache off and make chromium add no-cache headers of its own
  '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1, EXCLUDE localhost'
]

// The environment variable that marks a browser's processes with its profile (leftovers.mjs).
export const PROFILE_MARK = 'ORVANTI_E2E_PROFILE'

// Debian's chromium, headless, with a fresh profile; a locale that is none of the client's
// languages, so chromium's own Accept-Language cannot pass for the client's. The profile goes
// once every process of the browser has ended.
export async function launchBrowser ({ locale = 'de-DE', timeout = 30000 } = {}) {
  const { chromium } = await import('playwright-core')
  const profile = await mkdtemp(path.join(tmpdir(), 'orvanti-e2e-'))
  const mark = folderMark(PROFILE_MARK, profile)
  let context
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: CHROMIUM, headless: true, args: CHROMIUM_ARGS, locale, timeout, env: { ...process.env, [PROFILE_MARK]: profile }
    })
  } catch (e) {
    await removeFolderOf(mark, profile)
    throw e
  }
  context.setDefaultTimeout(15000)
  const page = context.pages()[0] || await context.newPage()
  if (CPU_THROTTLE > 1) {
    try {
      await (await context.newCDPSession(page)).send('Emulation.setCPUThrottlingRate', { rate: CPU_THROTTLE })
    } catch (e) {
      await within(context.close().catch(() => {}), 10000)
      await removeFolderOf(mark, profile)
      throw e
    }
  }
  const consoleLines = []
  page.on('console', (m) => consoleLines.push(`${m.type()}: ${m.text()}`))
  page.on('pageerror', (e) => consoleLines.push(`pageerror: ${e.message}`))
  return {
    context,
    page,
    consoleLines,
    async close () {
      await within(context.close().catch(() => {}), 10000)
      await removeFolderOf(mark, profile)
    }
  }
}

// Runs fn with a fresh browser and closes it afterwards; a failure carries the page's last
// console lines.
export async function withBrowser (fn, options) {
  const browser = await launchBrowser(options)
  try {
    return await fn(browser)
  } catch (e) {
    e.message += '\npage console:\n' + browser.consoleLines.slice(-30).join('\n')
    throw e
  } finally {
    await browser.close()
  }
}

// Seeds the page's local storage as `appStorage` lays it out (JSON values, expiry companions)
// before any script of the client runs.
export async function seedStorage (page, entries, { ttlMs = 7 * 24 * 3600 * 1000 } = {}) {
  await page.addInitScript(({ entries, ttlMs }) => {
    if (sessionStorage.getItem('__e2e_seeded')) return
    sessionStorage.setItem('__e2e_seeded', '1')
    for (const [key, value, expires] of entries) {
      localStorage.setItem(key, JSON.stringify(value))
      if (expires) localStorage.setItem('__storejs_expire_mixin_' + key, String(Date.now() + ttlMs))
    }
  }, { entries, ttlMs })
}

// One browser suite's set-up, registered in the calling `describe` (or the file): dev-service
// and the static server for the whole suite, dev-service's sample state again before each test
// (`reset: false` leaves that to the tests), `beforeEach(handles)` for what each test of the
// suite starts from, and every browser a test opened through `opened` closed after it.
// `browser: { viewport }` opens one browser for the whole suite instead.
// The handles are filled in when the suite starts, so they can be taken apart at once:
//   const { dev, web, opened } = useBrowserSuite()
//   browser = await opened(launchWorkspace(dev, web))
export function useBrowserSuite ({ build = BROWSER_BUILD, reset = true, beforeEach: eachTest, browser: shared } = {}) {
  const dev = {}
  const web = {}
  const browser = {}
  const open = new Set()
  let started = false
  // a test cancelled by its suite's time limit runs on and may still open a browser after the
  // suite has ended; that one is closed at once, or it would keep the test file running
  let ended = false
  const closeOpened = async () => {
    for (const b of open) await b.close()
    open.clear()
  }

  before(async () => {
    Object.assign(dev, await startDevService())
    started = true
    Object.assign(web, await startStaticServer(build))
    if (shared) {
      Object.assign(browser, await launchBrowser())
      if (shared.viewport) await browser.page.setViewportSize(shared.viewport)
    }
  })
  after(async () => {
    ended = true
    await closeOpened()
    if (browser.close) await browser.close()
    if (web.close) await web.close()
    if (started) await dev.stop()
  })
  beforeEach(async () => {
    if (reset) await dev.control.reset()
    if (eachTest) await eachTest({ dev, web, browser })
  })
  afterEach(closeOpened)

  return {
    dev,
    web,
    browser,
    // records a browser (or the promise of one) to be closed after the test, and returns it
    async opened (launching) {
      const b = await launching
      if (ended) {
        await b.close()
        throw new Error('the suite ended before this browser opened')
      }
      open.add(b)
      return b
    }
  }
}
