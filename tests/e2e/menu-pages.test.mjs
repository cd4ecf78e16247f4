// Every page of the main frame's menu in the browser build, as a guest and as the demo user: each
// is opened from the menu and must raise no page error and write no console error while it loads
// and settles. A guest's choice of a page that needs a login lands on the sign-in page, which is
// read the same way.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite, launchBrowser, seedStorage, sleep } from './lib/harness.mjs'
import { fundsControl, TRADING_MINUTE } from './lib/daily-funds.mjs'

const WELCOME_DISMISSED = ['orvanti_welcome_closing_scan_20261109_dismissed', 1, false]
const MENU_LINKS = '.ant-pro-top-nav-header-menu .ant-menu-item a'
const SIGN_IN = '.login-page .login-card'
// what shows once a page has its data (the sign-in page stands for a guest's pages that need a login)
const READY = {
  '#/ai-asset-analysis': { guest: '.analysis-view .calendar-row:not(.calendar-placeholder)', user: '.watchlist-card[data-key="CNStock:600519"] .watchlist-price' },
  '#/daily-funds': '.funds-page .sector-table .ant-table-row',
  '#/stock-scanner': '.stock-scanner .signal-table .ant-table-row',
  '#/event-driven': '.event-main',
  '#/domestic-futures': '.futures-panel.market-panel',
  '#/billing': { guest: SIGN_IN, user: '.market-page .credits-product .pay-channels' },
  '#/profile': { guest: SIGN_IN, user: '.profile-page .profile-tabs .timezone-select' }
}
// replies and timers a page starts after its first data (second loads, idle-time loads, sockets)
const SETTLE_MS = 1500

const { dev, web, opened } = useBrowserSuite()

const readyOf = (target, who) => {
  const ready = READY[target]
  return typeof ready === 'string' ? ready : ready && ready[who]
}

// The page's errors from the start on: uncaught exceptions and console messages of type error.
function collectErrors (page) {
  const errors = []
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`))
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(`console error: ${m.text()}${m.location().url ? ' (' + m.location().url + ')' : ''}`)
  })
  return errors
}

async function openFrame (who) {
  // the money-flow page has its rows in trading hours only: the service's clock runs from a
  // trading minute, whatever the time of day the test runs at
  await fundsControl(dev, '/clock', { now: TRADING_MINUTE })
  const browser = await opened(launchBrowser())
  const { page } = browser
  await page.setViewportSize({ width: 1440, height: 900 })
  const entries = [WELCOME_DISMISSED, ['lang', 'zh-CN', false]]
  if (who === 'user') {
    const { token, userinfo } = await dev.control.signInDemo()
    entries.push(['Access-Token', token, true], ['User-Info', userinfo, true], ['User-Roles', [userinfo.role], true])
  }
  await seedStorage(page, entries)
  const errors = collectErrors(page)
  await page.goto(`${web.origin}/#/ai-asset-analysis`)
  await page.waitForSelector(MENU_LINKS)
  return { page, errors }
}

// Opens each page from the menu (from the address when the sign-in page has replaced the frame)
// and answers the errors of each, by page.
async function visitMenu (who) {
  const { page, errors } = await openFrame(who)
  const targets = await page.$$eval(MENU_LINKS, (links) => links.map((a) => a.getAttribute('href')))
  // the profile and billing pages are visited signed in even should the menu leave them out
  if (who === 'user') for (const extra of ['#/billing', '#/profile']) if (!targets.includes(extra)) targets.push(extra)
  const byPage = {}
  let seen = 0
  for (const target of targets) {
    const ready = readyOf(target, who)
    assert.ok(ready, `${target} has no ready mark in this test: add one`)
    // an entry the top menu folds away for want of room is opened from the address
    const link = page.locator(`${MENU_LINKS}[href="${target}"]`)
    if (await link.isVisible()) await link.click()
    else await page.goto(`${web.origin}/${target}`)
    await page.waitForSelector(ready, { state: 'visible', timeout: 20000 })
    await sleep(SETTLE_MS)
    byPage[target] = errors.slice(seen)
    seen = errors.length
    if (ready === SIGN_IN) await page.goto(`${web.origin}/#/ai-asset-analysis`)
  }
  return byPage
}

describe('every page of the menu', { timeout: 240000 }, () => {
  for (const who of ['guest', 'user']) {
    it(`opens without a page or console error (${who === 'user' ? 'signed in' : 'guest'})`, async () => {
      const byPage = await visitMenu(who)
      for (const target of Object.keys(READY)) assert.ok(target in byPage, `${target} was opened`)
      const faults = Object.entries(byPage).filter(([, errors]) => errors.length)
      assert.deepEqual(faults, [], faults.map(([target, errors]) => `${target}:\n  ${errors.join('\n  ')}`).join('\n'))
    })
  }
})
