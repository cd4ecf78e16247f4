// The odd-reply sweeps of the browser build: a page's replies taken from dev-service as it
// answers them, then scripted with every number and text field set to an odd value (the client tests'
// `oddReplies`), and what the page then shows read as the component sweeps read it (the client tests'
// `screenText`, run in the page) and searched for the client tests' raw marks; with a text of
// stacked combining marks, what their ink draws outside its box is measured too.
import assert from 'node:assert/strict'
import { ODD_VALUES, STACKED_MARK_VALUES, STACKED_MARKS_MAX, oddReplies, screenText, stepLog } from '../../client/oddReplies.js'

// The values a sweep of the built page takes (the component sweeps take every one): the platform's
// exponent form at both ends and at full length, a text, null, a record, a missing field, the
// platform's words for no number and for no date and a number in exponent form as texts, and a
// long unbroken text.
const BUILD_SWEEP = ['1e21', '1e307', 'float noise', 'text', 'null', 'record', 'missing', 'NaN text', 'Invalid Date text', 'exponent text', 'long text']
// ... and two of the texts whose combining marks stack (one letter with 2,000 marks above it, and
// with marks above and below it in turn), whose ink every look measures (`inkOutsideBoxes`)
const MARK_LABELS = STACKED_MARK_VALUES.map(([label]) => label)
BUILD_SWEEP.push('stacked marks', 'marks above and below')

// Whether the odd value of `label` is a text whose combining marks stack.
export function stacksMarks (label) {
  return MARK_LABELS.includes(label)
}

// The client tests' odd values a sweep of the built page takes, as [label, value].
export function buildValues () {
  return ODD_VALUES.filter(([label]) => BUILD_SWEEP.includes(label))
}

// `oddReplies` for a sweep of the built page.
export function buildSweep (sample, options) {
  return oddReplies(sample, options).filter(([label]) => BUILD_SWEEP.includes(label))
}

// dev-service's own reply to `path` for the holder of `token`.
export async function serviceReply (dev, path, { token, method = 'GET', body } = {}) {
  const res = await fetch(dev.origin + path, {
    method,
    headers: { ...(token ? { Authorization: 'Bearer ' + token } : {}), ...(body ? { 'Content-Type': 'application/json' } : {}) },
    body: body ? JSON.stringify(body) : undefined,
    signal: AbortSignal.timeout(10000)
  })
  assert.equal(res.status, 200, path)
  return res.json()
}

// Every reply of `replies` ({ 'METHOD /path': body }) scripted for every request until the next reset.
export async function scriptReplies (dev, replies) {
  for (const [key, body] of Object.entries(replies)) {
    const [method, path] = key.split(' ')
    await dev.control.nextReply({ path, method, body, times: 0 })
  }
}

// The faults a sweep of the built page finds, as "label, where | fault" in `faults`: `look(page,
// label, where)` records the raw marks in what the user can read in `page` now (the document's
// text with its dialogs, messages and notifications, the values of its fields, the texts shown on
// hover) and, with `wide`, what sticks out of the window (`widerThanWindow`, with its `exempt`).
export function sweepFaults ({ wide = true, exempt = [] } = {}) {
  const log = stepLog((page) => page.evaluate(screenText))
  const look = async (page, label, where) => {
    await log.look(`${label}, ${where}`, page)
    if (stacksMarks(label)) {
      for (const ink of await inkOutsideBoxes(page)) log.found.push(`${label}, ${where} | ${ink}`)
    }
    if (!wide) return
    for (const box of await widerThanWindow(page, { exempt })) log.found.push(`${label}, ${where} | wider than the window: ${box}`)
  }
  return { faults: log.found, look }
}

// What the combining marks of the page's texts draw outside the boxes that show them, as one line
// for each window's height of the document where they do; [] when every mark's ink stays inside.
// A text's box is the element that holds its line, with the reach of the marks the client's
// reading keeps (`markedBoxes`). Ink is what the window shows, not what a layout box says: the
// window is taken as it is, with every text that carries marks drawn in no ink, and as it is once
// more, and a pixel those texts drew (it differs between the first two and is the same in the
// first and the last, so a clock that ticked in between is none) must lie inside the box of one
// of them. The document is looked at one window's height after another from the top, at most
// `screens` of them.
export async function inkOutsideBoxes (page, { screens = 6 } = {}) {
  const found = []
  const shoot = () => page.screenshot({ animations: 'disabled', caret: 'hide', scale: 'css' })
  const height = await page.evaluate(() => document.documentElement.scrollHeight)
  const view = page.viewportSize()
  const scrolled = await page.evaluate(() => scrollY)
  try {
    for (let top = 0, n = 0; n < screens && (n === 0 || top < height); top += view.height, n++) {
      await page.evaluate((y) => scrollTo(0, y), top)
      // the first shot also brings what still moves to its end (a tab sliding in), where it is measured
      const marked = await shoot()
      const { boxes, at } = await page.evaluate(markedBoxes, STACKED_MARKS_MAX)
      if (!boxes.length) continue
      await page.evaluate(setMarks, false)
      const bare = await shoot()
      await page.evaluate(setMarks, true)
      const again = await shoot()
      const outside = await comparedInk(page, [marked, bare, again], boxes)
      if (outside.pixels) {
        found.push(`ink of stacked marks outside its box: ${outside.pixels} px within x ${outside.left}-${outside.right}, y ${at + outside.top}-${at + outside.bottom} of the document`)
      }
    }
  } finally {
    await page.evaluate(setMarks, true)
    await page.evaluate((y) => scrollTo(0, y), scrolled)
  }
  return found
}

// In the page: takes note of every shown text that carries a combining mark, and returns the
// boxes that show them in the window's coordinates, with the document's place at the window's top.
// A text's box is its nearest element that is no run of text inside a line (a line, a cell, a
// tag, a button), grown on each side by what `kept` marks of the text's own add to a letter's ink
// in its font: the stack the client's reading keeps may reach that far, as tall ink of a script's
// own does, and no farther.
function markedBoxes (kept) {
  const mark = /[\p{Mn}\p{Me}]/u
  const texts = []
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT)
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (mark.test(node.data) && !node.parentElement.closest('script, style, textarea')) texts.push(node)
  }
  window.__inkTexts = texts.map((node) => ({ node }))
  const context = document.createElement('canvas').getContext('2d')
  const reach = (node) => {
    const style = getComputedStyle(node.parentElement)
    context.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`
    const chars = [...node.data]
    const first = chars.findIndex((c) => mark.test(c))
    const base = first > 0 ? chars[first - 1] : 'a'
    const marks = chars.filter((c) => mark.test(c)).slice(0, kept).join('')
    const bare = context.measureText(base)
    const stacked = context.measureText(base + marks)
    const more = (key) => Math.max(0, stacked[key] - bare[key])
    return { up: more('actualBoundingBoxAscent'), down: more('actualBoundingBoxDescent'), left: more('actualBoundingBoxLeft'), right: more('actualBoundingBoxRight') }
  }
  const boxes = []
  for (const node of texts) {
    let box = node.parentElement
    while (box.parentElement && ['inline', 'contents'].includes(getComputedStyle(box).display)) box = box.parentElement
    const r = box.getBoundingClientRect()
    if (r.width <= 0 || r.height <= 0) continue
    const { up, down, left, right } = reach(node)
    boxes.push({ left: r.left - left, top: r.top - up, right: r.right + right, bottom: r.bottom + down })
  }
  return { boxes, at: scrollY }
}

// In the page: the texts `markedBoxes` noted drawn as they are (`on`) or in no ink at all, as the
// next frame draws them. A text drawn in no ink keeps its place to the pixel: it is put in an
// element of its own that draws it transparent (taking its marks out would take the fonts their
// glyphs come from out of its line, whose height may then change by a pixel).
function setMarks (on) {
  for (const { node } of window.__inkTexts || []) {
    const probe = node.parentNode
    if (on && probe && probe.localName === 'ink-probe') {
      probe.parentNode.insertBefore(node, probe)
      probe.remove()
    } else if (!on && probe && probe.localName !== 'ink-probe') {
      const hide = document.createElement('ink-probe')
      hide.style.cssText = 'color: transparent !important; -webkit-text-fill-color: transparent !important; text-shadow: none !important'
      probe.insertBefore(hide, node)
      hide.appendChild(node)
    }
  }
  return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))
}

// The pixels the marks changed outside every box: compared in a blank page of the same browser,
// so that nothing of the client's runs with it.
async function comparedInk (page, shots, boxes) {
  const blank = await page.context().newPage()
  try {
    return await blank.evaluate(async ({ shots, boxes }) => {
      const read = async (base64) => {
        const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], { type: 'image/png' }))
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height)
        const context = canvas.getContext('2d')
        context.drawImage(bitmap, 0, 0)
        return context.getImageData(0, 0, bitmap.width, bitmap.height)
      }
      const [marked, bare, again] = await Promise.all(shots.map(read))
      const { width, height } = marked
      const inside = new Uint8Array(width * height)
      for (const b of boxes) {
        for (let y = Math.max(0, Math.floor(b.top)); y < Math.min(height, Math.ceil(b.bottom)); y++) {
          inside.fill(1, y * width + Math.max(0, Math.floor(b.left)), y * width + Math.min(width, Math.ceil(b.right)))
        }
      }
      const out = { pixels: 0, left: width, right: 0, top: height, bottom: 0 }
      // some shades apart is the rasteriser's rounding, no ink: a rounded corner or an icon's
      // smoothed edge drawn again where a text next to it was drawn anew comes out up to some 20
      // of 255 apart, where a mark's stroke differs from what is behind it by far more
      const differ = (a, b, i) => Math.abs(a[i] - b[i]) > 40 || Math.abs(a[i + 1] - b[i + 1]) > 40 || Math.abs(a[i + 2] - b[i + 2]) > 40
      for (let p = 0; p < width * height; p++) {
        const i = p * 4
        if (inside[p] || !differ(marked.data, bare.data, i) || differ(marked.data, again.data, i)) continue
        const x = p % width
        const y = (p - x) / width
        out.pixels++
        out.left = Math.min(out.left, x)
        out.right = Math.max(out.right, x)
        out.top = Math.min(out.top, y)
        out.bottom = Math.max(out.bottom, y)
      }
      return out
    }, { shots: shots.map((png) => png.toString('base64')), boxes })
  } finally {
    await blank.close()
  }
}

// The document's height in `page` now.
export function pageHeight (page) {
  return page.evaluate(() => document.documentElement.scrollHeight)
}

// A fault, as "where | ..." in a list, when the document in `page` is more than `by` times as tall
// as `normal` (its height in the same view with the service's own replies); [] when it is not. A
// long text in every field is cut where a page draws a name, a label or a table's line, and only
// its prose wraps whole, so the page stays near its normal height.
export async function tallerThanNormal (page, normal, where, { by = 1.25 } = {}) {
  const height = await pageHeight(page)
  return height > normal * by ? [`${where} | the document ${height} px tall, ${normal} px with the service's own replies`] : []
}

// Faults, as "where | ..." in a list, for each element of `selector` in `page` whose box lies
// outside the box of the nearest element around it that `place` selects (an image whose alt text
// stands in for it, kept to the place the image has); [] when each keeps to its place.
export function outsidePlace (page, selector, place, where) {
  return page.evaluate(({ selector, place }) => [...document.querySelectorAll(selector)].flatMap((el) => {
    const around = el.parentElement && el.parentElement.closest(place)
    if (!around) return []
    const box = el.getBoundingClientRect()
    const room = around.getBoundingClientRect()
    const inside = box.left >= room.left - 1 && box.top >= room.top - 1 && box.right <= room.right + 1 && box.bottom <= room.bottom + 1
    const write = (r) => `${Math.round(r.left)},${Math.round(r.top)} ${Math.round(r.width)}x${Math.round(r.height)}`
    return inside ? [] : [`${selector} drawn at ${write(box)}, outside ${place} at ${write(room)}`]
  }), { selector, place }).then((found) => found.map((fault) => `${where} | ${fault}`))
}

// The page's errors and the console's: none may come of an odd reply. An image the reply names
// that the server does not have (an avatar path of odd text) is the browser's own report, not one.
export function pageFaults (browser) {
  return browser.consoleLines.filter((line) => /^(pageerror|error):/.test(line) && !/Failed to load resource/.test(line))
}

// What sticks out of the window (a long number or text that does not wrap), as "class left-right"
// of the outermost such boxes; [] when the page fits. The document may be no wider than the
// window, and no box shown may be wider than it or reach past its right edge, in the page or in
// an inner area that scrolls (a dialog, a drawer), unless a box within the window cuts it off
// without scrolling (a select's chosen value); a table's own sideways scroll area, a closed
// drawer, a tab not shown, what is still moving in or out, and `exempt` (selectors of what moves through its window on purpose, a
// ticker's track, whose boxes may lie beyond the edge) are left out.
export function widerThanWindow (page, { exempt = [] } = {}) {
  return page.evaluate((exempt) => {
    const width = document.documentElement.clientWidth
    const moving = exempt.join(', ')
    const out = (el) => {
      // a notice still sliding in from the edge is not yet where it stays
      if (el.closest('.ant-drawer:not(.ant-drawer-open), .ant-tabs-tabpane-inactive, [class*="-enter-active"], [class*="-appear-active"], [class*="-leave-active"]')) return false
      const table = el.parentElement && el.parentElement.closest('.ant-table-body, .ant-table-header')
      if (table && ['auto', 'scroll'].includes(getComputedStyle(table).overflowX)) return false
      const box = el.getBoundingClientRect()
      if (box.width <= 0 || box.height <= 0 || getComputedStyle(el).visibility === 'hidden') return false
      const wider = box.width > width + 1
      if (!wider && box.right <= width + 1) return false
      if (moving && (wider ? el.matches(moving) : el.closest(moving))) return false
      // what a box inside the window cuts off (a select's chosen value) is not seen beyond it
      for (let up = el.parentElement; up && up !== document.body; up = up.parentElement) {
        if (['hidden', 'clip'].includes(getComputedStyle(up).overflowX) && up.getBoundingClientRect().right <= width + 1) return false
      }
      return true
    }
    const wide = [...document.querySelectorAll('body *')].filter(out)
    const shown = wide.filter((el) => !wide.includes(el.parentElement)).slice(0, 5)
      .map((el) => `${el.className && el.className.baseVal !== undefined ? el.className.baseVal : el.className} ${Math.round(el.getBoundingClientRect().left)}-${Math.round(el.getBoundingClientRect().right)}`)
    const scroll = document.documentElement.scrollWidth
    return scroll > width ? [`the document ${scroll} px`, ...shown] : shown
  }, exempt)
}
