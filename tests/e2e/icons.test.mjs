// Icons in the browser build against dev-service: every page of the menu, opened signed in,
// draws each of its kit icons (an icon whose drawing was in neither the entry nor the page's
// chunks renders as an empty <i class="anticon">).
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite } from './lib/harness.mjs'
import { launchWorkspace, shot } from './lib/workspace.mjs'
import { fundsControl, TRADING_MINUTE } from './lib/daily-funds.mjs'

const PAGES = [
  ['ai-asset-analysis', '.analysis-view'],
  ['daily-funds', '.heat-tile'],
  ['stock-scanner', '.ant-pro-basicLayout-content'],
  ['event-driven', '.ant-pro-basicLayout-content'],
  ['domestic-futures', '.ant-pro-basicLayout-content'],
  ['billing', '.ant-pro-basicLayout-content'],
  ['profile', '.profile-page .profile-name']
]

describe('icons on every page', { timeout: 300000 }, () => {
  const { dev, web, opened } = useBrowserSuite()

  it('draws every icon of each page', async () => {
    await fundsControl(dev, '/clock', { now: TRADING_MINUTE, frozen: true })
    const { page } = await opened(launchWorkspace(dev, web))
    for (const [route, ready] of PAGES) {
      await page.goto(`${web.origin}/#/${route}`)
      await page.waitForSelector(ready, { state: 'visible' })
      await page.waitForLoadState('networkidle', { timeout: 15000 }).catch(() => {})
      const icons = await page.evaluate(() => [...document.querySelectorAll('i.anticon')].map((i) => ({
        type: [...i.classList].find((c) => c.startsWith('anticon-') && c !== 'anticon-spin') || '',
        drawn: !!i.querySelector('svg')
      })))
      await shot(page, `icons-${route}`)
      assert.ok(icons.length > 0, `${route}: no icons at all`)
      assert.deepEqual(icons.filter((i) => !i.drawn).map((i) => i.type), [], `${route}: icons without a drawing`)
    }
  })
})
