// The sector money-flow page of the browser build, as daily-funds.test.mjs and the benchmark
// drive it: dev-service's dailyFunds controls, opening the page (optionally on the page's fake
// clock, with reduced motion or a theme) and screenshots.
import assert from 'node:assert/strict'
import { mkdir } from 'node:fs/promises'
import path from 'node:path'
import { launchBrowser, seedStorage, ROOT } from './harness.mjs'

export const SHOTS = path.join(ROOT, '.tmp/e2e-shots')
export const OVERVIEW = '/api/daily-funds/overview'
// a minute of trading in Beijing: before 09:25 the service's overview is preparing and has no rows
export const TRADING_MINUTE = '2026-12-15T10:31:20+08:00'
export const WELCOME_DISMISSED = ['orvanti_welcome_closing_scan_20261109_dismissed', 1, false]

// POSTs to one of dev-service's dailyFunds controls (/clock, /market, /stocks).
export async function fundsControl (dev, p, body) {
  const res = await fetch(dev.origin + '/__dev__/dailyFunds' + p, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
    signal: AbortSignal.timeout(5000)
  })
  assert.equal(res.status, 200)
  return res.json()
}

// Opens "/daily-funds" in a fresh browser in Chinese and waits for the page's root. Resolves with
// the browser (closed again on failure). `clock`: a time for the page's fake clock (installed
// before the page's scripts run), standing still from `pauseAt` on; `reducedMotion`: the user's system asks for reduced motion;
// `beforeOpen(page)`: called before the page is opened (to watch its first requests).
export async function launchDailyFunds (dev, web, { width = 1440, height = 900, clock, pauseAt, reducedMotion = false, theme, beforeOpen } = {}) {
  const browser = await launchBrowser()
  const { page } = browser
  try {
    await page.setViewportSize({ width, height })
    if (reducedMotion) await page.emulateMedia({ reducedMotion: 'reduce' })
    const entries = [WELCOME_DISMISSED, ['lang', 'zh-CN', false]]
    if (theme) entries.push(['nav_theme', theme, false])
    await seedStorage(page, entries)
    if (clock !== undefined) await page.clock.install({ time: clock })
    if (clock !== undefined && pauseAt !== undefined) await page.clock.pauseAt(pauseAt)
    if (beforeOpen) await beforeOpen(page)
    await page.goto(`${web.origin}/#/daily-funds`)
    await page.waitForSelector('.funds-page', { state: 'visible' })
  } catch (e) {
    await browser.close()
    throw e
  }
  return browser
}

// The overview requests dev-service recorded, as { time, kind }.
export async function overviewReads (dev) {
  return (await dev.control.requests({ path: OVERVIEW, method: 'GET' })).map((r) => ({ time: r.time, kind: r.query.kind }))
}

// Makes the document hidden or visible again, with the change event the page listens for.
export async function setHidden (page, hidden) {
  await page.evaluate((value) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (value ? 'hidden' : 'visible') })
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => value })
    document.dispatchEvent(new Event('visibilitychange'))
  }, hidden)
}

export async function shot (page, name) {
  await mkdir(SHOTS, { recursive: true })
  await page.screenshot({ path: path.join(SHOTS, name + '.png'), fullPage: true })
}
