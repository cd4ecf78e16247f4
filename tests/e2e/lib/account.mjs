// The account pages of the browser build (profile and billing), as their tests drive them:
// opening a page signed in as the demo user in a chosen theme and width, dev-service's users
// and billing controls, the page's messages and screenshots.
import assert from 'node:assert/strict'
import { launchBrowser, seedStorage } from './harness.mjs'
import { shot } from './workspace.mjs'

export { shot }

const WELCOME_DISMISSED = ['orvanti_welcome_closing_scan_20261109_dismissed', 1, false]

// POSTs to a control of dev-service: area 'users' or 'billing', path '/account', '/pace', ...
export async function control (dev, area, p, body) {
  const res = await fetch(`${dev.origin}/__dev__/${area}${p}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
    signal: AbortSignal.timeout(5000)
  })
  assert.equal(res.status, 200)
  return res.json()
}

// Opens `hash` in a fresh browser, in Chinese, signed in as the demo user, and waits for
// `ready`. Resolves with the browser (closed again on failure).
export async function launchAccountPage (dev, web, { hash, ready, theme = 'light', width = 1440, height = 900 }) {
  const browser = await launchBrowser()
  const { page } = browser
  try {
    await page.setViewportSize({ width, height })
    const { token, userinfo } = await dev.control.signInDemo()
    await seedStorage(page, [WELCOME_DISMISSED, ['lang', 'zh-CN', false], ['nav_theme', theme, false],
      ['Access-Token', token, true], ['User-Info', userinfo, true]])
    await page.goto(`${web.origin}/${hash}`)
    await page.waitForSelector(ready, { state: 'visible' })
  } catch (e) {
    e.message += '\npage console:\n' + browser.consoleLines.slice(-20).join('\n')
    await browser.close()
    throw e
  }
  return browser
}

// The text of the messages shown now.
export function messages (page) {
  return page.locator('.ant-message').innerText().catch(() => '')
}
