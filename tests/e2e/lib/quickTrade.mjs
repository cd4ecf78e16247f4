// The quick-trade panel of the browser build, as quick-trade.test.mjs drives it: a signed-in
// demo user with a crypto pair on the watchlist, the pair chosen in the analysis view and the
// panel opened from the floating button; dev-service's trading controls.
import assert from 'node:assert/strict'
import { launchBrowser, seedStorage, waitFor } from './harness.mjs'

export const PAIR = 'BTC/USDT'
export const DRAWER = '.quick-trade-drawer'
export const ACCOUNT_DIALOG = '.profile-exchange-modal'

// POSTs to one of dev-service's test controls (/quickTrade/refuse, /credentials/accounts, ...).
export async function tradingControl (dev, p, body) {
  const res = await fetch(dev.origin + '/__dev__' + p, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
    signal: AbortSignal.timeout(5000)
  })
  assert.equal(res.status, 200)
  return res.json()
}

// The requests dev-service saw for a path after the request numbered `afterSeq`.
export async function requestsOf (dev, path, method = 'GET', afterSeq = 0) {
  return (await dev.control.requests({ path, method })).filter((r) => r.seq > afterSeq)
}

async function addPairToWatchlist (dev, token) {
  const res = await fetch(dev.origin + '/api/market/watchlist/add', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Authorization: 'Bearer ' + token },
    body: JSON.stringify({ market: 'Crypto', symbol: PAIR, name: 'Bitcoin' }),
    signal: AbortSignal.timeout(5000)
  })
  assert.equal((await res.json()).code, 1)
}

// Opens the start page signed in, picks the crypto pair on the watchlist and opens the panel
// from the floating button. Resolves with the browser (closed again on failure).
export async function openQuickTrade (dev, web, { theme = 'light', fakeClock = false, width = 1440, height = 900 } = {}) {
  const { token, userinfo } = await dev.control.signInDemo()
  await addPairToWatchlist(dev, token)
  const browser = await launchBrowser()
  const { page } = browser
  try {
    await page.setViewportSize({ width, height })
    await seedStorage(page, [
      ['orvanti_welcome_closing_scan_20261109_dismissed', 1, false], ['lang', 'zh-CN', false], ['nav_theme', theme, false],
      ['Access-Token', token, true], ['User-Info', userinfo, true]
    ])
    if (fakeClock) await page.clock.install()
    await page.goto(`${web.origin}/#/ai-asset-analysis`)
    const card = `.watchlist-card[data-key="Crypto:${PAIR}"]`
    await page.waitForSelector(card, { state: 'visible' })
    await page.click(card)
    // the button bobs without end, so it never stands still for a plain click
    await page.locator('.quick-trade-fab').click({ force: true })
    await page.waitForSelector(`${DRAWER} .qt-panel`, { state: 'visible' })
  } catch (e) {
    await browser.close()
    throw e
  }
  return browser
}

// Waits until the panel shows the chosen account's balance.
export async function balanceShown (page) {
  await waitFor(async () => (await page.locator(`${DRAWER} .qt-balance-swap .qt-balance-amount`).count()) > 0, { message: 'the balance' })
}
