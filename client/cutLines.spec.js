// Every line the client cuts short (an ellipsis where its box ends, or the text itself cut) that
// offers its whole text on hover: drawn from a text far longer than its box, the line's hover text
// is that whole text. One row a place; each mounts the part that draws the line, as its page
// hands it the values.
import { describe, it, expect, vi } from 'vitest'
import { mountAsClient, sweepFrame } from '@test/replySweep'
import AvatarDropdown from '@/layouts/components/AvatarDropdown.vue'
import NoticeBell from '@/layouts/notice/NoticeBell.vue'
import MarketBar from '@/views/ai-asset-analysis/market-overview/MarketBar.vue'
import CalendarPanel from '@/views/ai-asset-analysis/market-overview/CalendarPanel.vue'
import WatchlistPanel from '@/views/ai-asset-analysis/parts/WatchlistPanel.vue'
import AnalysisToolbar from '@/views/ai-asset-analysis/parts/AnalysisToolbar.vue'
import OpportunityRadar from '@/views/ai-asset-analysis/radar/OpportunityRadar.vue'
import MonitorScheduleDialog from '@/views/ai-asset-analysis/portfolio/MonitorScheduleDialog.vue'
import { emptyScheduleForm } from '@/views/ai-asset-analysis/portfolio/portfolioModel'
import AccountPicker from '@/views/quick-trade/parts/AccountPicker.vue'
import HistoryTable from '@/views/profile/parts/HistoryTable.vue'
import { readTableRows } from '@/views/profile/profileModel'
import FundsSectorTable from '@/views/daily-funds/parts/FundsSectorTable.vue'
import ScannerLogPanel from '@/views/stock-scanner/parts/ScannerLogPanel.vue'
import SignalDetailDialog from '@/views/stock-scanner/parts/SignalDetailDialog.vue'
import SignalSection from '@/views/stock-scanner/parts/SignalSection.vue'

const billing = vi.hoisted(() => ({ getRmbOrders: vi.fn(), deleteRmbOrder: vi.fn(), refundRmbOrder: vi.fn() }))
vi.mock('@/views/billing/billingApi', () => billing)
const { default: BillingOrders } = await import('@/views/billing/parts/BillingOrders.vue')

sweepFrame({ timers: false })

// Texts far longer than any box, each its own, so that a line showing another field's text fails.
const long = (word) => (word + ' ').repeat(200) + word
const NAME = long('名称')
const OTHER = long('Other')
const flush = async () => { for (let i = 0; i < 6; i++) await new Promise((resolve) => setTimeout(resolve, 0)) }

// What the pointer shows over an element: the title of the element or of the nearest element
// around it that has one, or the title of the kit's tooltip it sits in.
function hoverText (el) {
  const titled = el.closest('[title]')
  if (titled) return titled.getAttribute('title')
  for (let vm = el.__vue__; vm; vm = vm.$parent) {
    if (vm.$options.name === 'ATooltip') return vm.$props.title
  }
  return null
}

// The profile's histories take their rows as the page reads them (their texts cut, each whole kept).
const history = (kind, row) => ({
  kind,
  rows: readTableRows({ [kind === 'referrals' ? 'list' : 'items']: [{ id: 1, ...row }] }, kind === 'referrals' ? 'list' : 'items', kind),
  pagination: { current: 1, pageSize: 10, total: 1 },
  formatTime: (t) => t
})
const scheduleForm = () => ({ ...emptyScheduleForm(), run_days_of_week: [], notify_channels: [] })
const CASES = [
  ['the header\'s account name', AvatarDropdown, { currentUser: { name: NAME, avatar: '' } }, '.ant-pro-account-name', NAME],
  ['a notice\'s title in the list', NoticeBell,
    { visible: true, notifications: [{ id: 1, title: NAME, message: 'm', signal_type: 'signal', is_read: 0, created_at: '2026-12-14 09:30:00' }] },
    '.notice-item-title', NAME],
  ['an index\'s flag', MarketBar, { indices: [{ symbol: 'SH', name_cn: NAME, flag: OTHER, price: 1, change: 1 }] }, '.index-flag', OTHER],
  ['an index\'s name', MarketBar, { indices: [{ symbol: 'SH', name_cn: NAME, flag: OTHER, price: 1, change: 1 }] }, '.index-name', NAME],
  ['an index\'s price', MarketBar, { indices: [{ symbol: 'SH', name_cn: 'A', price: 123456789012345678, change: 1 }] }, '.index-price', null],
  ['a calendar event\'s name on its row', CalendarPanel,
    { events: [{ id: 1, date: '2026-12-14', time: OTHER, name: NAME, importance: 'high', forecast: '1', previous: '2' }] }, '.calendar-name', NAME],
  ['a calendar event\'s time', CalendarPanel,
    { events: [{ id: 1, date: '2026-12-14', time: OTHER, name: NAME, importance: 'high' }] }, '.calendar-time', OTHER],
  ['a calendar event\'s figures', CalendarPanel,
    { events: [{ id: 1, date: '2026-12-14', time: '09:30', name: 'n', importance: 'high', actual: NAME, forecast: OTHER }] }, '.calendar-impact', null],
  ['a watchlist symbol', WatchlistPanel, { items: [{ market: 'CNStock', symbol: NAME, name: OTHER }] }, '.watchlist-symbol', NAME],
  ['a watchlist name', WatchlistPanel, { items: [{ market: 'CNStock', symbol: 'A', name: OTHER }] }, '.watchlist-name', OTHER],
  ['a radar card\'s symbol', OpportunityRadar, { opportunities: [{ symbol: NAME, name: OTHER, market: 'Crypto', price: 1, signal: 'x', reason: 'r' }] }, '.opp-symbol', NAME],
  ['a radar card\'s name', OpportunityRadar, { opportunities: [{ symbol: 'A', name: OTHER, market: 'Crypto', price: 1, signal: 'x', reason: 'r' }] }, '.opp-name', OTHER],
  ['a radar card\'s price', OpportunityRadar, { opportunities: [{ symbol: 'A', market: 'USStock', price: 123456789012345678, signal: 'x' }] }, '.opp-price', null],
  ['a radar card\'s signal', OpportunityRadar, { opportunities: [{ symbol: 'A', market: 'Crypto', price: 1, signal: NAME, reason: 'r' }] }, '.opp-signal', NAME],
  ['a radar card\'s reason', OpportunityRadar, { opportunities: [{ symbol: 'A', market: 'Crypto', price: 1, signal: 'x', reason: OTHER }] }, '.opp-reason', OTHER],
  ['a symbol of the batch schedule', MonitorScheduleDialog, { visible: true, batch: true, form: scheduleForm(), symbols: [NAME] }, '.ms-symbols .ant-tag', NAME],
  ['a balance refusal, cut in the text itself', AccountPicker,
    { credentials: [{ id: 1, exchange_id: 'okx', name: 'Main' }], credentialId: 1, balance: { error: NAME, swap: {}, spot: {} }, loaded: true, popupMount: () => document.body }, '.qt-balance-error', NAME],
  ['a credits log remark', HistoryTable, history('credits', { remark: NAME, amount: 1 }), 'td:nth-child(5) .cut-line', NAME],
  ['a credits log action of no known kind', HistoryTable, history('credits', { action: NAME, remark: OTHER }), 'td:nth-child(2) .cut-line', NAME],
  ['a sign-in\'s device', HistoryTable, history('loginLogs', { device: NAME, location: OTHER }), 'td:nth-child(3) .cut-line', NAME],
  ['a sign-in\'s method', HistoryTable, history('loginLogs', { method: NAME, device: OTHER }), 'td:nth-child(2) .cut-line', NAME],
  ['a sign-in\'s place', HistoryTable, history('loginLogs', { device: NAME, location: OTHER }), 'td:nth-child(4) .cut-line', OTHER],
  ['a sign-in\'s address', HistoryTable, history('loginLogs', { device: NAME, ip_address: OTHER }), 'td:nth-child(5) .cut-line', OTHER],
  ['a referral\'s name', HistoryTable, history('referrals', { username: OTHER, nickname: NAME }), '.referral-name', NAME],
  ['a sector\'s name in the table', FundsSectorTable, { rows: [{ code: 'BK1', name: NAME, main_net: 1, change_pct: 1 }] }, '.sector-link', NAME],
  ['a scanner log line\'s level', ScannerLogPanel, { entries: [{ id: 1, timeStr: '09:30:00', level: OTHER, logger: NAME, message: 'm' }] }, '.log-level', OTHER],
  ['a scanner log line\'s logger', ScannerLogPanel, { entries: [{ id: 1, timeStr: '09:30:00', level: 'INFO', logger: NAME, message: 'm' }] }, '.log-logger', NAME],
  ['a scanner log line\'s message', ScannerLogPanel, { entries: [{ id: 1, timeStr: '09:30:00', level: 'INFO', logger: 'l', message: OTHER }] }, '.log-message', OTHER],
  ['a signal\'s heading in its detail', SignalDetailDialog, { visible: true, signal: { symbol: '600519', name: NAME } }, '.signal-detail-title', null]
]

describe('a cut line offers its whole text on hover', () => {
  it.each(CASES)('%s', async (_, component, propsData, selector, whole) => {
    mountAsClient(component, { propsData })
    await flush()
    const lines = [...document.querySelectorAll(selector)]
    expect(lines.length).toBeGreaterThan(0)
    for (const line of lines) {
      const shown = line.textContent.replace(/\s+/g, ' ').trim()
      const hover = hoverText(line)
      // a line its box cuts holds the whole text; one cut in the text itself holds its start
      if (whole !== null) expect(hover).toBe(whole)
      else expect(hover.replace(/\s+/g, ' ').trim()).toBe(shown)
      expect(hover.length).toBeGreaterThan(whole === null ? 15 : 500)
      expect(whole === null || shown === whole || (shown.endsWith('…') && whole.startsWith(shown.slice(0, -1)))).toBe(true)
    }
  })

  it('an option of the workspace\'s instrument list, and the instrument chosen', async () => {
    const watchlist = [{ market: 'CNStock', symbol: '600519', name: NAME }]
    mountAsClient(AnalysisToolbar, { propsData: { watchlist, selectedSymbol: 'CNStock:600519', timeframe: '1D', signedIn: true } })
    await flush()
    document.querySelector('.symbol-select .ant-select-selection').click()
    await flush()
    const option = [...document.querySelectorAll('.symbol-dropdown .ant-select-dropdown-menu-item')].find((li) => li.textContent.includes('600519'))
    expect(hoverText(option)).toBe('600519 · ' + NAME)
    expect(hoverText(document.querySelector('.symbol-select .ant-select-selection-selected-value'))).toBe('600519 · ' + NAME)
  })

  it('an order number of the billing orders, in its tooltip', async () => {
    billing.getRmbOrders.mockResolvedValue({ code: 1, data: { items: [{ id: 1, status: 'paid', out_trade_no: NAME, product_type: 'credits', channel: 'yungouos_wxpay' }], total: 1, page: 1 } })
    mountAsClient(BillingOrders)
    await flush()
    const number = document.querySelector('.order-no')
    expect(hoverText(number)).toBe(NAME)
    expect(NAME.startsWith(number.textContent.trim().replace(/…$/, ''))).toBe(true)
  })

  it('a signal\'s first reason in the scanner\'s list, every reason whole in its tooltip', async () => {
    const signals = [{ id: 1, symbol: '600519', name: 'A', reasons: [NAME, OTHER], tech_score: 80 }]
    mountAsClient(SignalSection, { propsData: { signals, pagination: { current: 1, pageSize: 10, total: 1 } } })
    await flush()
    const reason = document.querySelector('.signal-reason')
    expect(reason.textContent.trim()).toBe(NAME)
    reason.dispatchEvent(new MouseEvent('mouseenter'))
    await new Promise((resolve) => setTimeout(resolve, 300))
    await flush()
    const lines = [...document.querySelectorAll('.signal-reasons-tip .ant-tooltip-inner div')].map((line) => line.textContent)
    expect(lines).toEqual([NAME, OTHER])
  })
})
