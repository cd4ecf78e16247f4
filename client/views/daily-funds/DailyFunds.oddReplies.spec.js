// The money-flow page drawn whole (page, panels, heatmap, table, stocks card) from replies whose
// every number and text field holds an odd value, answered at the HTTP client: no raw value
// (NaN, Infinity, undefined, null, [object Object], an exponent form) reaches the screen, and
// nothing is reported on the console.
import { describe, it, expect, beforeEach } from 'vitest'
import { mount } from '@vue/test-utils'
import { oddReplies } from '@test/oddReplies'
import { serveReplies, onPage, pageSteps, sweepFrame } from '@test/replySweep'
import { kitProvide, resetVisibility } from '@test/dailyFundsSetup.js'
import DailyFunds from './DailyFunds.vue'

const NOW = Date.parse('2026-12-15T02:31:20Z') // 10:31:20 in Beijing
const row = (code, name, main) => ({
  code, name, change_pct: 1.23, main_net: main, super_net: main / 2, large_net: main / 2, medium_net: -2e7, small_net: 1e7,
  main_ratio: 4.5, quoted_at: '2026-12-15T10:31:00+08:00'
})
const overview = (phase = 'live') => ({
  code: 1,
  msg: 'success',
  data: {
    rows: [row('BK1', '半导体', 4e8), row('BK2', '银行', -9e8), row('BK3', '证券', 0), row('BK4', '沪深300', 1e8)],
    phase,
    status: 'fresh',
    reason: 'source_unavailable',
    trade_date: '2026-12-15',
    updated_at: '2026-12-15T10:31:00+08:00',
    source: '东方财富',
    source_total: 4,
    server_now: '2026-12-15T10:31:20+08:00',
    next_transition_at: '2026-12-15T11:30:00+08:00',
    poll_after: 30
  }
})
const stocks = {
  code: 1,
  msg: 'success',
  data: {
    board_code: 'BK1',
    kind: 'industry',
    trade_date: '2026-12-15',
    rows: [{ symbol: '600000', name: '浦发银行', price: 10.5, change_pct: 2.5, quoted_at: '2026-12-15T10:30:00+08:00' }],
    status: 'fresh',
    reason: 'date_mismatch',
    poll_after: 20
  }
}

// What makes a row a row (a sector's code and name, a stock's symbol) is kept in some rounds, so
// that the panels and the card draw their rows with every other field odd; in others it is odd too.
const ROUNDS = [
  ['rows kept', ['code', 'name', 'trade_date'], ['code', 'board_code', 'kind', 'trade_date', 'symbol', 'name']],
  ['rows by code', ['code'], ['code', 'board_code', 'kind', 'symbol']],
  ['nothing kept', [], []]
]
const SWEEP = ROUNDS.flatMap(([round, keepOverview, keepStocks]) => {
  const stockReplies = oddReplies(stocks, { keep: keepStocks })
  return oddReplies(overview(), { keep: keepOverview }).map(([label, reply], i) => [`${round}, ${label}`, reply, stockReplies[i][1]])
}).concat(oddReplies(overview('preparing'), { keep: ['code', 'phase'] }).map(([label, reply]) => [`preparing, ${label}`, reply, stocks]))

const frame = sweepFrame({ now: NOW, consoleErrors: true })
beforeEach(resetVisibility)

describe('money flow with odd values in every field', () => {
  it.each(SWEEP)('%s: shows no raw value', async (label, overviewReply, stocksReply) => {
    serveReplies([
      ['get', '/api/daily-funds/overview', overviewReply],
      ['get', /\/api\/daily-funds\/sectors\/.+\/stocks/, stocksReply]
    ])
    const wrapper = onPage(mount(DailyFunds, { provide: kitProvide(), mocks: { $store: { getters: { isDarkTheme: false } } } }))
    const { shown, found, look } = pageSteps(wrapper)
    await look('opened', 1200)
    expect(shown[0]).toContain('每日资金一览')
    expect(found).toEqual([])
    expect(frame.consoleErrors()).toEqual([])
  })
})
