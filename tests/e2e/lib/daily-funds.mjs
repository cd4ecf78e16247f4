// The sector money-flow page of the browser build, as daily-funds.test.mjs and the benchmark
// drive it: dev-service's dailyFunds controls, opening the page (optionally on the page's fake
// clock, with reduced motion or a theme), screenshots, and what moves on the page and which style
// rules reach its tile boxes' generated content (functions run in the page, in either engine).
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

// In the page, in either engine (each refers to nothing outside itself, so that its source can be
// handed to a page): the parts of the money-flow page that move, each as "class: what" (an
// element or its generated content with an animation or a transition of some length), counted.
export function movingParts () {
  const out = {}
  const root = document.querySelector('.funds-page')
  for (const el of [root, ...root.querySelectorAll('*')]) {
    for (const pseudo of ['', '::before', '::after']) {
      const style = getComputedStyle(el, pseudo || null)
      if (pseudo && style.content === 'none') continue
      const moving = []
      if (style.animationName !== 'none' && style.animationDuration.split(',').some((d) => parseFloat(d) > 0)) moving.push('animation ' + style.animationName)
      if (style.transitionDuration.split(',').some((d) => parseFloat(d) > 0)) moving.push('transition ' + style.transitionProperty)
      if (!moving.length) continue
      const key = `${el.tagName.toLowerCase()}.${(el.getAttribute('class') || '').trim().split(/\s+/).join('.')}${pseudo}: ${moving.join(', ')}`
      out[key] = (out[key] || 0) + 1
    }
  }
  return out
}

// In the page: the selectors of the page's style rules in force (media rules that match included)
// that style the ::before or ::after of a heatmap tile box. The engine resolves both for every
// element some such rule reaches, on every restyle, drawn or not: the tile boxes, which each
// re-pack restyles, are to meet none.
export function pseudoRulesOnTileBoxes () {
  const selectors = (text) => {
    const out = []
    let depth = 0
    let part = ''
    for (const ch of text) {
      if (ch === '(') depth++
      if (ch === ')') depth--
      if (ch === ',' && depth === 0) { out.push(part.trim()); part = '' } else part += ch
    }
    return [...out, part.trim()]
  }
  const rules = []
  const walk = (list) => {
    for (const rule of list) {
      if (rule instanceof CSSMediaRule) { if (matchMedia(rule.media.mediaText).matches) walk(rule.cssRules) }
      else if (rule instanceof CSSSupportsRule) walk(rule.cssRules)
      else if (rule instanceof CSSStyleRule) rules.push(rule.selectorText)
    }
  }
  for (const sheet of document.styleSheets) walk(sheet.cssRules)
  const boxes = [...document.querySelectorAll('.tile-place')]
  const found = new Set()
  for (const text of rules) {
    for (const selector of selectors(text)) {
      const pseudo = /::?(before|after)$/i.exec(selector)
      if (!pseudo) continue
      // the element part; "a ::before" (a minifier's "a *::before") is "a *"
      let element = selector.slice(0, pseudo.index)
      if (element === '' || /[\s>+~]$/.test(element)) element += '*'
      let reaches = false
      try { reaches = boxes.some((box) => box.matches(element)) } catch (e) { /* a selector this engine does not know */ }
      if (reaches) found.add(selector)
    }
  }
  return { boxes: boxes.length, selectors: [...found] }
}
