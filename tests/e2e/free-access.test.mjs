// The end of a free-access offer in the browser build, on the page's own clock: the workspace
// notices it at its next 30-second look and reads the entitlements once more, the scanner page at
// a window focus after a sleep and reads its status once more; neither reads again for an offer
// that has ended.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite, waitFor } from './lib/harness.mjs'
import { launchWorkspace, workspaceControl, shot } from './lib/workspace.mjs'
import { launchScanner, scannerControl } from './lib/scanner.mjs'

const ENTITLEMENTS = '/api/entitlements/summary'
const STATUS = '/api/stock-scanner/status'

const { dev, web, opened } = useBrowserSuite()

// an offer that began an hour ago and ends `endsInMs` from now
function offerEnding (endsInMs) {
  const now = Date.now()
  return { active: true, starts_at: new Date(now - 3600000).toISOString(), ends_at: new Date(now + endsInMs).toISOString(), end: now + endsInMs }
}

const reads = async (path) => (await dev.control.requests({ path, method: 'GET' })).length

// The page's clock stopped just ahead of its now: from here only the test moves it.
async function pauseClock (page) {
  const now = await page.evaluate(() => Date.now())
  await page.clock.pauseAt(now + 500)
  return now + 500
}

const pageFaults = (browser) => browser.consoleLines.filter((l) => l.startsWith('error:') || l.startsWith('pageerror:'))

describe('the end of a free-access offer', { timeout: 240000 }, () => {
  it('makes the workspace read its entitlements once more at the next look, and shows the quota again', async () => {
    const { end, ...offer } = offerEnding(120000)
    await workspaceControl(dev, '/entitlements', { free_access: offer })
    const browser = await opened(launchWorkspace(dev, web, { fakeClock: true }))
    const { page } = browser
    await page.waitForSelector('.analysis-toolbar .quota-banner-free', { state: 'visible' })
    const pausedAt = await pauseClock(page)
    assert.ok(end - pausedAt > 30000, 'the page opened well before the end of the offer')
    await waitFor(async () => (await reads(ENTITLEMENTS)) === 1, { message: 'the entitlements read at the start' })
    await shot(page, 'free-access-workspace-running')

    // looks before the end change nothing
    await page.clock.runFor(end - pausedAt - 1000)
    assert.equal(await reads(ENTITLEMENTS), 1)
    assert.equal(await page.locator('.analysis-toolbar .quota-banner-free').count(), 1)

    // past the end, the next look (at most 30 s on) reads them again; the reply still carries the
    // ended offer, which asks for nothing more
    await page.clock.runFor(62000)
    await waitFor(async () => (await reads(ENTITLEMENTS)) === 2, { message: 'the entitlements read once more' })
    await page.waitForSelector('.analysis-toolbar .quota-banner .quota-ai', { state: 'visible' })
    assert.equal(await page.locator('.analysis-toolbar .quota-banner-free').count(), 0)
    await page.clock.runFor(62000)
    await page.waitForTimeout(300)
    assert.equal(await reads(ENTITLEMENTS), 2)
    await shot(page, 'free-access-workspace-ended')
    assert.deepEqual(pageFaults(browser), [])
  })

  it('makes the scanner page read its status once more at a window focus after the end', async () => {
    const { end, ...offer } = offerEnding(120000)
    await scannerControl(dev, '/quota', { free_access: offer })
    const browser = await opened(launchScanner(dev, web, { fakeClock: true }))
    const { page } = browser
    const tag = page.locator('.scanner-quota-tag')
    await tag.waitFor({ state: 'visible' })
    await pauseClock(page)
    assert.match(await tag.innerText(), /限时免费/)
    assert.match(await tag.getAttribute('class'), /ant-tag-green/)
    const before = await reads(STATUS)

    // the window slept past the end with its timers stopped; the focus that wakes it looks at once
    await page.clock.setSystemTime(end + 60000)
    await page.evaluate(() => window.dispatchEvent(new Event('focus')))
    await waitFor(async () => (await reads(STATUS)) === before + 1, { message: 'the status read once more' })
    await waitFor(async () => /今日剩余/.test(await tag.innerText()), { message: 'the quota without the offer' })
    await page.evaluate(() => window.dispatchEvent(new Event('focus')))
    await page.waitForTimeout(300)
    assert.equal(await reads(STATUS), before + 1)
    assert.deepEqual(pageFaults(browser), [])
  })
})
