// The pages the dark sweep visits (darkSweep.mjs), in the order it visits them on one window:
// first as a guest, then signed in as the demo user. Each page is { name, hash, ready, root?,
// cases, close?, skip, lowContrast }: the sweep reads the window (or `root`) once `ready` shows,
// then runs its cases in order, then `close`; each case opens a state (`open`), names the regions
// it reads (`root`, one selector or several) and closes it again (`close`). `skip` (texts the
// sweep leaves out) and `lowContrast` (texts whose colours are given below 4.5 : 1) map selectors
// to the reason, on a page for all its states or on a case for its own. Selectors are the classes
// the pages draw, never component names. The sweep runs in Chinese.
import { CASES as WORKSPACE_CASES } from './darkWorkspace.mjs'

const DIALOG = (wrap) => `.ant-modal-wrap.${wrap}:not([style*="display: none"]) .ant-modal-content`
const CLOSE_DIALOG = (wrap) => [['click', `.ant-modal-wrap.${wrap} .ant-modal-close`], ['gone', DIALOG(wrap)]]
const OPEN_POPOVER = '.ant-popover:not(.ant-popover-hidden) .ant-popover-inner'
const OPEN_MENU = '.ant-dropdown:not(.ant-dropdown-hidden) .ant-dropdown-menu'
const TAB = (tabs, text, ready) => [['click', `${tabs} .ant-tabs-tab`, text], ['wait', `${tabs} .ant-tabs-tab-active`, text], ...(ready ? [['wait', ready]] : [])]

// The notification centre's secondary texts in the dark themes: white at 45 %, list times at 25 %.
const NOTICE_TEXTS = {
  '.notice-item-desc, .notice-item-time, .notice-detail-label, .notice-detail-time':
    'the notification centre\'s dark palette draws its secondary texts in white at 45 % and its list times at 25 %'
}

// The frame around every page: header menus, the notification centre, the settings drawer and
// the client-download dialog. Signed in only (the bell and the account menu need a user).
const FRAME_CASES = [
  {
    name: 'language-menu',
    what: 'the header\'s language menu',
    open: [['hover', '.ant-pro-global-header-index-action .anticon-global'], ['wait', OPEN_MENU]],
    root: OPEN_MENU,
    close: [['hover', '.ant-layout-content'], ['gone', OPEN_MENU]]
  },
  {
    name: 'account-menu',
    what: 'the header\'s account menu',
    open: [['hover', '.ant-pro-account-avatar'], ['wait', OPEN_MENU]],
    root: OPEN_MENU,
    close: [['hover', '.ant-layout-content'], ['gone', OPEN_MENU]]
  },
  {
    name: 'sign-out-confirm',
    what: 'the sign-out confirmation',
    open: [['hover', '.ant-pro-account-avatar'], ['wait', OPEN_MENU], ['click', OPEN_MENU + ' .ant-dropdown-menu-item', '退出登录'],
      ['wait', '.ant-modal-confirm .ant-modal-confirm-btns']],
    root: '.ant-modal-confirm .ant-modal-content',
    close: [['click', '.ant-modal-confirm .ant-modal-confirm-btns .ant-btn:not(.ant-btn-primary)'], ['gone', '.ant-modal-confirm .ant-modal-content'],
      ['hover', '.ant-layout-content'], ['gone', OPEN_MENU]]
  },
  {
    name: 'notices',
    what: 'the notification popover',
    lowContrast: NOTICE_TEXTS,
    open: [['click', '.header-notice'], ['wait', '.header-notice-wrapper .notice-item']],
    root: '.header-notice-wrapper .ant-popover-inner',
    close: []
  },
  {
    name: 'notice-detail',
    what: 'a notification\'s dialog',
    lowContrast: NOTICE_TEXTS,
    open: [['click', '.header-notice-wrapper .notice-item'], ['wait', DIALOG('notice-detail-modal')]],
    root: DIALOG('notice-detail-modal'),
    close: [['click', '.notice-detail-modal .notice-detail-close'], ['gone', DIALOG('notice-detail-modal')]]
  },
  {
    name: 'settings-drawer',
    what: 'the settings drawer',
    skip: { '.social-qr-img': 'a QR code keeps its white ground and frame, so that it scans' },
    open: [['click', '.setting-drawer-trigger'], ['wait', '.setting-drawer-wrap .setting-weak-switch']],
    root: '.setting-drawer-wrap .ant-drawer-content',
    close: [['click', '.setting-drawer-wrap .ant-drawer-close'], ['gone', '.setting-drawer-wrap.ant-drawer-open']]
  },
  {
    name: 'client-download',
    what: 'the client-download dialog',
    open: [['click', '.client-download-trigger'], ['wait', DIALOG('client-download-modal') + ' .client-download-card']],
    root: DIALOG('client-download-modal'),
    close: CLOSE_DIALOG('client-download-modal')
  }
]

const SCANNER = {
  name: 'scanner',
  hash: '#/stock-scanner',
  ready: '.stock-scanner .signal-table .ant-table-row',
  lowContrast: { '.scanner-log-line .log-time': 'the log panel keeps its own dark look in every theme, its times in slate #4a5568' },
  cases: [
    {
      name: 'site-settings',
      what: 'the site-wide scanner settings, opened',
      open: [['click', '.scanner-config-panel .ant-collapse-header'], ['wait', '.scanner-config-panel .config-slider-value'],
        ['scroll', '.scanner-config-panel']],
      root: '.scanner-config-panel',
      close: [['click', '.scanner-config-panel .ant-collapse-header'], ['gone', '.scanner-config-panel .config-slider-value']]
    },
    {
      name: 'signal-detail',
      what: 'a buy signal\'s detail dialog',
      open: [['click', '.signal-table .signal-detail-link'], ['wait', DIALOG('signal-detail-wrap') + ' .signal-detail']],
      root: DIALOG('signal-detail-wrap'),
      close: CLOSE_DIALOG('signal-detail-wrap')
    }
  ]
}

const DAILY_FUNDS = {
  name: 'daily-funds',
  hash: '#/daily-funds',
  ready: '.funds-page .sector-table .ant-table-row',
  lowContrast: {
    '.funds-page .positive, .funds-page .negative':
      'the page keeps its rise and fall colours on its navy panels in both themes; a selected or hovered row\'s tint leaves them just under 4.5 : 1'
  },
  cases: [
    {
      name: 'concept-boards',
      what: 'the concept boards with a sector chosen in the heatmap',
      open: [['click', '.kind-tab', '概念板块'], ['wait', '.kind-tab.active', '概念板块'], ['wait', '.sector-table .ant-table-row'],
        ['click', '.sector-link'], ['wait', '.stocks-table .ant-table-row']],
      root: '.funds-page',
      close: [['click', '.kind-tab', '行业板块'], ['wait', '.kind-tab.active', '行业板块']]
    }
  ]
}

const EVENTS = {
  name: 'events',
  hash: '#/event-driven',
  ready: '.event-main',
  cases: [
    {
      name: 'event-brief',
      what: 'another event\'s brief',
      open: [['click', '.event-main', '美国非农'], ['wait', '.brief-panel']],
      root: '.brief-panel',
      close: []
    },
    {
      name: 'industry-view',
      what: 'the industry view',
      open: [['click', '.view-tab[data-view="industry"]'], ['wait', '.industry-event']],
      root: '#app',
      close: [['click', '.view-tab[data-view="calendar"]'], ['wait', '.event-main']]
    }
  ]
}

const FUTURES = {
  name: 'futures',
  hash: '#/domestic-futures',
  ready: '.futures-panel.market-panel',
  lowContrast: {
    '.heat-pct, .tone-text-up, .tone-text-down':
      'the page\'s own rise and fall colours (#df5b65, #1c9e85) in both themes, also over the tiles tinted with them'
  },
  cases: [
    {
      name: 'futures-list',
      what: 'the market panel as a list',
      open: [['click', '.display-button', '列表'], ['wait', '.futures-table tbody tr']],
      root: '.market-panel',
      close: [['click', '.display-button', '热力图'], ['gone', '.futures-table']]
    },
    {
      name: 'research-fundamental',
      what: 'the fundamental research tab',
      open: [['click', '.research-tab[data-tab="fundamental"]'], ['wait', '.research-tab.active[data-tab="fundamental"]']],
      root: '.research-tabs',
      close: []
    },
    {
      name: 'research-news',
      what: 'the news research tab',
      open: [['click', '.research-tab[data-tab="news"]'], ['wait', '.research-tab.active[data-tab="news"]']],
      root: '.research-tabs',
      close: [['click', '.research-tab[data-tab="technical"]'], ['wait', '.research-tab.active[data-tab="technical"]']]
    }
  ]
}

// Colours the start page gives in either theme.
const WORKSPACE_COLOURS = {
  '.opp-market': 'the radar\'s market badges take their market\'s colour in either theme (crypto purple #7c3aed)',
  '.heatmap-name, .heatmap-price, .heatmap-change':
    'a heatmap tile\'s text takes the market colour over the tile\'s own tint of it, white only beyond a change of 2 %'
}

const WORKSPACE_GUEST = {
  name: 'workspace',
  hash: '#/ai-asset-analysis',
  ready: '.analysis-view .calendar-row:not(.calendar-placeholder)',
  lowContrast: WORKSPACE_COLOURS,
  cases: []
}

// The guest's first page: the welcome dialog opens on it by itself.
const WELCOME = {
  name: 'welcome',
  hash: '#/stock-scanner',
  ready: DIALOG('welcome-intro-modal') + ' .view-signals-button',
  root: DIALOG('welcome-intro-modal'),
  cases: [],
  close: [['click', '.welcome-intro-modal .later-button'], ['gone', DIALOG('welcome-intro-modal')]]
}

// a guest sees no manager controls on the scanner
const SCANNER_GUEST = { ...SCANNER, cases: SCANNER.cases.filter((c) => c.name !== 'site-settings') }

// The start page comes last in both rounds: its theme's rules, once its chunk is loaded, also reach
// other pages' dark roots, and every other page is read as it looks when opened first.
export const GUEST_PAGES = [WELCOME, SCANNER_GUEST, DAILY_FUNDS, EVENTS, FUTURES, WORKSPACE_GUEST]

export const USER_PAGES = [
  { ...DAILY_FUNDS, cases: [...DAILY_FUNDS.cases, ...FRAME_CASES] },
  SCANNER,
  EVENTS,
  FUTURES,
  {
    name: 'billing',
    hash: '#/billing',
    ready: '.market-page .credits-product .pay-channels',
    cases: [
      {
        name: 'payment-dialog',
        what: 'the payment dialog of a credits order',
        open: [['click', '.credits-product .pay-channels .ant-radio-button-wrapper', '模拟支付'], ['click', '.buy-credits'],
          ['wait', DIALOG('billing-pay-modal') + ' .pay-status']],
        root: DIALOG('billing-pay-modal'),
        close: [['click', '.billing-pay-modal .close-pay'], ['gone', DIALOG('billing-pay-modal')]]
      },
      {
        name: 'orders',
        what: 'the order list',
        open: TAB('.market-tabs', '订单列表', '.orders-table .ant-table-row'),
        root: '.market-page',
        close: []
      },
      {
        name: 'order-delete',
        what: 'an order\'s delete confirmation',
        open: [['click', '.orders-table .order-delete'], ['wait', OPEN_POPOVER]],
        root: OPEN_POPOVER,
        close: [['click', '.ant-popover:not(.ant-popover-hidden) .ant-btn:not(.ant-btn-primary)'], ['gone', OPEN_POPOVER]]
      }
    ]
  },
  {
    name: 'profile',
    hash: '#/profile',
    ready: '.profile-page .profile-tabs .timezone-select',
    skip: { '.referral-card': 'the referral card keeps its light look in the dark theme: a green gradient, white text and a light link field' },
    cases: [
      { name: 'password', what: 'the password tab', open: TAB('.profile-tabs', '修改密码'), root: '.profile-page', close: [] },
      { name: 'credits-log', what: 'the credits log', open: TAB('.profile-tabs', '消费记录', '.profile-page .ant-tabs-tabpane-active .ant-table-row'), root: '.profile-page', close: [] },
      { name: 'notifications', what: 'the notification settings', open: TAB('.profile-tabs', '通知设置'), root: '.profile-page', close: [] },
      { name: 'referrals', what: 'the referral list', open: TAB('.profile-tabs', '邀请记录', '.profile-page .ant-tabs-tabpane-active .ant-table-row'), root: '.profile-page', close: [] },
      { name: 'login-log', what: 'the login log', open: TAB('.profile-tabs', '账户登录日志', '.profile-page .ant-tabs-tabpane-active .ant-table-row'), root: '.profile-page', close: [] }
    ]
  },
  // The not-found page stands outside the main frame; its button leads back into it, to the start
  // page the next round opens.
  {
    name: 'not-found',
    hash: '#/404',
    ready: '.ant-result-404 .ant-result-extra .ant-btn-primary',
    cases: [],
    close: [['click', '.ant-result-404 .ant-result-extra .ant-btn-primary'], ['wait', '.basic-layout-wrapper', '', 30000]]
  },
  {
    name: 'workspace',
    hash: '#/ai-asset-analysis',
    ready: '.watchlist-card[data-key="CNStock:600519"] .watchlist-price',
    lowContrast: WORKSPACE_COLOURS,
    cases: WORKSPACE_CASES
  }
]
