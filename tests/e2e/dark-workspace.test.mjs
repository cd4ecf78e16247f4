// The workspace and report in the dark themes and at narrow widths, in the browser build against
// dev-service: the position question and the quota notice stay readable (WCAG contrast of their
// computed colours against the first opaque background behind them) and the forecast chart's
// price labels are whole inside the chart at 900 and 575 px. Screenshots go to .tmp/e2e-shots.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite } from './lib/harness.mjs'
import { mkdir } from 'node:fs/promises'
import path from 'node:path'
import { launchWorkspace, pick, shot, SHOTS } from './lib/workspace.mjs'

const { dev, web, opened } = useBrowserSuite()
let browser
let page

// Contrast ratio of each element's text against what is painted behind it: the text colour and
// the backgrounds up the tree (transparent ones skipped, translucent ones blended) down to the
// first opaque one, or white behind the page.
function contrasts (selector) {
  return page.$$eval(selector, (els) => {
    const parse = (c) => {
      const m = c.match(/rgba?\(([^)]+)\)/)
      if (!m) return [0, 0, 0, 0]
      const p = m[1].split(/[ ,/]+/).filter(Boolean).map(Number)
      return [p[0], p[1], p[2], p.length > 3 ? p[3] : 1]
    }
    const over = (top, under) => {
      const a = top[3]
      return [0, 1, 2].map((i) => top[i] * a + under[i] * (1 - a)).concat(1)
    }
    const backdrop = (el) => {
      const layers = []
      for (let n = el; n && n.nodeType === 1; n = n.parentElement) {
        const bg = parse(getComputedStyle(n).backgroundColor)
        if (bg[3] > 0) layers.push(bg)
        if (bg[3] >= 1) break
      }
      let colour = [255, 255, 255, 1]
      for (const layer of layers.reverse()) colour = over(layer, colour)
      return colour
    }
    const luminance = (c) => {
      const [r, g, b] = c.slice(0, 3).map((v) => {
        const s = v / 255
        return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4
      })
      return 0.2126 * r + 0.7152 * g + 0.0722 * b
    }
    return els.map((el) => {
      const bg = backdrop(el)
      const fg = over(parse(getComputedStyle(el).color), bg)
      const [a, b] = [luminance(fg), luminance(bg)].sort((x, y) => y - x)
      return { text: el.innerText.trim(), ratio: (a + 0.05) / (b + 0.05) }
    })
  })
}

function assertReadable (results, what) {
  assert.ok(results.length > 0, `no ${what} found`)
  for (const r of results) assert.ok(r.ratio >= 4.5, `${what} "${r.text}" has contrast ${r.ratio.toFixed(2)}`)
}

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

describe('workspace in the dark themes and narrow widths', { timeout: 300000 }, () => {
  for (const theme of ['dark', 'realdark']) {
    it(`keeps the quota notice, the disabled analyse button and the position question readable in ${theme}`, async () => {
      browser = await opened(launchWorkspace(dev, web, { theme }))
      page = browser.page
      assert.equal(await page.evaluate(() => document.body.classList.contains('dark')), true)
      await page.waitForSelector('.quota-banner .ant-alert', { state: 'visible' })
      assertReadable(await contrasts('.quota-banner .quota-line'), 'quota notice line')
      assertReadable(await contrasts('button.analyze-button[disabled]'), 'disabled analyse button')
      await shot(page, `dark-workspace-${theme}-1440`)

      await pick(page, '.symbol-select', { has: page.locator('.option-symbol', { hasText: /^600519$/ }) })
      await page.click('button.analyze-button')
      await page.waitForSelector('.position-modal-wrap .position-choice', { state: 'visible' })
      assertReadable(await contrasts('.position-modal-wrap .position-choice .ant-radio-wrapper > span:last-child'), 'position answer')
      assertReadable(await contrasts('.position-modal-wrap .position-question'), 'position question')
      // the radio circles are dark, not the kit's white
      const circle = await page.$eval('.position-modal-wrap .position-no .ant-radio-inner', (el) => getComputedStyle(el).backgroundColor)
      assert.notEqual(circle, 'rgb(255, 255, 255)')
      await page.click('.position-modal-wrap .position-no')
      await shot(page, `dark-workspace-${theme}-position`)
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
