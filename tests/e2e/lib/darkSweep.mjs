// The dark sweep: every page of the menu with its dialogs, drawers and pop-ups, read in a dark
// theme. darkSweepWindow.mjs (the browser build, one window per theme and width) and
// shell/dark-sweep.test.mjs (the real window) run the same tables (darkPages.mjs) through
// `sweepPage`, each with its own way into the page (`io`).
// The functions marked "in the page" are self-contained: they run through page.evaluate or
// WebDriver's execute, so both builds open and read the same states.

// ---------- in the page ----------

// Runs steps in the page, one after the other; every wait is bounded. Steps:
// ['click', selector, text?] the first shown element (holding text) or else the first one;
// ['wait', selector, text?, ms?] until one is shown; ['gone', selector] until none is shown;
// ['fill', selector, value] types into an input; ['pick', selectClass, optionSelector, text] opens a
// select and chooses the option holding text; ['blur'] takes the focus away; ['outside'] presses the mouse on the page's body
// (it closes pop-ups); ['scroll', selector] brings the element into view; ['go', hash] changes the
// route once the main frame stands. After the steps it waits for the page's finite animations (a dialog's zoom, a dropdown's
// slide) to end. ['hover', selector] needs a real pointer and is run by `perform`, not here.
export async function runSteps (steps) {
  // shown: a box of its own, not hidden, and no ancestor drawn fully transparent (a pop-up that
  // fades in or out)
  const opaque = (n) => !n || n.nodeType !== 1 || (Number(getComputedStyle(n).opacity) > 0 && opaque(n.parentElement))
  const shown = (el) => {
    const r = el.getBoundingClientRect()
    return r.width > 0 && r.height > 0 && getComputedStyle(el).visibility !== 'hidden' && opaque(el)
  }
  const find = (sel, text) => {
    const all = [...document.querySelectorAll(sel)].filter((e) => !text || e.textContent.includes(text))
    return all.find(shown) || all[0]
  }
  const until = async (what, probe, ms = 15000) => {
    const end = Date.now() + ms
    for (;;) {
      const v = probe()
      if (v) return v
      if (Date.now() > end) throw new Error('timed out waiting for ' + what)
      await new Promise((resolve) => setTimeout(resolve, 50))
    }
  }
  const frames = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))
  const settle = async () => {
    for (let round = 0; round < 20; round++) {
      await frames()
      const running = document.getAnimations().filter((a) => (a.playState === 'running' || a.pending) &&
        a.effect && a.effect.getComputedTiming().iterations !== Infinity)
      if (!running.length) return
      await Promise.race([Promise.all(running.map((a) => a.finished.catch(() => {}))), new Promise((resolve) => setTimeout(resolve, 3000))])
    }
  }
  for (const [op, sel, arg, ms] of steps) {
    if (op === 'click') {
      await settle()
      ;(await until(sel, () => find(sel, arg))).click()
    } else if (op === 'wait') {
      await until(sel, () => { const e = find(sel, arg); return e && shown(e) }, ms)
    } else if (op === 'gone') {
      await until('no ' + sel, () => ![...document.querySelectorAll(sel)].some(shown))
    } else if (op === 'fill') {
      const e = await until(sel, () => find(sel))
      e.focus()
      e.value = arg
      e.dispatchEvent(new Event('input', { bubbles: true }))
    } else if (op === 'pick') {
      ;(await until(sel, () => find(sel + ' .ant-select-selection'))).click()
      const option = await until(arg, () => [...document.querySelectorAll('.ant-select-dropdown:not(.ant-select-dropdown-hidden) .ant-select-dropdown-menu-item')]
        .find((item) => [...item.querySelectorAll(arg)].some((e) => e.textContent.trim() === ms)))
      option.click()
    } else if (op === 'blur') {
      if (document.activeElement) document.activeElement.blur()
    } else if (op === 'outside') {
      document.body.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }))
      document.body.dispatchEvent(new MouseEvent('mouseup', { bubbles: true }))
    } else if (op === 'scroll') {
      ;(await until(sel, () => find(sel))).scrollIntoView({ block: 'center' })
    } else if (op === 'go') {
      // a route change before the frame stands is lost in the router's first navigation
      await until('the main frame', () => document.querySelector('.basic-layout-wrapper'), 30000)
      if (location.hash !== sel) location.hash = sel
    } else {
      throw new Error('unknown step ' + op)
    }
  }
  await settle()
  return true
}

// Scrolls the first shown element of `selector` into view and gives the middle of its box in the
// window, where a real pointer is then moved; null when none is shown.
export function pointAt (selector) {
  const el = [...document.querySelectorAll(selector)].find((e) => {
    const r = e.getBoundingClientRect()
    return r.width > 0 && r.height > 0
  })
  if (!el) return null
  el.scrollIntoView({ block: 'center', inline: 'nearest' })
  const r = el.getBoundingClientRect()
  return { x: Math.round(r.left + Math.min(r.width / 2, 40)), y: Math.round(r.top + r.height / 2) }
}

// The tables, selects, pickers and number boxes shown in the region `root` that the sweep has not
// handled yet on this page: each is marked (`data-sweep-target`) and given back as a selector. A
// table gives its first body row, which the sweep puts the pointer on, as on a number box.
export function exploreTargets ({ root }) {
  const shown = (el) => {
    const r = el.getBoundingClientRect()
    return r.width > 0 && r.height > 0 && getComputedStyle(el).visibility !== 'hidden'
  }
  window.__sweepTargets = window.__sweepTargets || 0
  const out = []
  const mark = (el, kind) => {
    if (el.hasAttribute('data-sweep-target')) return
    const id = String(++window.__sweepTargets)
    el.setAttribute('data-sweep-target', id)
    const cls = typeof el.className === 'string' ? el.className.trim().split(/\s+/).filter((c) => !c.startsWith('ant-')).slice(0, 2).join('.') : ''
    out.push({ kind, selector: `[data-sweep-target="${id}"]`, what: kind + (cls ? ' .' + cls : '') })
  }
  for (const region of [...document.querySelectorAll(root)].filter(shown)) {
    for (const table of region.querySelectorAll('.ant-table-wrapper')) {
      // a table with fixed columns draws its rows twice; the main body's row is the one to point at
      const row = [...table.querySelectorAll('.ant-table-tbody > tr.ant-table-row')].find(shown)
      if (row && shown(table)) mark(row, 'row')
    }
    // the page's own tables (not the kit's, nor a calendar's grid of days)
    for (const table of region.querySelectorAll('table')) {
      if (table.closest('.ant-table-wrapper, .ant-calendar, .ant-time-picker-panel, .ant-fullcalendar')) continue
      const row = [...table.querySelectorAll(':scope > tbody > tr')].find(shown)
      if (row) mark(row, 'row')
    }
    for (const select of region.querySelectorAll('.ant-select:not(.ant-select-disabled)')) {
      if (shown(select)) mark(select, 'select')
    }
    for (const picker of region.querySelectorAll('.ant-calendar-picker, .ant-time-picker')) {
      if (shown(picker) && !picker.querySelector('input[disabled]')) mark(picker, picker.matches('.ant-time-picker') ? 'time-picker' : 'date-picker')
    }
    // a number box shows its step buttons only under the pointer
    for (const box of region.querySelectorAll('.ant-input-number:not(.ant-input-number-disabled)')) {
      if (shown(box)) mark(box, 'number')
    }
  }
  return out
}

// Reads every shown text, field and control of the region `root` in the page: its colour, what is
// painted behind it (the backgrounds up the tree, transparent ones skipped and translucent ones
// blended, down to the first opaque one) and their WCAG contrast ratio. Texts are the elements
// that hold text of their own; fields and controls (inputs, select boxes, buttons, check marks)
// are read for their surface even when empty. Each is also checked for a cut: a part of it lying
// outside a box that clips its content and cannot be scrolled (overflow hidden), where no
// scrolling brings it into view. `skip` selectors leave elements out; texts inside `lowContrast`
// selectors are marked (`allowed`), as their colours are given below 4.5 : 1.
export function auditRegion ({ root, skip = [], lowContrast = [] }) {
  const roots = [].concat(root)
  const parse = (c) => {
    const m = /rgba?\(([^)]+)\)/.exec(c || '')
    if (!m) return [0, 0, 0, 0]
    const p = m[1].split(/[ ,/]+/).filter(Boolean).map(Number)
    return [p[0], p[1], p[2], p.length > 3 ? p[3] : 1]
  }
  const over = (top, under) => [0, 1, 2].map((i) => top[i] * top[3] + under[i] * (1 - top[3])).concat(1)
  const luminance = (c) => {
    const [r, g, b] = c.slice(0, 3).map((v) => {
      const s = v / 255
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4
    })
    return 0.2126 * r + 0.7152 * g + 0.0722 * b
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
  // shown: a box of its own, not hidden, and no ancestor drawn fully transparent (the kit's
  // inactive tab panes, a fading pop-up)
  const seen = new Map()
  const opaque = (n) => {
    if (!n || n.nodeType !== 1) return true
    if (seen.has(n)) return seen.get(n)
    const v = Number(getComputedStyle(n).opacity) > 0 && opaque(n.parentElement)
    seen.set(n, v)
    return v
  }
  // parked: inside a layer fixed to the window but wholly outside it (a closed drawer)
  const fixedLayer = new Map()
  const layerOf = (n) => {
    if (!n || n.nodeType !== 1) return null
    if (fixedLayer.has(n)) return fixedLayer.get(n)
    const v = getComputedStyle(n).position === 'fixed' ? n : layerOf(n.parentElement)
    fixedLayer.set(n, v)
    return v
  }
  const parked = (el, r) => !!layerOf(el) && (r.right <= 0 || r.bottom <= 0 || r.left >= innerWidth || r.top >= innerHeight)
  const shown = (el) => {
    const r = el.getBoundingClientRect()
    return r.width > 0 && r.height > 0 && getComputedStyle(el).visibility !== 'hidden' && opaque(el) && !parked(el, r)
  }
  const hex = (c) => '#' + c.slice(0, 3).map((v) => Math.round(v).toString(16).padStart(2, '0')).join('')
  const describe = (el) => {
    const cls = typeof el.className === 'string' ? el.className.trim().split(/\s+/).slice(0, 3).join('.') : ''
    return el.tagName.toLowerCase() + (cls ? '.' + cls : '')
  }
  const regions = roots.map((r) => [...document.querySelectorAll(r)].find(shown))
  if (regions.some((r) => !r)) return null
  // the badge's rolling digits outside its window, placeholders (the palette's own dim grey), and
  // the kit's hidden measuring copies of a search select's text
  const skipped = (el) => [...skip, '.ant-scroll-number-only', '.ant-select-selection__placeholder', '.ant-select-search__field__mirror']
    .some((s) => el.closest(s))
  const ownText = (el) => [...el.childNodes].filter((n) => n.nodeType === 3).map((n) => n.textContent).join('').trim()
  const CONTROLS = 'input:not([type=radio]):not([type=checkbox]):not([type=hidden]), textarea, .ant-select-selection, .ant-btn, .ant-radio-inner, .ant-checkbox-inner, .ant-radio-button-wrapper, .ant-input-number, .ant-tag'
  // the kit's parts that draw a surface of their own and hold no text: read for their surface only
  const SURFACES = '.ant-input-number-handler-wrap, .ant-slider-rail, .ant-progress-inner, .ant-collapse-content'
  const tinted = (c) => Math.max(...c.slice(0, 3)) - Math.min(...c.slice(0, 3)) > 60
  // the lightest of the element's drawn borders (or those of its style `s`), over what is behind it
  const lightestBorder = (el, bg, s = getComputedStyle(el)) => {
    let found = null
    for (const side of ['Top', 'Right', 'Bottom', 'Left']) {
      if (parseFloat(s['border' + side + 'Width']) <= 0 || s['border' + side + 'Style'] === 'none') continue
      const c = over(parse(s['border' + side + 'Color']), bg)
      if (!tinted(c) && (!found || luminance(c) > luminance(found))) found = c
    }
    return found
  }

  // Where the element is cut: a part of it lying outside a box up its containing-block chain that
  // clips its content (overflow hidden or clip) where no scrolling brings it into view. Below the
  // first box that scrolls (and has more to show than it shows) the element moves with the boxes
  // between, so each must hold it; above it the element can be scrolled anywhere in that box's
  // view, so what is left of the view must still be as large as the element. Not a cut: a clip
  // that draws an ellipsis or clamps lines (the cut is shown; what it shows goes on up the tree),
  // the kit's tab strip with its scroll arrows, content that moves through the box on an endless
  // animation (a ticker), and a box of no size (a closed state). The kit's time columns clip their
  // list but scroll it under the pointer.
  const tickers = document.getAnimations().filter((a) => a.effect && a.effect.target &&
    a.effect.getComputedTiming().iterations === Infinity && /translate|transform/i.test(JSON.stringify(a.effect.getKeyframes())))
    .map((a) => a.effect.target)
  const cutAt = (el) => {
    const r = el.getBoundingClientRect()
    const axes = [
      { lo: r.left, hi: r.right, free: null, overflow: 'overflowX', start: 'left', end: 'right', client: 'clientWidth', scroll: 'scrollWidth', edge: 'clientLeft', size: innerWidth },
      { lo: r.top, hi: r.bottom, free: null, overflow: 'overflowY', start: 'top', end: 'bottom', client: 'clientHeight', scroll: 'scrollHeight', edge: 'clientTop', size: innerHeight }
    ]
    // how far the element lies outside [lo, hi] on this axis, or 0
    const outside = (a, lo, hi) => a.free
      ? Math.max(0, (a.hi - a.lo) - (Math.min(hi, a.free[1]) - Math.max(lo, a.free[0])))
      : Math.max(0, lo - a.lo, a.hi - hi)
    const narrow = (a, lo, hi) => { if (a.free) a.free = [Math.max(lo, a.free[0]), Math.min(hi, a.free[1])] }
    let position = getComputedStyle(el).position
    for (let n = el.parentElement; n && n !== document.documentElement; n = n.parentElement) {
      const s = getComputedStyle(n)
      const holds = s.position !== 'static' || s.transform !== 'none' || s.filter !== 'none' || /paint|layout|strict|content/.test(s.contain)
      // an absolutely placed element escapes the boxes between it and its containing block
      if (position === 'absolute' && !holds) continue
      if (position === 'fixed' && s.transform === 'none' && s.filter === 'none') continue
      position = s.position
      if (n === document.body) break
      const nr = n.getBoundingClientRect()
      if (s.overflowX === 'visible' && s.overflowY === 'visible') continue
      if (nr.width < 2 || nr.height < 2) return null
      if (n.matches('.ant-tabs-nav-container-scrolling')) continue
      // a box that draws an ellipsis or clamps its lines shows its cut: only what it shows goes on
      if (s.textOverflow === 'ellipsis' || (s.webkitLineClamp && s.webkitLineClamp !== 'none')) {
        for (const a of axes) {
          const lo = nr[a.start] + n[a.edge]
          const hi = lo + n[a.client]
          if (a.free) narrow(a, lo, hi)
          else [a.lo, a.hi] = [Math.max(a.lo, lo), Math.min(a.hi, hi)]
        }
        continue
      }
      if (tickers.some((t) => n.contains(t))) continue
      const wheel = n.matches('.ant-time-picker-panel-select')
      for (const a of axes) {
        const v = a === axes[1] && wheel ? 'auto' : s[a.overflow]
        if (v === 'visible') continue
        const lo = nr[a.start] + n[a.edge]
        const hi = lo + n[a.client]
        const moves = (v === 'auto' || v === 'scroll') && n[a.scroll] > n[a.client] + 1
        if (moves) {
          a.free = [lo, hi]
          continue
        }
        const out = outside(a, lo, hi)
        if (out > 1.5) return { by: describe(n), px: Math.round(out) }
        narrow(a, lo, hi)
      }
    }
    // the window: the page scrolls unless its root clips; a layer fixed to the window does not
    const rootStyle = getComputedStyle(document.documentElement)
    const bodyStyle = getComputedStyle(document.body)
    const pinned = position === 'fixed' || position === 'sticky'
    for (const a of axes) {
      const clipped = pinned || [rootStyle[a.overflow], bodyStyle[a.overflow]].some((v) => v === 'hidden' || v === 'clip')
      if (!clipped) continue
      const out = a.free ? outside(a, 0, a.size) : pinned ? Math.max(0, -a.lo, a.hi - a.size) : Math.max(0, a.hi - a.size)
      if (out > 1.5) return { by: 'the window', px: Math.round(out) }
    }
    return null
  }

  // What the element's ::before and ::after draw as lines and surfaces (the kit draws a button
  // group's dividers, a step's line and a divider's rules so): each one generated and shown, with
  // its fill (as its opacity lets it through) and the lightest of its borders over the element's
  // backdrop. A turned one draws a mark (a check mark, a picker's arrows) and a round one a knob or
  // a dot, which keep their light ink on a dark ground, as text does.
  const turned = (transform) => {
    const m = /^matrix\(([^)]+)\)$/.exec(transform)
    if (!m) return /^matrix3d|rotate/.test(transform)
    const [, b, c] = m[1].split(',').map(Number)
    return Math.abs(b) > 0.01 || Math.abs(c) > 0.01
  }
  const pseudoParts = (el, bg) => {
    const parts = []
    for (const pseudo of ['::before', '::after']) {
      const s = getComputedStyle(el, pseudo)
      if (['none', 'normal'].includes(s.content) || s.display === 'none' || s.visibility === 'hidden' || Number(s.opacity) === 0) continue
      const [w, h] = [parseFloat(s.width), parseFloat(s.height)]
      if (turned(s.transform) || (w > 0 && h > 0 && parseFloat(s.borderTopLeftRadius) >= Math.min(w, h) * 0.4)) continue
      const fill = parse(s.backgroundColor)
      fill[3] *= Number(s.opacity)
      const drawn = fill[3] > 0 && !(w === 0 || h === 0)
      const shade = over(fill, bg)
      const border = lightestBorder(el, bg, s)
      if (!drawn && !border) continue
      parts.push({ pseudo, fill: drawn ? shade : null, border })
    }
    return parts
  }

  const items = []
  for (const el of regions.flatMap((r) => [r, ...r.querySelectorAll('*')])) {
    if (!shown(el) || skipped(el) || el.closest('svg')) continue
    for (const part of pseudoParts(el, backdrop(el))) {
      const lightFill = !!part.fill && !tinted(part.fill) && luminance(part.fill) > 0.3
      const lightBorder = !!part.border && luminance(part.border) > 0.3
      if (!lightFill && !lightBorder) continue
      items.push({
        what: describe(el) + part.pseudo,
        text: '',
        color: part.fill ? hex(part.fill) : '',
        background: hex(backdrop(el)),
        border: part.border ? hex(part.border) : '',
        lightFill,
        lightBorder
      })
    }
    const text = ownText(el) || (el.matches('input, textarea') ? el.value : '')
    const control = el.matches(CONTROLS)
    const bg = backdrop(el)
    const border = lightestBorder(el, bg)
    if (!text && !control && !el.matches(SURFACES) && !(border && luminance(border) > 0.3)) continue
    const fg = over(parse(getComputedStyle(el).color), bg)
    const [a, b] = [luminance(fg), luminance(bg)].sort((x, y) => y - x)
    const cut = text || control ? cutAt(el) : null
    items.push({
      what: describe(el),
      text: text.slice(0, 40),
      color: hex(fg),
      background: hex(bg),
      surface: Math.round(luminance(bg) * 1000) / 1000,
      tinted: tinted(bg),
      border: border ? hex(border) : '',
      lightBorder: !!border && luminance(border) > 0.3,
      ratio: Math.round(((a + 0.05) / (b + 0.05)) * 100) / 100,
      control,
      ...(lowContrast.some((sel) => el.closest(sel)) ? { allowed: true } : {}),
      ...(cut ? { cutBy: cut.by, cutPx: cut.px } : {})
    })
  }
  return items
}

// The colours a palette gives for elements of the region: `palette` maps a selector to the
// colours its shown elements must compute ({ background, border, color }, each a CSS colour;
// the border is the top one). Gives back each element that differs, with what it has.
export function paletteMisses ({ palette }) {
  const parse = (c) => {
    const m = /rgba?\(([^)]+)\)/.exec(c || '')
    if (m) {
      const p = m[1].split(/[ ,/]+/).filter(Boolean).map(Number)
      return [p[0], p[1], p[2], p.length > 3 ? p[3] : 1]
    }
    const h = /^#([0-9a-f]{6})([0-9a-f]{2})?$/i.exec((c || '').trim())
    if (!h) return [0, 0, 0, 0]
    const n = (i) => parseInt(h[1].slice(i, i + 2), 16)
    return [n(0), n(2), n(4), h[2] ? parseInt(h[2], 16) / 255 : 1]
  }
  const same = (a, b) => a.slice(0, 3).every((v, i) => Math.abs(v - b[i]) <= 2) && Math.abs(a[3] - b[3]) <= 0.02
  const props = { background: 'backgroundColor', border: 'borderTopColor', color: 'color' }
  const misses = []
  for (const [selector, want] of Object.entries(palette)) {
    const els = [...document.querySelectorAll(selector)].filter((e) => e.getBoundingClientRect().width > 0)
    if (!els.length) misses.push({ selector, missing: true })
    for (const el of els) {
      const s = getComputedStyle(el)
      const off = Object.entries(want).filter(([k, v]) => !same(parse(s[props[k]]), parse(v)))
      if (off.length) misses.push({ selector, ...Object.fromEntries(off.map(([k, v]) => [k, `${s[props[k]]} (palette ${v})`])) })
    }
  }
  return misses
}

// ---------- in the test ----------

// The faults of an audit in a dark theme: a text, field or control on a light grey surface
// (relative luminance above 0.3: the kit's white and near-white greys), a light grey border or
// divider, a text below 4.5 : 1 against a grey backdrop, or a text or control cut where the user
// cannot scroll to it. Texts on a tinted fill (the primary blue of a primary button, the red of a
// danger button, the market colours) keep the kit's white in either theme and are not read; nor
// are texts whose low contrast a page's own colours give (`allowed`).
export function darkFaults (items) {
  return items.filter((i) => i.cutBy || i.lightBorder || i.lightFill || (!i.tinted && (i.surface > 0.3 || (i.text && i.ratio < 4.5 && !i.allowed))))
}

// The selectors of the exceptions of a page and its case: `skip` (left out of the read) and
// `lowContrast` (texts whose colours are given below 4.5 : 1) each map a selector to its reason.
export function exceptions (kind, ...owners) {
  return owners.flatMap((o) => Object.keys((o && o[kind]) || {}))
}

// Runs steps in the page through `io`; a ['hover', selector] step moves the real pointer onto
// the element (a table row turns its hover colour only under a real pointer); with 'optional' as
// its third entry nothing happens when no such element is shown.
export async function perform (io, steps) {
  let batch = []
  const flush = async () => {
    if (batch.length) await io.run(runSteps, batch)
    batch = []
  }
  for (const step of steps) {
    if (step[0] !== 'hover') {
      batch.push(step)
      continue
    }
    await flush()
    const at = await io.run(pointAt, step[1])
    if (!at && step[2] === 'optional') continue
    if (!at) throw new Error('nothing shown to point at: ' + step[1])
    await io.pointer(at.x, at.y)
    await io.run(runSteps, [])
  }
  await flush()
}

const OPEN_DROPDOWN = '.ant-select-dropdown:not(.ant-select-dropdown-hidden)'
const OPEN_PICKER = '.ant-calendar-picker-container:not(.slide-up-leave-active)'

// What the sweep does with each table, select and picker it finds: the steps that open it (with
// the pointer on its first item), the region then read, and the steps that close it again.
function probe (target) {
  const t = target.selector
  if (target.kind === 'row') return { open: [['hover', t]], root: t, close: [] }
  // an empty number box holds no text: its surfaces and buttons are read
  if (target.kind === 'number') return { open: [['hover', t]], root: t, close: [], textless: true }
  if (target.kind === 'select') {
    return {
      open: [['click', t + ' .ant-select-selection'], ['wait', OPEN_DROPDOWN],
        ['hover', OPEN_DROPDOWN + ' .ant-select-dropdown-menu-item:not(.ant-select-dropdown-menu-item-selected):not(.ant-select-dropdown-menu-item-disabled)', 'optional']],
      root: OPEN_DROPDOWN,
      close: [['blur'], ['outside'], ['gone', OPEN_DROPDOWN]]
    }
  }
  if (target.kind === 'date-picker') {
    return {
      open: [['click', t + ' input'], ['wait', OPEN_PICKER + ' .ant-calendar']],
      root: OPEN_PICKER + ' .ant-calendar',
      close: [['outside'], ['gone', OPEN_PICKER + ' .ant-calendar']]
    }
  }
  return {
    open: [['click', t + ' input'], ['wait', '.ant-time-picker-panel']],
    root: '.ant-time-picker-panel-inner',
    close: [['outside'], ['gone', '.ant-time-picker-panel']]
  }
}

// Sweeps one page: opens it (`page.hash`, waiting for `page.ready`), reads the window (or
// `page.root`), then each case in order (open, read its regions, check the colours its `palette`
// gives, close), and at the end runs `page.close`. In every state read it also puts the pointer on
// a row of each new table and on each new number box, and opens each new select and picker of the
// region, reading what shows.
// `io` is { run(fn, arg), pointer(x, y), shot(name) }; a screenshot is taken of the page and of
// each case. Resolves with the faults by state: { 'case name': [item, ...] } (a table, select or
// picker found in a state is named after it).
export async function sweepPage (io, page) {
  const faults = {}
  const read = async (state, root, owners, textless = false) => {
    const items = await io.run(auditRegion, { root, skip: exceptions('skip', ...owners), lowContrast: exceptions('lowContrast', ...owners) })
    if (!items) throw new Error(`${page.name} ${state}: ${[].concat(root).join(', ')} is not shown`)
    if (!textless && !items.some((i) => i.text)) throw new Error(`${page.name} ${state}: ${[].concat(root).join(', ')} shows no text`)
    const found = darkFaults(items)
    if (found.length) faults[state] = (faults[state] || []).concat(found)
  }
  const explore = async (state, root, owners) => {
    for (const target of await io.run(exploreTargets, { root })) {
      const p = probe(target)
      const name = `${state} > ${target.what}`
      await perform(io, p.open)
      await read(name, p.root, owners, p.textless)
      await perform(io, p.close)
    }
  }
  await perform(io, [['go', page.hash], ['wait', page.ready, '', 30000]])
  await io.shot(page.name)
  await read('page', page.root || '#app', [page])
  await explore('page', page.root || '#app', [page])
  for (const c of page.cases || []) {
    await perform(io, c.open)
    await io.shot(`${page.name}-${c.name}`)
    await read(c.name, c.root, [page, c])
    if (c.palette) {
      const misses = await io.run(paletteMisses, { palette: c.palette })
      if (misses.length) faults[c.name + ' palette'] = misses
    }
    await explore(c.name, c.root, [page, c])
    await perform(io, c.close)
  }
  await perform(io, page.close || [])
  return faults
}

// One line per fault, for an assertion's message.
export function describeFaults (faults) {
  const line = (i) => {
    if (i.selector) return i.missing ? `${i.selector} is not shown` : `${i.selector}: ` + ['background', 'border', 'color'].filter((k) => i[k]).map((k) => `${k} ${i[k]}`).join(', ')
    if (i.lightFill || (i.lightBorder && /::(before|after)$/.test(i.what))) return `${i.what} draws ${i.lightFill ? 'a light fill ' + i.color : ''}${i.lightFill && i.lightBorder ? ' and ' : ''}${i.lightBorder ? 'a light border ' + i.border : ''} on ${i.background}`
    return `${i.what} "${i.text}" ` + (i.cutBy ? `cut by ${i.cutBy} (${i.cutPx} px)` : `${i.color} on ${i.background} (${i.ratio}:1)${i.lightBorder ? ' border ' + i.border : ''}`)
  }
  return Object.entries(faults).flatMap(([state, items]) => items.map((i) => `${state}: ${line(i)}`))
}
