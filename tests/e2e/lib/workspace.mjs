// The analysis workspace page of the browser build, as the workspace and report tests drive it:
// opening it (signed in as the demo user or as a guest), picking from its selects, dev-service's
// workspace controls and screenshots.
import assert from 'node:assert/strict'
import { mkdir } from 'node:fs/promises'
import path from 'node:path'
import { launchBrowser, seedStorage, ROOT } from './harness.mjs'
import { clickDialogButton, clickSettled } from './pointer.mjs'

export const SHOTS = path.join(ROOT, '.tmp/e2e-shots')
const WELCOME_DISMISSED = ['orvanti_welcome_closing_scan_20261109_dismissed', 1, false]

// POSTs to one of dev-service's control routes of an area (/__dev__/<area><path>).
export async function areaControl (dev, area, p, body) {
  const res = await fetch(dev.origin + '/__dev__/' + area + p, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
    signal: AbortSignal.timeout(5000)
  })
  assert.equal(res.status, 200)
  return res.json()
}

// Calls the service's own API as the user of `token` (a signInDemo() session's) and resolves with
// the reply's data once it says `code` 1.
export async function serviceCall (dev, token, p, { method = 'POST', body } = {}) {
  const res = await fetch(dev.origin + p, {
    method,
    headers: { 'Content-Type': 'application/json', Authorization: 'Bearer ' + token },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(5000)
  })
  const reply = await res.json()
  assert.equal(reply.code, 1, p + ': ' + JSON.stringify(reply))
  return reply.data
}

// POSTs to one of dev-service's workspace controls (/entitlements, /pace, ...).
export function workspaceControl (dev, p, body) {
  return areaControl(dev, 'workspace', p, body)
}

// Opens the workspace in a fresh browser (at the given size, theme and interface language, Chinese
// unless `lang` says otherwise), with the welcome dialog dismissed; signed in, it waits for the demo
// watchlist's prices. Resolves with the browser (closed again on failure).
export async function launchWorkspace (dev, web, { signedIn = true, hash = '#/ai-asset-analysis', fakeClock = false, theme = null, width = 1440, height = 900, lang = null } = {}) {
  const browser = await launchBrowser()
  const { page } = browser
  try {
    await page.setViewportSize({ width, height })
    const entries = [WELCOME_DISMISSED, ['lang', lang || 'zh-CN', false]]
    if (lang) entries.push(['app_language', lang, false])
    if (theme) entries.push(['nav_theme', theme, false])
    if (signedIn) {
      const { token, userinfo } = await dev.control.signInDemo()
      entries.push(['Access-Token', token, true], ['User-Info', userinfo, true])
    }
    await seedStorage(page, entries)
    if (fakeClock) await page.clock.install()
    await page.goto(`${web.origin}/${hash}`)
    await page.waitForSelector('.analysis-view', { state: 'visible' })
    if (signedIn) await page.waitForSelector('.watchlist-card[data-key="CNStock:600519"] .watchlist-price')
  } catch (e) {
    await browser.close()
    throw e
  }
  return browser
}

// Opens the select (in the page or in an open dialog) and clicks the first item of its open
// dropdown that matches the filter.
export async function pick (page, selectClass, filter, dropdownClass = '') {
  await clickSettled(page.locator(`${selectClass} .ant-select-selection`).first())
  const option = page.locator(`.ant-select-dropdown${dropdownClass}:not(.ant-select-dropdown-hidden) .ant-select-dropdown-menu-item`, filter).first()
  // the list hangs in the page, not in a dialog: a click while it still slides open would be
  // retried with the page behind scrolled
  await clickSettled(option, { onTop: false })
}

// The question a run asks first, "do you hold a position?", and its start button.
export const POSITION_DIALOG = '.position-modal-wrap'
export const START_ANALYSIS = '开始分析'

// Answers the position question "no" once its dialog has opened, and waits for the hint the answer
// shows above the footer (it moves the start button down).
export async function answerNoPosition (page) {
  await clickSettled(page.locator(`${POSITION_DIALOG} .position-no`))
  await page.waitForSelector(`${POSITION_DIALOG} .ant-alert`, { state: 'visible' })
}

// Picks the instrument (and the timeframe, when given), presses analyse and answers the position
// question "no"; the start button is the caller's.
export async function startRun (page, { symbol = '600519', timeframe } = {}) {
  await pick(page, '.symbol-select', { has: page.locator('.option-symbol', { hasText: new RegExp('^' + symbol + '$') }) })
  if (timeframe) await pick(page, '.timeframe-select', { has: page.locator('.timeframe-code', { hasText: new RegExp('^' + timeframe + '$') }) }, '.timeframe-dropdown')
  await clickSettled(page.locator('button.analyze-button'))
  await answerNoPosition(page)
}

// Presses the position question's start button as a user does (clickDialogButton).
export function startAnalysis (page, options) {
  return clickDialogButton(page, POSITION_DIALOG, START_ANALYSIS, options)
}

export async function shot (page, name) {
  await mkdir(SHOTS, { recursive: true })
  await page.screenshot({ path: path.join(SHOTS, name + '.png'), fullPage: true })
}
