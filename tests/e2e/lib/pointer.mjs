// What a user waits for before pointing at something, for the browser suites: a closing dialog or
// drawer gone, the target in the middle of the window (clear of the fixed header) with nothing
// moving or lying over it, and a control shown only under the pointer reached without the page
// moving away from under the pointer.
//
// Playwright retries an action whose target moves or is covered with the target scrolled to the
// window's end, middle or top in turn: on a busy machine a click in a dialog still zooming in, or
// on a card under a dialog still zooming out, scrolls the page, a card scrolled to the top lies
// under the fixed header, and a card moved from under the pointer loses its hover controls.

// Resolves once `target` (a locator of one element) has a box, stood still since the last frame,
// sits inside no running animation or transition that ends (a dialog's zoom, a dropdown's slide,
// a drawer sliding out) and, with `onTop`, is what the pointer would meet at its middle (no mask,
// header or invisible layer over it). Rejects after `timeout` ms with what held it.
export async function settled (target, { onTop = true, timeout = 15000 } = {}) {
  await target.evaluate(async (el, { onTop, timeout }) => {
    const describe = (n) => n ? n.tagName.toLowerCase() + [...n.classList].map((c) => '.' + c).join('') : 'nothing (outside the window)'
    const moving = (n) => {
      for (; n; n = n.parentElement) {
        if (n.getAnimations().some((a) => a.playState === 'running' && a.effect && a.effect.getComputedTiming().iterations !== Infinity)) return n
      }
      return null
    }
    const end = performance.now() + timeout
    let last = ''
    let why = ''
    for (;;) {
      await new Promise((resolve) => requestAnimationFrame(resolve))
      const r = el.getBoundingClientRect()
      const box = [r.x, r.y, r.width, r.height].join(' ')
      const top = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2)
      const animated = moving(el)
      if (!el.isConnected) why = 'it left the page'
      else if (!r.width || !r.height) why = 'it has no box'
      else if (box !== last) why = 'it moves'
      else if (animated) why = 'it is inside a running animation of ' + describe(animated)
      else if (onTop && !(top && (top === el || el.contains(top)))) why = 'it is covered by ' + describe(top)
      else return
      last = box
      if (performance.now() > end) throw new Error(`${describe(el)} did not settle in ${timeout} ms: ${why}`)
    }
  }, { onTop, timeout })
}

// Scrolls `target` to the middle of the window and of every box that scrolls it, clear of the
// fixed header, and waits until it has settled there.
export async function centred (target, options) {
  await target.evaluate((el) => el.scrollIntoView({ block: 'center', inline: 'nearest', behavior: 'instant' }))
  await settled(target, options)
}

// Waits until the dialog or drawer holding what `selector` matches (its wrap's, root's or drawer's
// own class) has closed: none of its layers (a dialog's mask and wrap, a drawer and its mask) takes
// room in the window any more. A layer fading or sliding out still takes the pointer's events.
export async function dialogClosed (page, selector, { timeout = 15000 } = {}) {
  await page.waitForFunction((selector) => [...document.querySelectorAll(selector)].every((el) => {
    const root = el.closest('.ant-modal-root, .ant-drawer') || el.querySelector('.ant-modal-root') ||
      (el.closest('.ant-modal-wrap') || el).parentElement
    const layers = root.matches('.ant-drawer') ? [root, ...root.querySelectorAll('.ant-drawer-mask')] : [...root.children]
    return layers.every((layer) => {
      const r = layer.getBoundingClientRect()
      return !r.width || !r.height
    })
  }), selector, { timeout })
}

// Clicks `control`, shown only while the pointer is over `owner` (a card's hover buttons, a menu
// opened under the pointer): the owner brought to the middle of the window and settled there,
// the pointer put on it, then the click at the control itself once it shows and stands still.
// Neither step scrolls, so the pointer keeps the owner hovered from the first move to the click.
export async function clickShownOnHover (owner, control) {
  await centred(owner)
  await owner.hover({ scroll: 'none' })
  await control.click({ scroll: 'none' })
}
