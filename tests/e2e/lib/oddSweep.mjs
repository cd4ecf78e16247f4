// The odd-reply sweeps of the browser build: a page's replies taken from dev-service as it
// answers them, then scripted with every number and text field set to an odd value (the client tests'
// `oddReplies`), and what the page then shows read as the component sweeps read it (the client tests'
// `screenText`, run in the page) and searched for the client tests' raw marks.
import assert from 'node:assert/strict'
import { ODD_VALUES, oddReplies, screenText, stepLog } from '../../client/oddReplies.js'

// The values a sweep of the built page takes (the component sweeps take every one): the platform's
// exponent form at both ends and at full length, a text, null, a record, a missing field, and the
// platform's words for no number and for no date and a number in exponent form as texts.
const BUILD_SWEEP = ['1e21', '1e307', 'float noise', 'text', 'null', 'record', 'missing', 'NaN text', 'Invalid Date text', 'exponent text']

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
// hover) and, with `wide`, what makes the page wider than its window, but for 1e307, whose 308
// digits may widen it.
export function sweepFaults ({ wide = true } = {}) {
  const log = stepLog((page) => page.evaluate(screenText))
  const look = async (page, label, where) => {
    await log.look(`${label}, ${where}`, page)
    if (!wide || label === '1e307') return
    for (const box of await widerThanWindow(page)) log.found.push(`${label}, ${where} | wider than the window: ${box}`)
  }
  return { faults: log.found, look }
}

// The page's errors and the console's: none may come of an odd reply. An image the reply names
// that the server does not have (an avatar path of odd text) is the browser's own report, not one.
export function pageFaults (browser) {
  return browser.consoleLines.filter((line) => /^(pageerror|error):/.test(line) && !/Failed to load resource/.test(line))
}

// What makes the page wider than its window (a long number or text that does not wrap), as
// "class left-right" of the outermost such boxes; [] when the page fits.
export function widerThanWindow (page) {
  return page.evaluate(() => {
    const width = document.documentElement.clientWidth
    if (document.documentElement.scrollWidth <= width) return []
    const wide = [...document.querySelectorAll('body *')].filter((el) => {
      const box = el.getBoundingClientRect()
      return box.width > 0 && box.right > width + 1 && !el.closest('.ant-drawer, .ant-tabs-tabpane-inactive')
    })
    return wide.filter((el) => !wide.includes(el.parentElement)).slice(0, 5)
      .map((el) => `${el.className} ${Math.round(el.getBoundingClientRect().left)}-${Math.round(el.getBoundingClientRect().right)}`)
  })
}
