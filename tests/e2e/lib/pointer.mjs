// What a user waits for before pointing at something, for the browser suites (and, through
// `pointerReadiness`, for the real window's): a dialog, drawer or pop-up fully open and a closing
// one gone, the target in the middle of the window (clear of the fixed header) with nothing moving
// or lying over it, enabled, and a control shown only under the pointer reached without the page
// moving away from under the pointer.
//
// The kit's dialog opens in two steps: for 30 ms and at least one frame it stands at its final
// place fully transparent (the "zoom-enter" class), then zooms from a fifth of its size out of
// the point last clicked. Playwright finds a button visible, still and under the pointer in the
// first step; a press there whose release comes once the zoom has begun lands on the mask, and
// the click goes to what holds both, not to the button, while Playwright reports it done (it
// checks only the press). A pop-up does the same, a closing dialog still takes clicks for 30 ms
// before its zoom out, and a drawer slides. Playwright also retries an action whose target moves
// or is covered with the target scrolled to the window's end, middle or top in turn: a card
// scrolled to the top lies under the fixed header, and a card moved from under the pointer loses
// its hover controls.
import { sleep } from './harness.mjs'

// how long apart two looks at a target are: it has settled when two looks in a row find it ready
// in the same place
const LOOK_INTERVAL_MS = 50

// Page-side (self-contained: Playwright and WebDriver both run it in the page): `{ what, box, why }`
// for `el`, where `why` says what keeps a user from pointing at it yet and is '' once nothing does.
// Held: not in the page or without a box; it or a box around it in the kit's or Vue's opening or
// closing (a class such as zoom-enter, slide-up-leave-active, fade-enter-to), in an animation or
// transition that ends (endless ones, a spinner or a bobbing button, are no opening), or fully
// transparent; with `enabled`, disabled or loading; with `inWindow`, its middle outside the window
// or outside what a box that scrolls or clips it shows (`outside` is then true); with `onTop`, not
// what the pointer meets at its middle (a mask, the header or an invisible layer over it).
export function pointerReadiness (el, { onTop = true, enabled = false, inWindow = onTop } = {}) {
  const describe = (n) => n ? n.tagName.toLowerCase() + [...n.classList].map((c) => '.' + c).join('') : 'nothing (outside the window)'
  const r = el.getBoundingClientRect()
  const look = (why) => ({ what: describe(el), box: [r.x, r.y, r.width, r.height].join(' '), why })
  if (!el.isConnected) return look('it left the page')
  if (!r.width || !r.height) return look('it has no box')
  for (let n = el; n; n = n.parentElement) {
    const motion = [...n.classList].find((c) => /-(enter|appear|leave)(-active|-to)?$/.test(c))
    if (motion) return look(`${describe(n)} is opening or closing`)
    const running = n.getAnimations().find((a) => (a.playState === 'running' || a.pending) && a.effect &&
      a.effect.getComputedTiming().iterations !== Infinity)
    if (running) return look(`it is inside a running ${running.animationName || running.transitionProperty || 'animation'} of ${describe(n)}`)
    const style = getComputedStyle(n)
    if (style.opacity === '0') return look(`${describe(n)} is transparent`)
    if (style.visibility === 'hidden') return look(`${describe(n)} is hidden`)
  }
  if (enabled) {
    const off = el.closest('[disabled], [aria-disabled="true"], .ant-btn-loading, .ant-radio-wrapper-disabled, .ant-checkbox-wrapper-disabled')
    if (off) return look(`${describe(off)} is disabled or loading`)
  }
  const [x, y] = [r.x + r.width / 2, r.y + r.height / 2]
  if (inWindow) {
    if (x < 0 || y < 0 || x >= innerWidth || y >= innerHeight) return { ...look('its middle lies outside the window'), outside: true }
    // a box that scrolls or clips it (a dialog's body, a table's) shows another part of it: only
    // the boxes it is laid out in clip it (a pop-up placed absolutely inside a header that clips
    // is drawn past the header's edge)
    let position = getComputedStyle(el).position
    for (let n = el.parentElement; n && n !== document.body && n !== document.documentElement; n = n.parentElement) {
      const style = getComputedStyle(n)
      const holdsPlaced = style.transform !== 'none' || style.filter !== 'none' || style.perspective !== 'none'
      if (position === 'fixed' && !holdsPlaced) continue
      if (position === 'absolute' && style.position === 'static' && !holdsPlaced) continue
      position = style.position
      if (style.overflowX === 'visible' && style.overflowY === 'visible') continue
      const c = n.getBoundingClientRect()
      if (x < c.left || x >= c.right || y < c.top || y >= c.bottom) return { ...look(`its middle lies outside what ${describe(n)} shows`), outside: true }
    }
  }
  if (onTop) {
    const top = document.elementFromPoint(x, y)
    if (!(top && (top === el || el.contains(top)))) return look('it is covered by ' + describe(top))
  }
  return look('')
}

// Resolves once `target` (a locator of one element) is ready for the pointer (pointerReadiness)
// at two looks in a row, in the same place; with `reveal`, one that is ready but for lying outside
// the window is scrolled to its middle first. Rejects after `timeout` ms with what held it. The
// looks are taken from here, so a page whose own clock stands still is looked at all the same.
export async function settled (target, { onTop = true, enabled = false, reveal = false, inWindow = onTop || reveal, timeout = 15000 } = {}) {
  const end = Date.now() + timeout
  let last = null
  for (;;) {
    // a look waits for the element to be in the page, within what is left of the time (but long
    // enough for a busy page to answer)
    const now = await target.evaluate(pointerReadiness, { onTop, enabled, inWindow }, { timeout: Math.max(5000, end - Date.now()) })
    if (!now.why && last && !last.why && now.box === last.box) return
    if (now.outside && reveal) await target.evaluate((el) => el.scrollIntoView({ block: 'center', inline: 'nearest', behavior: 'instant' }))
    const why = now.why || (last && now.box !== last.box ? 'it moves' : '')
    if (Date.now() > end) throw new Error(`${now.what} did not settle in ${timeout} ms${why ? ': ' + why : ''}`)
    last = now
    await sleep(LOOK_INTERVAL_MS)
  }
}

// Page-side: the animations and transitions that end and still run (or are about to) on what
// `selector` matches or anything inside it, as "name of element".
export function runningWithin (selector) {
  const describe = (n) => n.tagName.toLowerCase() + [...n.classList].map((c) => '.' + c).join('')
  const roots = [...document.querySelectorAll(selector)]
  return document.getAnimations()
    .filter((a) => (a.playState === 'running' || a.pending) && a.effect && a.effect.target &&
      a.effect.getComputedTiming().iterations !== Infinity && roots.some((root) => root.contains(a.effect.target)))
    .map((a) => `${a.animationName || a.transitionProperty || 'animation'} of ${describe(a.effect.target)}`)
}

// Waits until nothing that ends still moves or changes colour on what `selector` matches or inside
// it (a drawer sliding in, a menu's colours fading to the theme's), at two looks in a row.
export async function stillWithin (page, selector, { timeout = 15000 } = {}) {
  const end = Date.now() + timeout
  let quietBefore = false
  for (;;) {
    const running = await page.evaluate(runningWithin, selector)
    if (!running.length && quietBefore) return
    if (Date.now() > end) throw new Error(`${selector} did not come to rest in ${timeout} ms: ${running.join(', ')}`)
    quietBefore = !running.length
    await sleep(LOOK_INTERVAL_MS)
  }
}

// Scrolls `target` to the middle of the window and of every box that scrolls it, clear of the
// fixed header, and waits until it has settled there.
export async function centred (target, options) {
  await target.evaluate((el) => el.scrollIntoView({ block: 'center', inline: 'nearest', behavior: 'instant' }))
  await settled(target, options)
}

let witnesses = 0

// Clicks `target` (a locator) once it has settled and is enabled (brought into the window unless
// `scroll` is 'none'), once (twice for `double`), and checks that the click reached it: a click the
// page sent elsewhere fails here with where it went, and nothing is tried again. Other options go
// to Playwright's click.
export async function clickSettled (target, { onTop = true, timeout = 15000, double = false, ...options } = {}) {
  await settled(target, { onTop, enabled: true, inWindow: true, reveal: options.scroll !== 'none', timeout })
  const key = '__e2eClickWitness' + (++witnesses)
  await target.evaluate((el, key) => {
    const describe = (n) => n && n.tagName ? n.tagName.toLowerCase() + [...n.classList].map((c) => '.' + c).join('') : String(n)
    const seen = {}
    const note = (event) => {
      if (!event.isTrusted || seen[event.type]) return
      seen[event.type] = { reached: el.contains(event.target), on: describe(event.target) }
    }
    for (const type of ['mousedown', 'click']) window.addEventListener(type, note, true)
    window[key] = { seen, stop: () => { for (const type of ['mousedown', 'click']) window.removeEventListener(type, note, true) } }
  }, key)
  await (double ? target.dblclick(options) : target.click(options))
  let seen
  try {
    seen = await target.page().evaluate((key) => {
      const witness = window[key]
      if (!witness) return null
      witness.stop()
      delete window[key]
      return witness.seen
    }, key)
  } catch (e) {
    // the click took the page to another document
    if (/context was destroyed|navigat/i.test(e.message)) return
    throw e
  }
  if (seen === null) return
  if (!seen.click || !seen.click.reached) {
    const pressed = seen.mousedown ? `pressed on ${seen.mousedown.on}` : 'no press'
    throw new Error(`the click on ${target} reached ${seen.click ? seen.click.on : 'nothing'} (${pressed})`)
  }
}

// Page-side: how many dialogs, drawers or pop-ups holding what `selector` matches (a wrap's, root's,
// drawer's or pop-up's own class, or anything inside one) take room in the window: each counted once
// by its root, and open while any of its layers (a dialog's mask and wrap, a drawer and its mask, a
// pop-up) has a box. A layer fading or sliding out still takes the pointer's events.
export function dialogsShown (selector) {
  const roots = new Set()
  for (const el of document.querySelectorAll(selector)) {
    const root = el.closest('.ant-modal-root, .ant-drawer') || el.querySelector('.ant-modal-root') ||
      (el.closest('.ant-modal-wrap') || el).parentElement
    if (root) roots.add(root)
  }
  return [...roots].filter((root) => {
    const layers = root.matches('.ant-drawer') ? [root, ...root.querySelectorAll('.ant-drawer-mask')] : [...root.children]
    return layers.some((layer) => {
      const r = layer.getBoundingClientRect()
      return r.width && r.height
    })
  }).length
}

async function dialogsAre (page, selector, count, { timeout = 15000 } = {}) {
  const end = Date.now() + timeout
  for (;;) {
    const shown = await page.evaluate(dialogsShown, selector)
    if (shown === count) return
    if (Date.now() > end) throw new Error(`${shown} dialogs of ${selector} are open after ${timeout} ms, not ${count}`)
    await sleep(LOOK_INTERVAL_MS)
  }
}

// Waits until the dialog or drawer holding what `selector` matches has closed: none of its layers
// takes room in the window any more.
export function dialogClosed (page, selector, options) {
  return dialogsAre(page, selector, 0, options)
}

// Clicks the button named `name` (its text, spaces aside: the kit writes two Chinese characters as
// "取 消"; or a RegExp on that text) of the one open dialog, drawer or pop-up holding what `dialog`
// matches, as a user does: once that one alone is open (another still closing could take the
// click), fully open and still, and the button enabled; the click must reach the button
// (clickSettled). With `closes`, it then waits until the dialog has gone.
export async function clickDialogButton (page, dialog, name, { closes = false, timeout = 15000, ...options } = {}) {
  await dialogsAre(page, dialog, 1, { timeout })
  const text = typeof name === 'string'
    ? new RegExp('^\\s*' + [...name.replace(/\s+/g, '')].map((c) => c.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')).join('\\s*') + '\\s*$')
    : name
  const button = page.locator(dialog).locator('button, .ant-btn').filter({ hasText: text, visible: true })
  await clickSettled(button, { timeout, ...options })
  if (closes) await dialogClosed(page, dialog, { timeout })
}

// Clicks `control`, shown only while the pointer is over `owner` (a card's hover buttons, a menu
// opened under the pointer): the owner brought to the middle of the window and settled there,
// the pointer put on it, then the click at the control itself once it shows and stands still.
// Neither step scrolls, so the pointer keeps the owner hovered from the first move to the click.
export async function clickShownOnHover (owner, control) {
  await centred(owner)
  await owner.hover({ scroll: 'none' })
  await clickSettled(control, { scroll: 'none' })
}
