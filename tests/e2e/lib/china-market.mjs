// The China-market pages of the browser build (domestic futures, event calendar), as their
// end-to-end tests drive them: opening a page in a fresh browser, dev-service's area controls
// and reading the futures chart's option from its live instance.
import assert from 'node:assert/strict'
import { launchBrowser, seedStorage } from './harness.mjs'

const WELCOME_DISMISSED = ['orvanti_welcome_closing_scan_20261109_dismissed', 1, false]

// POSTs to one of an area's controls, e.g. areaControl(dev, 'domesticFutures', '/state', {...}).
export async function areaControl (dev, area, p, body) {
  const res = await fetch(`${dev.origin}/__dev__/${area}${p}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(body),
    signal: AbortSignal.timeout(5000)
  })
  assert.equal(res.status, 200)
  return res.json()
}

// Opens `hash` in a fresh browser, in Chinese, optionally signed in as the demo user, with extra
// local-storage entries ([key, value] pairs, written as JSON) and a theme; waits for `ready`.
export async function launchChinaMarketPage (dev, web, { hash, ready, signedIn = false, storage = [], theme = 'light', width = 1440 }) {
  const browser = await launchBrowser()
  const { page } = browser
  try {
    await page.setViewportSize({ width, height: 1000 })
    const entries = [WELCOME_DISMISSED, ['lang', 'zh-CN', false], ['nav_theme', theme, false], ...storage.map(([k, v]) => [k, v, false])]
    if (signedIn) {
      const { token, userinfo } = await dev.control.signInDemo()
      entries.push(['Access-Token', token, true], ['User-Info', userinfo, true])
    }
    await seedStorage(page, entries)
    await page.goto(`${web.origin}/${hash}`)
    await page.waitForSelector(ready, { state: 'visible' })
  } catch (e) {
    await browser.close()
    throw e
  }
  return browser
}

// The option the futures chart last set on its ECharts instance, reduced to what the tests read.
export function futuresChartOption (page) {
  return page.evaluate(() => {
    const vm = document.querySelector('.futures-chart').__vue__
    const option = vm.chart.getOption()
    return {
      series: option.series.map((s) => ({ name: s.name, type: s.type, length: s.data.length, data: s.data })),
      xAxis: option.xAxis.map((a) => a.data),
      textColor: option.textStyle && option.textStyle.color
    }
  })
}
