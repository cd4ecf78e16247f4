// The workspace and report in the dark themes and at narrow widths, in the browser build against
// dev-service: every dialog, drawer, pop-up, notice and disabled control of the workspace stays
// dark and readable (the WCAG contrast of each text's computed colour against what is painted
// behind it, and no light grey surface or border), and the forecast chart's price labels are
// whole inside the chart at 900 and 575 px. Screenshots go to .tmp/e2e-shots.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite } from './lib/harness.mjs'
import { mkdir } from 'node:fs/promises'
import path from 'node:path'
import { launchWorkspace, pick, SHOTS } from './lib/workspace.mjs'
import { openStartPage } from './lib/quickTrade.mjs'
import { CASES, runSteps, auditRegion, darkFaults, seedWorkspaceData } from './lib/darkWorkspace.mjs'

const { dev, web, opened } = useBrowserSuite()
let browser
let page

// The chart's price labels and the box they must lie in: the chart card, clipped by every
// ancestor that clips or scrolls its content.
function priceLabelBoxes () {
  return page.evaluate(() => {
    const chart = document.querySelector('.quant-forecast-chart')
    const labels = [...chart.querySelectorAll('text, .qfc-price-label')].filter((el) => /^[\d,]+\.\d+$/.test(el.textContent.trim()))
    return labels.map((el) => {
      let box = chart.getBoundingClientRect()
      box = { left: box.left, right: box.right }
      for (let n = el.parentElement; n && n !== chart; n = n.parentElement) {
        if (getComputedStyle(n).overflowX === 'visible') continue
        const r = n.getBoundingClientRect()
        box = { left: Math.max(box.left, r.left), right: Math.min(box.right, r.right) }
      }
      const r = el.getBoundingClientRect()
      return { text: el.textContent.trim(), left: r.left, right: r.right, box }
    })
  })
}

describe('workspace in the dark themes and narrow widths', { timeout: 900000 }, () => {
  // Both dark themes and both widths, each once. The cases run in order on one page, inside one
  // test: the suite's hooks reset dev-service and close the browsers after every test.
  for (const { theme, width, height } of [{ theme: 'dark', width: 1440, height: 900 }, { theme: 'realdark', width: 900, height: 640 }]) {
    it(`keeps every dialog, drawer, pop-up, notice and disabled control dark and readable in ${theme} at ${width} px`, async () => {
      const session = await dev.control.signInDemo()
      await seedWorkspaceData(dev, session.token)
      browser = await opened(openStartPage(web, session, { theme, width, height, ready: '.watchlist-card[data-key="CNStock:600519"] .watchlist-price' }))
      page = browser.page
      assert.equal(await page.evaluate(() => document.body.classList.contains('dark')), true)
      await mkdir(SHOTS, { recursive: true })
      const faults = {}
      for (const c of CASES) {
        await page.evaluate(runSteps, c.open)
        await page.screenshot({ path: path.join(SHOTS, `dark-${theme}-${width}-${c.name}.png`) })
        const items = await page.evaluate(auditRegion, { root: c.root, skip: c.skip || [] })
        assert.ok(items && items.some((i) => i.text), `${c.what}: ${c.root} is not shown or shows no text`)
        const found = darkFaults(items)
        if (found.length) faults[c.name] = found
        await page.evaluate(runSteps, c.close)
      }
      assert.deepEqual(faults, {})
    })
  }

  it('shows the forecast chart\'s price labels whole at 900 and 575 px', async () => {
    browser = await opened(launchWorkspace(dev, web, { theme: 'dark', width: 900, height: 640 }))
    page = browser.page
    await pick(page, '.symbol-select', { has: page.locator('.option-symbol', { hasText: /^600519$/ }) })
    await page.click('button.analyze-button')
    await page.waitForSelector('.position-modal-wrap .position-choice', { state: 'visible' })
    await page.click('.position-modal-wrap .position-no')
    await page.locator('.position-modal-wrap .ant-modal-footer .ant-btn-primary').click()
    await page.waitForSelector('.quant-forecast-chart .qfc-svg', { state: 'visible', timeout: 30000 })
    for (const width of [900, 575]) {
      await page.setViewportSize({ width, height: 640 })
      await page.waitForTimeout(300)
      await page.locator('.quant-forecast-chart').scrollIntoViewIfNeeded()
      const labels = await priceLabelBoxes()
      assert.equal(labels.length, 5, `price labels at ${width}: ${JSON.stringify(labels)}`)
      for (const l of labels) {
        assert.ok(l.left >= l.box.left - 0.5 && l.right <= l.box.right + 0.5, `"${l.text}" at ${width} px lies outside the chart: ${JSON.stringify(l)}`)
      }
      await mkdir(SHOTS, { recursive: true })
      await page.locator('.quant-forecast-chart').screenshot({ path: path.join(SHOTS, `dark-workspace-chart-${width}.png`) })
    }
  })
})
