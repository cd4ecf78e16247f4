// The AI analysis workspace in the browser build against dev-service: a paid run with its
// credits confirmation and task polling, the three-minute cap (on the page's fake clock), the
// in-progress refusal, cancelling or double-confirming a run, adding to the watchlist, and a
// guest who presses analyse.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite, waitFor, sleep } from './lib/harness.mjs'
import { launchWorkspace, workspaceControl, pick, shot } from './lib/workspace.mjs'

const ANALYZE = '/api/fast-analysis/analyze'
const HISTORY = '/api/fast-analysis/history/all'
// the report area: the result, or the error shown instead of it
const RESULT = '.far-result'
const ERROR = '.far-error'

const { dev, web, opened } = useBrowserSuite()
let browser
let page

async function openWorkspace (options) {
  browser = await opened(launchWorkspace(dev, web, options))
  page = browser.page
}

// Picks the instrument and timeframe, presses analyse and answers "no position".
async function startRun ({ symbol = '600519', timeframe = '1D' } = {}) {
  await pick(page, '.symbol-select', { has: page.locator('.option-symbol', { hasText: new RegExp('^' + symbol + '$') }) })
  await pick(page, '.timeframe-select', { has: page.locator('.timeframe-code', { hasText: new RegExp('^' + timeframe + '$') }) }, '.timeframe-dropdown')
  await page.click('button.analyze-button')
  await page.waitForSelector('.position-modal-wrap .position-choice', { state: 'visible' })
  await page.click('.position-modal-wrap .position-no')
}

const positionOk = () => page.locator('.position-modal-wrap .ant-modal-footer .ant-btn-primary')

async function analyzeRequests () {
  return dev.control.requests({ path: ANALYZE, method: 'POST' })
}

async function messageText () {
  return page.locator('.ant-message').innerText().catch(() => '')
}

describe('AI analysis workspace', { timeout: 480000 }, () => {
  it('runs a paid analysis after the credits confirmation and shows the task once it completes on its third poll', async () => {
    await workspaceControl(dev, '/entitlements', { remaining_free: 0 })
    await openWorkspace()
    assert.match(await page.locator('button.analyze-button').innerText(), /-10/)
    await startRun()
    await positionOk().click()
    await page.waitForSelector('.ant-modal-confirm-btns', { state: 'visible' })
    assert.match(await page.locator('.ant-modal-confirm-body').innerText(), /10 积分/)
    await page.click('.ant-modal-confirm .ant-modal-confirm-btns .ant-btn-primary')
    await page.waitForSelector(RESULT, { state: 'visible', timeout: 20000 })

    const runs = await analyzeRequests()
    assert.equal(runs.length, 1)
    assert.deepEqual(runs[0].body, {
      market: 'CNStock', symbol: '600519', timeframe: '1D', language: 'zh-CN', has_position: false, async_submit: true
    })
    const polls = (await dev.control.requests({ path: HISTORY, method: 'GET' })).filter((r) => r.query.pagesize === '50')
    assert.equal(polls.length, 3)
    const body = await page.locator(RESULT).first().innerText()
    assert.match(body, /600519/)
    assert.match(body, /贵州茅台/)
    assert.match(await page.locator('.symbol-select').innerText(), /600519/)
    await shot(page, 'workspace-result')
    await sleep(3000)
    assert.equal((await dev.control.requests({ path: HISTORY, method: 'GET' })).filter((r) => r.query.pagesize === '50').length, 3)
  })

  it('shows a result under the instrument it was run for when another was picked meanwhile', async () => {
    await workspaceControl(dev, '/pace', { pending_reads: 2, processing_reads: 1 })
    await openWorkspace()
    await startRun({ timeframe: '4H' })
    await positionOk().click()
    await waitFor(async () => (await analyzeRequests()).length === 1, { message: 'the analysis request' })
    await page.click('.watchlist-card[data-key="HKStock:00700"]')
    assert.match(await page.locator('.symbol-select').innerText(), /00700/)
    await page.waitForSelector(RESULT, { state: 'visible', timeout: 20000 })
    assert.match(await page.locator(RESULT).first().innerText(), /600519/)
    assert.match(await page.locator('.symbol-select').innerText(), /600519/)
    assert.match(await page.locator('.timeframe-select').innerText(), /4H/)
  })

  it('ends a task still pending after three minutes with the still-processing warning', async () => {
    await workspaceControl(dev, '/pace', { pending_reads: 100000 })
    await openWorkspace({ fakeClock: true })
    await startRun()
    await positionOk().click()
    await waitFor(async () => (await analyzeRequests()).length === 1, { message: 'the analysis request' })
    await waitFor(async () => (await dev.control.requests({ path: HISTORY, method: 'GET' })).length >= 1, { message: 'the first poll' })
    assert.equal(await page.locator('button.analyze-button.ant-btn-loading').count(), 1)
    await page.clock.fastForward(181000)
    await waitFor(async () => /该任务仍在处理中/.test(await messageText()), { message: 'the still-processing warning' })
    await waitFor(async () => (await page.locator('button.analyze-button.ant-btn-loading').count()) === 0, { message: 'the run to end' })
    assert.equal(await page.locator('.analysis-placeholder').count(), 1)
  })

  it('shows the in-progress panel for a 429 refusal', async () => {
    await openWorkspace()
    await dev.control.nextReply({ path: ANALYZE, method: 'POST', status: 429, body: { code: 429, msg: 'busy', data: { in_progress: true } } })
    await startRun()
    await positionOk().click()
    await page.waitForSelector(ERROR, { state: 'visible' })
    const panel = page.locator(ERROR).first()
    assert.match(await panel.innerText(), /该标的当前有分析正在进行/)
    // warning-toned, not an error
    assert.equal(await panel.locator('.ant-result-warning').count(), 1)
    await shot(page, 'workspace-in-progress')
  })

  it('sends nothing when the credits confirmation is cancelled', async () => {
    await workspaceControl(dev, '/entitlements', { remaining_free: 0 })
    await openWorkspace()
    await startRun()
    await positionOk().click()
    await page.waitForSelector('.ant-modal-confirm-btns', { state: 'visible' })
    await page.click('.ant-modal-confirm .ant-modal-confirm-btns .ant-btn:not(.ant-btn-primary)')
    await page.waitForSelector('.ant-modal-confirm-btns', { state: 'hidden' })
    await sleep(500)
    assert.equal((await analyzeRequests()).length, 0)
    assert.equal(await page.locator('.position-modal-wrap .position-choice').isVisible(), true)
  })

  it('sends one request for a double press of OK in the position question and in the credits confirmation', async () => {
    await workspaceControl(dev, '/entitlements', { remaining_free: 0 })
    await openWorkspace()
    await startRun()
    await positionOk().dblclick()
    await page.waitForSelector('.ant-modal-confirm-btns', { state: 'visible' })
    assert.equal(await page.locator('.ant-modal-confirm-btns').count(), 1)
    await page.locator('.ant-modal-confirm .ant-modal-confirm-btns .ant-btn-primary').dblclick()
    await page.waitForSelector(RESULT, { state: 'visible', timeout: 20000 })
    assert.equal((await analyzeRequests()).length, 1)
  })

  it('adds ag0 to the watchlist as AG0 with its price', async () => {
    await openWorkspace()
    await page.click('.watchlist-add')
    await page.waitForSelector('.add-stock-modal .add-stock-tabs', { state: 'visible' })
    await page.waitForSelector('.add-stock-hot .add-stock-item', { state: 'visible' })
    // no hot instruments for the futures tab: the empty state shows its text without a picture
    await dev.control.nextReply({ path: '/api/market/symbols/hot', method: 'GET', status: 200, body: { code: 1, msg: 'ok', data: [] } })
    await page.locator('.add-stock-tabs .ant-tabs-tab').nth(2).click()
    await page.waitForSelector('.add-stock-no-hot', { state: 'visible' })
    assert.match(await page.locator('.add-stock-no-hot').innerText(), /暂无热门标的/)
    assert.equal(await page.locator('.add-stock-no-hot .ant-empty-image').isVisible(), false)
    await page.fill('.add-stock-search input', 'ag0')
    await page.waitForSelector('.add-stock-results .add-stock-item', { state: 'visible' })
    await page.click('.add-stock-modal .ant-modal-footer .ant-btn-primary')
    const card = page.locator('.watchlist-card[data-key="CNFutures:AG0"]')
    await card.locator('.watchlist-price').waitFor({ state: 'visible' })
    assert.match(await card.innerText(), /AG0/)
    assert.match(await card.locator('.watchlist-price').innerText(), /^\d+(\.\d+)?K?$/)
    const adds = await dev.control.requests({ path: '/api/market/watchlist/add', method: 'POST' })
    assert.equal(adds.length, 1)
    assert.equal(adds[0].body.symbol, 'AG0')
    assert.equal(adds[0].body.market, 'CNFutures')
    assert.match(await page.locator('.watchlist-quota').innerText(), /3\/5/)
    await shot(page, 'workspace-watchlist')
  })

  it('sends a guest who presses analyse to the sign-in page', async () => {
    await openWorkspace({ signedIn: false, hash: '#/ai-asset-analysis?market=CNStock&symbol=600519' })
    await page.waitForSelector('button.analyze-button:not([disabled])')
    await page.click('button.analyze-button')
    await waitFor(async () => page.url().includes('#/user/login'), { message: 'the sign-in page' })
    assert.match(page.url(), /redirect=%2Fai-asset-analysis/)
    assert.equal((await analyzeRequests()).length, 0)
  })
})
