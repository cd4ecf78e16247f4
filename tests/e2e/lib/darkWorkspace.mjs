// The workspace's dialogs, drawers, dropdowns and disabled controls in a dark theme, as
// dark-workspace.test.mjs (browser build) and shell/dark-workspace.test.mjs (the real window)
// open and read them. Everything here runs inside the page (page.evaluate or WebDriver's execute),
// so both builds open and read the same states.

// The demo user's data every case relies on: a crypto pair on the watchlist (the quick-trade
// button) and one monitor task (the task drawer). `token` is a signInDemo() session's token.
export async function seedWorkspaceData (dev, token) {
  const post = async (p, body) => {
    const res = await fetch(dev.origin + p, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: 'Bearer ' + token },
      body: JSON.stringify(body),
      signal: AbortSignal.timeout(5000)
    })
    const reply = await res.json()
    if (reply.code !== 1) throw new Error(`${p}: ${JSON.stringify(reply)}`)
  }
  await post('/api/market/watchlist/add', { market: 'Crypto', symbol: 'BTC/USDT', name: 'Bitcoin' })
  await post('/api/portfolio/monitors', {
    name: 'AI-600519-240m', position_ids: [], monitor_type: 'ai', is_active: true,
    config: { run_interval_minutes: 240, symbol: '600519', market: 'CNStock', language: 'zh-CN', run_start_time: '09:30' },
    notification_config: { channels: ['email'] }
  })
}

const DIALOG = (wrap) => `.ant-modal-wrap.${wrap}:not([style*="display: none"]) .ant-modal-content`
const DROPDOWN = (cls) => `.ant-select-dropdown.${cls}:not(.ant-select-dropdown-hidden)`
const OPEN_DROPDOWN = '.ant-select-dropdown:not(.ant-select-dropdown-hidden)'
const CLOSE_DIALOG = (wrap) => [['click', `.ant-modal-wrap.${wrap} .ant-modal-close`], ['gone', DIALOG(wrap)]]
const CLOSE_DROPDOWN = [['outside'], ['gone', OPEN_DROPDOWN]]
const CLOSE_DRAWER = (cls, button) => [['click', `.${cls} ${button}`], ['gone', `.${cls}.ant-drawer-open`]]
const CARD = (key) => `.watchlist-card[data-key="${key}"]`

// The cases in the order they run on one page: each opens a state (`open`), names the regions
// whose texts and surfaces must be dark-readable (`root`, one selector or several), and closes it
// again (`close`). The
// report's cases follow the run of an analysis, the quick-trade cases the pick of the pair.
// `skip` lists selectors of texts inside the root that the audit leaves out, each with its reason.
export const CASES = [
  {
    name: 'toolbar-disabled',
    what: 'the quota notice, the disabled analyse button and the placeholder\'s disabled start button',
    open: [['wait', '.quota-banner .ant-alert'], ['wait', 'button.analyze-button[disabled]']],
    root: '.analysis-column',
    close: []
  },
  {
    name: 'symbol-dropdown',
    what: 'the symbol select\'s dropdown',
    open: [['click', '.symbol-select .ant-select-selection'], ['wait', DROPDOWN('symbol-dropdown')]],
    root: DROPDOWN('symbol-dropdown'),
    close: [['blur'], ...CLOSE_DROPDOWN]
  },
  {
    name: 'timeframe-dropdown',
    what: 'the timeframe select\'s dropdown',
    open: [['click', '.timeframe-select .ant-select-selection'], ['wait', DROPDOWN('timeframe-dropdown')]],
    root: DROPDOWN('timeframe-dropdown'),
    close: CLOSE_DROPDOWN
  },
  {
    name: 'add-stock',
    what: 'the add-stock dialog with search results and a chosen stock',
    open: [['click', '.watchlist-add'], ['wait', '.add-stock-modal .add-stock-hot .add-stock-item'],
      ['fill', '.add-stock-search input', '600'], ['wait', '.add-stock-modal .add-stock-results .add-stock-item'],
      ['click', '.add-stock-modal .add-stock-results .add-stock-item'], ['wait', '.add-stock-modal .add-stock-chosen']],
    root: '.add-stock-modal .ant-modal-content',
    close: []
  },
  {
    name: 'add-stock-hint',
    what: 'the add-stock dialog\'s hint that a code belongs to another market',
    open: [['fill', '.add-stock-search input', '0700.HK'], ['wait', '.add-stock-modal .add-stock-hint']],
    root: '.add-stock-modal .ant-modal-content',
    close: [['click', '.add-stock-modal .ant-modal-close'], ['gone', '.add-stock-modal .ant-modal-content']]
  },
  {
    name: 'calendar-event',
    what: 'the calendar event dialog',
    open: [['click', '.calendar-row:not(.calendar-placeholder)'], ['wait', '.calendar-detail-wrap .calendar-detail-facts']],
    root: DIALOG('calendar-detail-wrap'),
    close: CLOSE_DIALOG('calendar-detail-wrap')
  },
  {
    name: 'virtual-position',
    what: 'the virtual position dialog',
    open: [['click', `${CARD('CNStock:600519')} .watchlist-position-add`], ['wait', DIALOG('virtual-position-modal')]],
    root: DIALOG('virtual-position-modal'),
    close: CLOSE_DIALOG('virtual-position-modal')
  },
  {
    name: 'monitor-schedule',
    what: 'the monitor schedule dialog of one stock',
    open: [['click', `${CARD('CNStock:600519')} .watchlist-task-add`], ['wait', DIALOG('monitor-schedule-modal') + ' .ms-interval']],
    root: DIALOG('monitor-schedule-modal'),
    close: []
  },
  {
    name: 'monitor-interval-dropdown',
    what: 'the monitor schedule\'s interval dropdown',
    open: [['click', '.monitor-schedule-modal .ms-interval .ant-select-selection'], ['wait', OPEN_DROPDOWN]],
    root: OPEN_DROPDOWN,
    close: CLOSE_DROPDOWN
  },
  {
    name: 'monitor-time-picker',
    what: 'the monitor schedule\'s start-time picker',
    open: [['click', '.monitor-schedule-modal .ms-start input'], ['wait', '.ant-time-picker-panel']],
    root: '.ant-time-picker-panel-inner',
    close: [['outside'], ['gone', '.ant-time-picker-panel'], ...CLOSE_DIALOG('monitor-schedule-modal')]
  },
  {
    name: 'batch-bar',
    what: 'the watchlist\'s batch bar with its disabled schedule button',
    open: [['click', '.watchlist-batch-toggle'], ['wait', '.watchlist-batch-bar .batch-schedule[disabled]']],
    root: '.watchlist-panel',
    close: []
  },
  {
    name: 'monitor-batch',
    what: 'the batch schedule dialog',
    open: [['click', '.batch-select-all'], ['click', '.watchlist-batch-bar .batch-schedule'], ['wait', DIALOG('monitor-batch-modal') + ' .ms-symbols .ant-tag']],
    root: DIALOG('monitor-batch-modal'),
    close: [...CLOSE_DIALOG('monitor-batch-modal'), ['click', '.watchlist-batch-bar .batch-cancel'], ['gone', '.watchlist-batch-bar']]
  },
  {
    name: 'task-drawer',
    what: 'the task drawer',
    open: [['click', '.watchlist-tasks'], ['wait', '.monitor-task-drawer .task-card']],
    root: '.monitor-task-drawer .ant-drawer-content',
    close: []
  },
  {
    name: 'task-delete-confirm',
    what: 'the task drawer\'s delete confirmation',
    open: [['click', '.monitor-task-drawer .task-delete'], ['wait', '.task-delete-confirm .ant-popover-inner']],
    root: '.task-delete-confirm .ant-popover-content',
    close: [['click', '.task-delete-confirm .ant-btn:not(.ant-btn-primary)'], ['gone', '.task-delete-confirm .ant-popover-inner']]
  },
  {
    name: 'task-edit',
    what: 'the task edit dialog',
    open: [['click', '.monitor-task-drawer .task-edit'], ['wait', DIALOG('monitor-edit-modal') + ' .edit-interval']],
    root: DIALOG('monitor-edit-modal'),
    close: []
  },
  {
    name: 'task-edit-dropdown',
    what: 'the task edit dialog\'s interval dropdown',
    open: [['click', '.monitor-edit-modal .edit-interval .ant-select-selection'], ['wait', OPEN_DROPDOWN]],
    root: OPEN_DROPDOWN,
    close: [...CLOSE_DROPDOWN, ...CLOSE_DIALOG('monitor-edit-modal'), ...CLOSE_DRAWER('monitor-task-drawer', '.ant-drawer-close')]
  },
  {
    name: 'history',
    what: 'the history dialog',
    open: [['click', '.history-button'], ['wait', '.history-modal .history-row']],
    root: '.history-modal .ant-modal-content',
    close: [['click', '.history-modal .ant-modal-close'], ['gone', '.history-modal .ant-modal-content']]
  },
  {
    name: 'position-question',
    what: 'the position question answered "是", with the holding cost',
    open: [['pick', '.symbol-select', '.option-symbol', '600519'], ['click', 'button.analyze-button'],
      ['wait', '.position-modal-wrap .position-choice'], ['click', '.position-modal-wrap .position-yes input'],
      ['wait', '.position-modal-wrap .position-cost-input']],
    root: DIALOG('position-modal-wrap'),
    close: []
  },
  {
    name: 'position-question-no',
    what: 'the position question answered "否"',
    open: [['click', '.position-modal-wrap .position-no input'], ['wait', '.position-modal-wrap .ant-alert']],
    root: DIALOG('position-modal-wrap'),
    close: [['click', '.position-modal-wrap .ant-modal-footer .ant-btn-primary'], ['gone', DIALOG('position-modal-wrap')],
      ['wait', '.far-result .far-feedback', '', 30000]]
  },
  {
    name: 'report-feedback',
    what: 'the report\'s feedback controls, one of them chosen',
    open: [['click', '.far-helpful'], ['wait', '.far-helpful.ant-btn-primary'], ['scroll', '.far-feedback']],
    root: '.far-feedback',
    close: []
  },
  {
    name: 'report-export-menu',
    what: 'the report\'s export menu',
    open: [['scroll', '.far-export'], ['click', '.far-export'], ['wait', '.far-export-menu']],
    root: '.ant-dropdown:not(.ant-dropdown-hidden) .far-export-menu',
    close: [['outside'], ['gone', '.ant-dropdown:not(.ant-dropdown-hidden) .far-export-menu']]
  },
  {
    name: 'report-history-count',
    what: 'the forecast chart\'s history-count select and its dropdown',
    open: [['scroll', '.qfc-count-select'], ['click', '.qfc-count-select .ant-select-selection'], ['wait', OPEN_DROPDOWN]],
    root: ['.qfc-count-select', OPEN_DROPDOWN],
    close: CLOSE_DROPDOWN
  },
  {
    name: 'quick-trade',
    what: 'the quick-trade drawer opened from the floating button',
    open: [['click', CARD('Crypto:BTC/USDT')], ['click', '.quick-trade-fab'], ['wait', '.quick-trade-drawer .qt-balance-amount']],
    root: '.quick-trade-drawer .ant-drawer-content',
    // the panel's own look: its active mode is a white pill with blue text in either theme
    skip: ['.qt-mode-item--active'],
    close: []
  },
  {
    name: 'quick-trade-account-dialog',
    what: 'the quick-trade drawer\'s exchange account dialog',
    open: [['click', '.quick-trade-drawer .qt-add-account-link'], ['wait', '.profile-exchange-modal .exchange-select']],
    root: '.profile-exchange-modal .ant-modal-content',
    close: [['click', '.profile-exchange-modal .ant-modal-close'], ['gone', '.profile-exchange-modal .ant-modal-content']]
  },
  {
    name: 'quick-trade-account-dropdown',
    what: 'the quick-trade drawer\'s account dropdown',
    open: [['click', '.quick-trade-drawer .qt-account-select .ant-select-selection'], ['wait', DROPDOWN('qt-dropdown')]],
    root: DROPDOWN('qt-dropdown'),
    close: [...CLOSE_DROPDOWN, ...CLOSE_DRAWER('quick-trade-drawer', '.qt-close')]
  }
]

// Runs steps in the page, one after the other; every wait is bounded. Steps:
// ['click', selector, text?] the first shown element (holding text) or else the first one;
// ['wait', selector, text?, ms?] until one is shown; ['gone', selector] until none is shown;
// ['fill', selector, value] types into an input; ['pick', selectClass, optionSelector, text] opens a
// select and chooses the option holding text; ['blur'] takes the focus away; ['outside'] presses the mouse on the page's body
// (it closes pop-ups); ['scroll', selector] brings the element into view. After the steps it waits
// for the page's finite animations (a dialog's zoom, a dropdown's slide) to end.
export async function runSteps (steps) {
  const shown = (el) => {
    const r = el.getBoundingClientRect()
    return r.width > 0 && r.height > 0 && getComputedStyle(el).visibility !== 'hidden'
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
    } else {
      throw new Error('unknown step ' + op)
    }
  }
  await settle()
  return true
}

// Reads every shown text, field and control of the region `root` in the page: its colour, what is
// painted behind it (the backgrounds up the tree, transparent ones skipped and translucent ones
// blended, down to the first opaque one) and their WCAG contrast ratio. Texts are the elements
// that hold text of their own; fields and controls (inputs, select boxes, buttons, check marks)
// are read for their surface even when empty. `skip` selectors leave elements out.
export function auditRegion ({ root, skip = [] }) {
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
  const shown = (el) => {
    const r = el.getBoundingClientRect()
    const s = getComputedStyle(el)
    return r.width > 0 && r.height > 0 && s.visibility !== 'hidden' && Number(s.opacity) > 0
  }
  const hex = (c) => '#' + c.slice(0, 3).map((v) => Math.round(v).toString(16).padStart(2, '0')).join('')
  const regions = roots.map((r) => [...document.querySelectorAll(r)].find(shown))
  if (regions.some((r) => !r)) return null
  // the badge's rolling digits outside its window, and placeholders (the palette's own dim grey)
  const skipped = (el) => [...skip, '.ant-scroll-number-only', '.ant-select-selection__placeholder'].some((s) => el.closest(s))
  const ownText = (el) => [...el.childNodes].filter((n) => n.nodeType === 3).map((n) => n.textContent).join('').trim()
  const CONTROLS = 'input:not([type=radio]):not([type=checkbox]):not([type=hidden]), textarea, .ant-select-selection, .ant-btn, .ant-radio-inner, .ant-checkbox-inner, .ant-radio-button-wrapper, .ant-input-number, .ant-tag'
  const tinted = (c) => Math.max(...c.slice(0, 3)) - Math.min(...c.slice(0, 3)) > 60
  // the lightest of the element's drawn borders, over what is behind it
  const lightestBorder = (el, bg) => {
    const s = getComputedStyle(el)
    let found = null
    for (const side of ['Top', 'Right', 'Bottom', 'Left']) {
      if (parseFloat(s['border' + side + 'Width']) <= 0 || s['border' + side + 'Style'] === 'none') continue
      const c = over(parse(s['border' + side + 'Color']), bg)
      if (!tinted(c) && (!found || luminance(c) > luminance(found))) found = c
    }
    return found
  }
  const items = []
  for (const el of regions.flatMap((r) => [r, ...r.querySelectorAll('*')])) {
    if (!shown(el) || skipped(el) || el.closest('svg')) continue
    const text = ownText(el) || (el.matches('input, textarea') ? el.value : '')
    const control = el.matches(CONTROLS)
    const bg = backdrop(el)
    const border = lightestBorder(el, bg)
    if (!text && !control && !(border && luminance(border) > 0.3)) continue
    const fg = over(parse(getComputedStyle(el).color), bg)
    const [a, b] = [luminance(fg), luminance(bg)].sort((x, y) => y - x)
    const cls = typeof el.className === 'string' ? el.className.trim().split(/\s+/).slice(0, 3).join('.') : ''
    items.push({
      what: el.tagName.toLowerCase() + (cls ? '.' + cls : ''),
      text: text.slice(0, 40),
      color: hex(fg),
      background: hex(bg),
      surface: Math.round(luminance(bg) * 1000) / 1000,
      tinted: tinted(bg),
      border: border ? hex(border) : '',
      lightBorder: !!border && luminance(border) > 0.3,
      ratio: Math.round(((a + 0.05) / (b + 0.05)) * 100) / 100,
      control
    })
  }
  return items
}

// The faults of an audit in a dark theme: a text, field or control on a light grey surface
// (relative luminance above 0.3: the kit's white and near-white greys), a light grey border or
// divider, or a text below 4.5 : 1 against a grey backdrop. Texts on a tinted fill (the primary
// blue of a primary button, the red of a danger button, the market colours) keep the kit's white
// in either theme and are not read.
export function darkFaults (items) {
  return items.filter((i) => i.lightBorder || (!i.tinted && (i.surface > 0.3 || (i.text && i.ratio < 4.5))))
}
