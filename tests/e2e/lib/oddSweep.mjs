// The odd-reply sweeps of the browser build: a page's replies taken from dev-service as it
// answers them, then scripted with every number and text field set to an odd value (the client tests'
// `oddReplies`), and what the page then shows read as the component sweeps read it (the client tests'
// `screenText`, run in the page) and searched for the client tests' raw marks.
import assert from 'node:assert/strict'
import { ODD_VALUES, oddReplies, screenText, stepLog } from '../../client/oddReplies.js'

// The values a sweep of the built page takes (the component sweeps take every one): the platform's
// exponent form at both ends and at full length, a text, null, a record, a missing field, the
// platform's words for no number and for no date and a number in exponent form as texts, and a
// long unbroken text.
const BUILD_SWEEP = ['1e21', '1e307', 'float noise', 'text', 'null', 'record', 'missing', 'NaN text', 'Invalid Date text', 'exponent text', 'long text']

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
    if (!wide) return
    for (const box of await widerThanWindow(page, { exempt })) log.found.push(`${label}, ${where} | wider than the window: ${box}`)
  }
  return { faults: log.found, look }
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
