// The workspace's dialogs, drawers, dropdowns and disabled controls in a dark theme: the cases the
// dark sweep (darkSweep.mjs, darkPages.mjs) runs on the workspace signed in. The steps run inside
// the page, so both builds open and read the same states.

// The demo user's data every case relies on: a crypto pair on the watchlist (the quick-trade
// button), four entries in all (more than the watchlist column shows at the window's minimum) and
// one monitor task (the task drawer). `token` is a signInDemo() session's token.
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
  await post('/api/market/watchlist/add', { market: 'CNStock', symbol: '300750', name: '宁德时代' })
  await post('/api/portfolio/monitors', {
    name: 'AI-600519-240m', position_ids: [], monitor_type: 'ai', is_active: true,
    config: { run_interval_minutes: 240, symbol: '600519', market: 'CNStock', language: 'zh-CN', run_start_time: '09:30' },
    notification_config: { channels: ['email'] }
  })
}

const DIALOG = (wrap) => `.ant-modal-wrap.${wrap}:not([style*="display: none"]) .ant-modal-content`
const DROPDOWN = (cls) => `.ant-select-dropdown.${cls}:not(.ant-select-dropdown-hidden)`
const OPEN_DROPDOWN = '.ant-select-dropdown:not(.ant-select-dropdown-hidden)'
const OPEN_POPOVER = '.ant-popover:not(.ant-popover-hidden) .ant-popover-inner'
const CLOSE_DIALOG = (wrap) => [['click', `.ant-modal-wrap.${wrap} .ant-modal-close`], ['gone', DIALOG(wrap)]]
const CLOSE_DROPDOWN = [['outside'], ['gone', OPEN_DROPDOWN]]
const CLOSE_DRAWER = (cls, button) => [['click', `.${cls} ${button}`], ['gone', `.${cls}.ant-drawer-open`]]
const CARD = (key) => `.watchlist-card[data-key="${key}"]`

// The cases in the order they run on one page: each opens a state (`open`), names the regions
// whose texts and surfaces must be dark-readable (`root`, one selector or several), and closes it
// again (`close`); `palette` names colours the theme's palette gives for elements of the state. The
// report's cases follow the run of an analysis, the quick-trade cases the pick of the pair.
// `skip` maps selectors of texts inside the root that the audit leaves out to the reason.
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
    // the dark palette of the task cards and their buttons
    palette: {
      '.monitor-task-drawer .task-card': { background: '#1c1c1c', border: '#2a2a2a' },
      '.monitor-task-drawer .task-card .task-edit': { background: '#2a2a2c', border: '#3a3a3c', color: '#b0b0b8' },
      '.monitor-task-drawer .task-card .task-delete': { background: 'rgba(239, 68, 68, 0.1)', color: '#f87171' }
    },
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
    close: []
  },
  {
    name: 'history-delete-confirm',
    what: 'the history dialog\'s delete confirmation',
    open: [['click', '.history-modal .history-delete'], ['wait', OPEN_POPOVER]],
    root: OPEN_POPOVER,
    close: [['click', OPEN_POPOVER + ' .ant-btn:not(.ant-btn-primary)'], ['gone', OPEN_POPOVER],
      ['click', '.history-modal .ant-modal-close'], ['gone', '.history-modal .ant-modal-content']]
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
    skip: { '.qt-mode-item--active': 'the panel\'s own look: its active mode is a white pill with blue text in either theme' },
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
