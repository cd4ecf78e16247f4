// Debian's chromium with one page, driven over the DevTools protocol's own pipe with no more of
// the protocol than a benchmark needs: navigation, scripts, the viewport and trusted mouse clicks.
// Playwright turns the protocol's network domain on for every page it drives, and with it the
// browser keeps a copy of each XHR reply's body and decodes it to text at the reply's end, in the
// same task of the page's main thread: the page's next task then waits about 1.9 s after a 5.5 MB
// reply (against 4 ms with the domain off, at a load of 45 on 8 cores), time no user's browser
// spends. A page timed here runs as it runs for a user.
import { spawn } from 'node:child_process'
import { mkdtemp } from 'node:fs/promises'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { CHROMIUM, PROFILE_MARK } from '../../tests/e2e/lib/harness.mjs'
import { folderMark, removeFolderOf } from '../../tests/e2e/lib/leftovers.mjs'

// in-page: the centre of the first element shown that matches the selector (and holds the text)
function centreOf (selector, text) {
  const element = [...document.querySelectorAll(selector)]
    .find((e) => e.getClientRects().length && (!text || e.textContent.trim() === text))
  if (!element) return null
  element.scrollIntoView({ block: 'center', inline: 'center' })
  const r = element.getBoundingClientRect()
  return { x: r.left + r.width / 2, y: r.top + r.height / 2 }
}

// Resolves with { evaluate, waitFor, click, clickUntil, addInitScript, goto, protocol, close } once the page is open.
// `args` are chromium's switches (the end-to-end tests' set), `timeout` bounds every wait.
export async function openPlainPage ({ args = [], viewport = { width: 1440, height: 900 }, timeout = 30000 } = {}) {
  const profile = await mkdtemp(path.join(tmpdir(), 'orvanti-bench-'))
  const child = spawn(CHROMIUM, [...args, '--headless', `--window-size=${viewport.width},${viewport.height}`, '--remote-debugging-pipe', `--user-data-dir=${profile}`, 'about:blank'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'], env: { ...process.env, [PROFILE_MARK]: profile } })
  const toBrowser = child.stdio[3]
  const fromBrowser = child.stdio[4]
  const pending = new Map()
  const listeners = new Set()
  let nextId = 1
  let buffered = ''
  let exited = null
  const ended = (error) => {
    exited = exited || error
    for (const { reject } of pending.values()) reject(exited)
    pending.clear()
  }
  child.once('exit', (code, signal) => ended(new Error(`chromium ended (${signal || code})`)))
  child.once('error', (error) => ended(new Error(`chromium did not start: ${error.message}`)))
  fromBrowser.setEncoding('utf8')
  fromBrowser.on('data', (data) => {
    buffered += data
    let end
    while ((end = buffered.indexOf('\0')) >= 0) {
      const message = JSON.parse(buffered.slice(0, end))
      buffered = buffered.slice(end + 1)
      if (message.method) for (const listener of listeners) listener(message.method, message.params)
      const waiting = message.id !== undefined && pending.get(message.id)
      if (!waiting) continue
      pending.delete(message.id)
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`))
      else waiting.resolve(message.result)
    }
  })
  const send = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
    if (exited) { reject(exited); return }
    const id = nextId++
    const timer = setTimeout(() => { pending.delete(id); reject(new Error(`${method}: no answer in ${timeout} ms`)) }, timeout)
    pending.set(id, {
      method,
      resolve: (v) => { clearTimeout(timer); resolve(v) },
      reject: (e) => { clearTimeout(timer); reject(e) }
    })
    toBrowser.write(JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) }) + '\0')
  })

  const close = async () => {
    if (!exited) {
      await send('Browser.close').catch(() => {})
      await new Promise((resolve) => {
        if (exited) { resolve(); return }
        const timer = setTimeout(() => { try { child.kill('SIGKILL') } catch (e) {} }, 10000)
        child.once('exit', () => { clearTimeout(timer); resolve() })
        child.once('error', () => { clearTimeout(timer); resolve() })
      })
    }
    await removeFolderOf(folderMark(PROFILE_MARK, profile), profile)
  }

  try {
    const started = Date.now()
    let target
    while (!target) {
      const { targetInfos } = await send('Target.getTargets')
      target = targetInfos.find((t) => t.type === 'page')
      if (!target) {
        if (Date.now() - started > timeout) throw new Error('chromium opened no page')
        await new Promise((resolve) => setTimeout(resolve, 100))
      }
    }
    const { sessionId } = await send('Target.attachToTarget', { targetId: target.targetId, flatten: true })
    const page = (method, params) => send(method, params, sessionId)
    await page('Page.enable')
    await page('Emulation.setDeviceMetricsOverride', { ...viewport, deviceScaleFactor: 1, mobile: false })

    const evaluate = async (fn, ...values) => {
      const expression = `(${fn})(...${JSON.stringify(values)})`
      const { result, exceptionDetails } = await page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true })
      if (exceptionDetails) throw new Error(`in the page: ${exceptionDetails.exception ? exceptionDetails.exception.description : exceptionDetails.text}`)
      return result.value
    }
    // `probe` runs in the page with `values`, or here when `values` is not given
    const waitFor = async (probe, values, { message = 'the page', interval = 50, limit = timeout } = {}) => {
      const end = Date.now() + limit
      for (;;) {
        const value = values ? await evaluate(probe, ...values) : await probe()
        if (value) return value
        if (Date.now() > end) throw new Error(`timed out after ${limit} ms waiting for ${message}`)
        await new Promise((resolve) => setTimeout(resolve, interval))
      }
    }
    // a trusted click at the centre of the first element shown that matches (and holds `text`),
    // once it stands still (a dialog that opens grows into place)
    const click = async (selector, text = '') => {
      let last = null
      const { x, y } = await waitFor(async () => {
        const at = await evaluate(centreOf, selector, text)
        const still = at && last && at.x === last.x && at.y === last.y
        last = at
        return still ? at : null
      }, undefined, { message: selector })
      await page('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y })
      await page('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', clickCount: 1 })
      await page('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', clickCount: 1 })
    }
    // clicks again until the in-page `probe` holds: a click that lands while a dialog is still
    // opening may be lost
    const clickUntil = async (selector, probe, { text = '', message = selector, tries = 10 } = {}) => {
      for (let i = 0; ; i++) {
        await click(selector, text)
        try {
          return await waitFor(probe, [], { message, limit: 1500 })
        } catch (e) {
          if (i + 1 >= tries) throw e
        }
      }
    }
    const addInitScript = (fn, ...values) => page('Page.addScriptToEvaluateOnNewDocument', { source: `(${fn})(...${JSON.stringify(values)})` })
    const goto = (url) => page('Page.navigate', { url })
    // the protocol itself, for what the helpers above do not cover (a trace, for one)
    const protocol = { send: page, listen: (fn) => { listeners.add(fn); return () => listeners.delete(fn) } }
    return { evaluate, waitFor, click, clickUntil, addInitScript, goto, protocol, close }
  } catch (e) {
    await close()
    throw e
  }
}
