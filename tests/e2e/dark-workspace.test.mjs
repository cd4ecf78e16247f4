// The report at narrow widths in the dark theme, in the browser build against dev-service: the
// forecast chart's price labels are whole inside the chart at 900 and 575 px. (The workspace's
// dialogs, drawers, pop-ups, notices and disabled controls in both dark themes are read by the
// dark sweep, dark-sweep-<theme>-<width>.test.mjs.) Screenshots go to .tmp/e2e-shots.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite } from './lib/harness.mjs'
import { mkdir } from 'node:fs/promises'
import path from 'node:path'
import { launchWorkspace, startRun, startAnalysis, SHOTS } from './lib/workspace.mjs'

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

describe('workspace at narrow widths', { timeout: 300000 }, () => {
  it('shows the forecast chart\'s price labels whole at 900 and 575 px', async () => {
    browser = await opened(launchWorkspace(dev, web, { theme: 'dark', width: 900, height: 640 }))
    page = browser.page
    await startRun(page)
    await startAnalysis(page)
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
