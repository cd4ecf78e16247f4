// The workspace drawn from replies whose every number and text field holds an odd value, region
// by region as the user opens them: no region, dialog, drawer, tooltip or message shows a raw
// value (exponent form, NaN, Infinity, undefined, null, a record's text), and nothing throws.
import { describe, it, expect } from 'vitest'
import { oddReplySet, serveReplies, sweepStore, mountAsClient, pageSteps, sweepFrame, pageConsole } from '@test/replySweep'
import { overviewReplies, workspaceReplies, runReplies, USER } from '@test/workspaceSweepSamples'
import AIAssetAnalysis from './AIAssetAnalysis.vue'

const GM = '/api/global-market'
const FA = '/api/fast-analysis'

function routesOf (r) {
  return [
    ['get', GM + '/sentiment', r.sentiment],
    ['get', GM + '/overview', r.indices],
    ['get', GM + '/heatmap', r.heatmap],
    ['get', GM + '/calendar', r.calendar],
    ['get', GM + '/opportunities', r.opportunities],
    ['post', GM + '/calendar/event-detail', r.eventDetail],
    ['get', '/api/auth/info', r.user],
    ['get', '/api/entitlements/summary', r.entitlements],
    ['get', '/api/market/types', r.marketTypes],
    ['get', '/api/market/watchlist/get', r.watchlist],
    ['get', '/api/market/watchlist/prices', r.prices],
    ['get', '/api/portfolio/positions', r.positions],
    ['get', '/api/portfolio/monitors', r.monitors],
    ['get', FA + '/history/all', r.history],
    ['get', '/api/market/symbols/hot', r.hot],
    ['get', '/api/market/symbols/search', r.search],
    ['get', FA + '/performance', r.performance],
    ['post', FA + '/analyze', r.analyze],
    ['post', '/api/market/watchlist/add', r.full],
    ['post', '/api/market/watchlist/remove', r.refusal],
    ['post', '/api/portfolio/positions', r.refusal],
    ['post', '/api/portfolio/monitors', r.refusal],
    ['put', /\/api\/portfolio\/monitors\/.+/, r.refusal],
    ['delete', /\/api\/fast-analysis\/history\/.+/, r.refusal]
  ]
}

const SAMPLE = { ...overviewReplies, ...workspaceReplies, ...runReplies }

let served
sweepFrame()

// Opens the workspace on `replies` and walks through it as a user would; after each step the
// page is read. Resolves with the steps reached and what each left on the page.
async function walkWorkspace (replies) {
  served = serveReplies(routesOf(replies))
  const wrapper = mountAsClient(AIAssetAnalysis, { store: sweepStore({ user: USER }) })
  const { reached, found, look, click } = pageSteps(wrapper)
  await look('opened', 1000)

  await click('.symbol-select .ant-select-selection', 'instrument options')
  await click('.timeframe-select .ant-select-selection', 'timeframe options')
  for (const tab of document.querySelectorAll('.heatmap-tab')) {
    tab.click()
    await look('heatmap ' + tab.dataset.section)
  }
  await click('.calendar-row', 'calendar event')
  await click('.calendar-detail-wrap .ant-modal-close', 'calendar closed')

  await click('.history-button', 'history')
  await click('.history-delete', 'history delete asked')
  await click('.task-delete-confirm .ant-btn-primary, .ant-popover .ant-btn-primary', 'history delete refused')
  await click('.history-view:not([disabled])', 'history report')

  if (await click('.watchlist-add', 'add stock')) {
    const input = document.querySelector('.add-stock-search input, input.add-stock-search')
    input.value = '60'
    input.dispatchEvent(new Event('input'))
    await look('add stock search', 600)
    await click('.add-stock-results .add-stock-item', 'add stock chosen')
    await click('.add-stock-modal .ant-btn-primary, .ant-modal-footer .ant-btn-primary', 'add stock refused')
  }

  await click('.watchlist-position-add', 'virtual position')
  await click('.virtual-position-modal .ant-btn-primary', 'virtual position refused')
  await click('.watchlist-task-add', 'monitor task')
  await click('.monitor-schedule-modal:not(.monitor-batch-modal) .ant-btn-primary', 'monitor task refused')
  await click('.watchlist-tasks', 'task drawer')
  await click('.task-toggle', 'task toggle refused')
  await click('.task-edit', 'task edit')
  await click('.monitor-edit-modal .ant-btn-primary', 'task edit refused')
  await click('.monitor-badge', 'monitor badge refused')
  if (await click('.watchlist-batch-toggle', 'batch mode')) {
    await click('.batch-select-all input', 'batch all')
    await click('.batch-schedule', 'batch schedule')
    await click('.monitor-batch-modal .ant-btn-primary', 'batch done')
  }

  // a run of the first radar card's instrument, or without a radar of the one a deep link presets
  if (!(await click('.opp-card', 'radar card'))) wrapper.vm.analyzeOpportunity({ market: 'CNStock', symbol: '600519' })
  await look('position question')
  await click('.position-no input', 'no position')
  await click('.position-modal-wrap .ant-btn-primary', 'run asked')
  await click('.ant-modal-confirm .ant-btn-primary', 'paid run confirmed')
  await look('run polled', 5000)
  await click('.watchlist-remove', 'remove refused')
  return { reached, found }
}

const ALL_STEPS = ['opened', 'instrument options', 'radar card', 'heatmap cn_stocks', 'heatmap cn_sectors', 'heatmap hk_stocks',
  'calendar event', 'history', 'history report', 'add stock', 'add stock search', 'add stock chosen', 'virtual position',
  'monitor task', 'task drawer', 'task edit', 'batch schedule', 'position question', 'run polled']

describe('the workspace with odd replies', () => {
  // what makes a row a row stays: the envelope's code, the instruments, ids, task states and links
  const rows = { keep: ['code', 'market', 'symbol', 'id', 'task_id', 'status', 'position_ids'], keepOf: { marketTypes: ['value'], entitlements: ['remaining'], full: ['error_code'] } }
  it.each(oddReplySet(SAMPLE, rows))(
    '%s in every field of every reply: no region shows a raw value', async (_, replies) => {
      const { reached, found } = await walkWorkspace(replies)
      expect(served.unmatched).toEqual([])
      expect(reached).toEqual(expect.arrayContaining(ALL_STEPS))
      expect({ found, errors: pageConsole.errors, warnings: pageConsole.warnings }).toEqual({ found: [], errors: [], warnings: [] })
    })

  // nothing kept: every reply is a refusal with an odd `msg` and odd data
  it.each(oddReplySet(SAMPLE))('%s in every field, the envelope\'s too: no refusal shows a raw value', async (_, replies) => {
    const { found } = await walkWorkspace(replies)
    expect({ found, errors: pageConsole.errors, warnings: pageConsole.warnings }).toEqual({ found: [], errors: [], warnings: [] })
  })
})
