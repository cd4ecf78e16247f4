// The stock scanner page of the browser build, as its end-to-end tests drive it: opening it
// (signed in as the demo user, as a guest, or with a token the service does not know), and
// dev-service's scanner controls.
import assert from 'node:assert/strict'
import { launchBrowser, seedStorage } from './harness.mjs'

const WELCOME_DISMISSED = ['orvanti_welcome_closing_scan_20261109_dismissed', 1, false]

// POSTs to one of dev-service's scanner controls (/signal, /emit, /pace, ...); GET without a body.
export async function scannerControl (dev, p, body) {
  const res = await fetch(dev.origin + '/__dev__/scanner' + p, {
    method: body === undefined ? 'GET' : 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(5000)
  })
  assert.equal(res.status, 200)
  return res.json()
}

// as: 'demo' (signed in), 'guest', or 'stale' (a stored token and user the service does not know)
export async function launchScanner (dev, web, { as = 'demo', theme = 'light', width = 1440, height = 900 } = {}) {
  const browser = await launchBrowser()
  const { page } = browser
  try {
    await page.setViewportSize({ width, height })
    const entries = [WELCOME_DISMISSED, ['lang', 'zh-CN', false], ['nav_theme', theme, false]]
    if (as === 'demo') {
      const { token, userinfo } = await dev.control.signInDemo()
      entries.push(['Access-Token', token, true], ['User-Info', userinfo, true])
    } else if (as === 'stale') {
      const userinfo = { id: 1, username: 'demo', nickname: 'Demo', is_demo: true, timezone: 'Asia/Shanghai' }
      entries.push(['Access-Token', 'stale-token-e2e', true], ['User-Info', userinfo, true], ['User-Roles', [{ id: 'user', permissionList: [] }], true])
    }
    await seedStorage(page, entries)
    await page.goto(`${web.origin}/#/stock-scanner`)
    await page.waitForSelector('.stock-scanner .signal-table .ant-table-row', { state: 'visible', timeout: 20000 })
  } catch (e) {
    await browser.close()
    throw e
  }
  return browser
}
