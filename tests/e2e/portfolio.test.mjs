// Virtual positions and AI monitor tasks on the start page's watchlist, in the browser build
// against dev-service: a batch with one stock removed meanwhile, the channel fallback, the
// badge that pauses every linked task, a refused delete, one request per press of save, and
// the task drawer in the light and dark themes.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite, waitFor } from './lib/harness.mjs'
import { shot, serviceCall, pick } from './lib/workspace.mjs'
import { openStartPage } from './lib/quickTrade.mjs'
import { clickDialogButton, clickSettled, clickShownOnHover, dialogClosed } from './lib/pointer.mjs'

const MONITORS = '/api/portfolio/monitors'
const SCHEDULE = '.monitor-schedule-modal:not(.monitor-batch-modal)'
const BATCH = '.monitor-batch-modal'
const POSITION = '.virtual-position-modal'
// the kit's own labels of a dialog's buttons (the task delete question's OK is the same)
const OK = '确定'
const CANCEL = '取消'

const { dev, web, opened } = useBrowserSuite()
let browser
let page
let token

function api (p, method, body) {
  return serviceCall(dev, token, p, { method, body })
}

function monitorBody (symbol, positionIds, isActive = true) {
  return {
    name: `AI-${symbol}-240m`, position_ids: positionIds, monitor_type: 'ai', is_active: isActive,
    config: { run_interval_minutes: 240, symbol, market: 'CNStock', language: 'zh-CN', run_start_time: '09:30' },
    notification_config: { channels: ['email'] }
  }
}

// Signs in, lets `setUp` shape the user's data through the API, and opens the start page.
async function open ({ theme = 'light', setUp } = {}) {
  const session = await dev.control.signInDemo()
  token = session.token
  if (setUp) await setUp()
  browser = await opened(openStartPage(web, session, { theme, ready: '.watchlist-card[data-key="CNStock:600519"] .watchlist-price' }))
  page = browser.page
}

const card = (key) => page.locator(`.watchlist-card[data-key="${key}"]`)
// one of the buttons a card shows under the pointer
const cardButton = (key, button) => clickShownOnHover(card(key), card(key).locator(button))
// every request of the method to the task list or to one task
const monitorWrites = async (method) => (await dev.control.requests({ method })).filter((r) => r.path.startsWith(MONITORS))
const messages = () => page.locator('.ant-message').innerText().catch(() => '')

async function openDrawer () {
  await clickSettled(page.locator('.watchlist-tasks'))
  await page.waitForSelector('.monitor-task-drawer .task-card', { state: 'visible' })
}

describe('virtual positions and monitor tasks', { timeout: 240000 }, () => {
  it('creates a batch one by one, skips a stock removed meanwhile and reports (2/3)', async () => {
    await open({ setUp: () => api('/api/market/watchlist/add', 'POST', { market: 'CNStock', symbol: '000001', name: '平安银行' }) })
    await clickSettled(page.locator('.watchlist-batch-toggle'))
    await clickSettled(page.locator('.batch-select-all'))
    assert.match(await page.locator('.batch-schedule').innerText(), /3$/)
    await cardButton('CNStock:000001', '.watchlist-remove')
    await card('CNStock:000001').waitFor({ state: 'detached' })
    await clickSettled(page.locator('.batch-schedule'))
    const dialog = page.locator(BATCH)
    await dialog.locator('.ms-symbols .ant-tag').first().waitFor()
    assert.deepEqual(await dialog.locator('.ms-symbols .ant-tag').allInnerTexts(), ['600519', '00700', '000001'])
    await clickDialogButton(page, BATCH, OK)
    await waitFor(async () => /\(2\/3\)/.test(await messages()), { message: 'the batch message' })
    const posts = await monitorWrites('POST')
    assert.deepEqual(posts.map((r) => r.body.config.symbol), ['600519', '00700'])
    assert.deepEqual(posts[0].body.notification_config, { channels: ['browser'] })
    assert.equal(await page.locator('.watchlist-batch-bar').count(), 0)
  })

  it('sends an empty channel choice as browser and one request for a double click on save', async () => {
    await open()
    await cardButton('CNStock:600519', '.watchlist-task-add')
    const dialog = page.locator(SCHEDULE)
    await dialog.locator('.ms-interval').waitFor({ state: 'visible' })
    await clickDialogButton(page, SCHEDULE, OK, { double: true })
    await waitFor(async () => (await monitorWrites('POST')).length === 1, { message: 'the creation' })
    await dialogClosed(page, SCHEDULE)
    const [post] = await monitorWrites('POST')
    assert.deepEqual(post.body, {
      name: 'AI-600519-240m', position_ids: [], monitor_type: 'ai',
      config: { run_interval_minutes: 240, symbol: '600519', market: 'CNStock', language: 'zh-CN' },
      notification_config: { channels: ['browser'] }, is_active: true
    })
    assert.equal((await monitorWrites('POST')).length, 1)

    await cardButton('CNStock:600519', '.watchlist-position-add')
    const positionDialog = page.locator(POSITION)
    await positionDialog.locator('.vp-quantity input').fill('10')
    await positionDialog.locator('.vp-entry input').fill('1600')
    await clickDialogButton(page, POSITION, OK, { double: true })
    await waitFor(async () => (await card('CNStock:600519').locator('.watchlist-position-line').count()) === 1, { message: 'the position line' })
    assert.equal((await dev.control.requests({ path: '/api/portfolio/positions', method: 'POST' })).length, 1)
    assert.match(await card('CNStock:600519').locator('.watchlist-position-line').innerText(), /10\.0000 @ 1,?600/)
  })

  it('sends what the user set in the task and position dialogs, and opens them afresh after a save', async () => {
    await open()
    await cardButton('CNStock:600519', '.watchlist-task-add')
    const dialog = page.locator(SCHEDULE)
    await dialog.locator('.ms-interval').waitFor({ state: 'visible' })
    await pick(page, '.monitor-schedule-modal .ms-interval', { hasText: /^每 1 小时$/ })
    await clickSettled(dialog.locator('.ms-days .ant-checkbox-wrapper', { hasText: '周三' }))
    await clickSettled(dialog.locator('.ms-days .ant-checkbox-wrapper', { hasText: '周五' }))
    await clickSettled(dialog.locator('.ms-channel-email'))
    await clickDialogButton(page, SCHEDULE, OK)
    await waitFor(async () => (await monitorWrites('POST')).length === 1, { message: 'the creation' })
    const [post] = await monitorWrites('POST')
    assert.equal(post.body.config.run_interval_minutes, 60)
    assert.equal(post.body.name, 'AI-600519-60m')
    assert.deepEqual(post.body.config.run_days_of_week, [2, 4])
    assert.deepEqual(post.body.notification_config, { channels: ['email'] })
    await dialogClosed(page, SCHEDULE)
    await cardButton('CNStock:600519', '.watchlist-task-add')
    await dialog.locator('.ms-interval').waitFor({ state: 'visible' })
    assert.equal(await dialog.locator('.ms-days .ant-checkbox-wrapper-checked').count(), 0)
    await clickDialogButton(page, SCHEDULE, CANCEL, { closes: true })

    await cardButton('CNStock:600519', '.watchlist-position-add')
    const positionDialog = page.locator(POSITION)
    await clickSettled(positionDialog.locator('.vp-side .ant-radio-button-wrapper', { hasText: /空|short/i }))
    await positionDialog.locator('.vp-quantity input').fill('2.5')
    await positionDialog.locator('.vp-entry input').fill('1700')
    await clickDialogButton(page, POSITION, OK)
    await waitFor(async () => (await dev.control.requests({ path: '/api/portfolio/positions', method: 'POST' })).length === 1, { message: 'the position' })
    const [added] = await dev.control.requests({ path: '/api/portfolio/positions', method: 'POST' })
    assert.deepEqual(added.body, { market: 'CNStock', symbol: '600519', name: '贵州茅台', side: 'short', quantity: 2.5, entry_price: 1700 })
  })

  it('pauses every task linked to the stock from its badge, one PUT each', async () => {
    await open({
      setUp: async () => {
        const a = await api('/api/portfolio/positions', 'POST', { market: 'CNStock', symbol: '600519', side: 'long', quantity: 10, entry_price: 1600 })
        const b = await api('/api/portfolio/positions', 'POST', { market: 'CNStock', symbol: '600519', side: 'long', quantity: 5, entry_price: 1650 })
        await api(MONITORS, 'POST', monitorBody('600519', [a.id, b.id], true))
        await api(MONITORS, 'POST', monitorBody('600519', [b.id], false))
      }
    })
    const badge = card('CNStock:600519').locator('.monitor-badge')
    await badge.waitFor()
    assert.match(await badge.innerText(), /运行中|running/i)
    assert.match(await page.locator('.watchlist-task-count').innerText(), /3/)
    await clickSettled(badge)
    await waitFor(async () => (await monitorWrites('PUT')).length === 2, { message: 'the two updates' })
    await waitFor(async () => (await badge.getAttribute('class')).includes('monitor-badge--paused'), { message: 'the paused badge' })
    const puts = await monitorWrites('PUT')
    assert.deepEqual(puts.map((r) => [r.path, r.body]).sort(), [['/api/portfolio/monitors/1', { is_active: false }], ['/api/portfolio/monitors/2', { is_active: false }]])
    assert.equal(await card('CNStock:600519').evaluate((el) => el.classList.contains('selected')), false)
  })

  it('keeps a task whose deletion the service refuses and shows its words; the edit keeps the schedule', async () => {
    await open({ setUp: () => api(MONITORS, 'POST', monitorBody('600519', [])) })
    await fetch(dev.origin + '/__dev__/portfolio/refuse', {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ kind: 'monitors', method: 'DELETE', msg: '任务运行中，无法删除' })
    })
    await openDrawer()
    await shot(page, 'task-drawer-light')
    await clickSettled(page.locator('.monitor-task-drawer .task-delete'))
    await clickDialogButton(page, '.task-delete-confirm', OK)
    await waitFor(async () => /任务运行中，无法删除/.test(await messages()), { message: 'the refusal' })
    assert.equal(await page.locator('.monitor-task-drawer .task-card').count(), 1)
    assert.equal((await dev.control.requests({ path: MONITORS, method: 'GET' })).length, 1)

    await clickSettled(page.locator('.monitor-task-drawer .task-edit'))
    await pick(page, '.monitor-edit-modal .edit-interval', { hasText: /12/ })
    await clickDialogButton(page, '.monitor-edit-modal', OK)
    await waitFor(async () => (await monitorWrites('PUT')).length === 1, { message: 'the edit' })
    const [put] = await monitorWrites('PUT')
    assert.deepEqual(put.body.config, { run_interval_minutes: 720, symbol: '600519', market: 'CNStock', language: 'zh-CN', run_start_time: '09:30' })
    assert.deepEqual(put.body.notification_config, { channels: ['email'] })
  })

  it('shows the task drawer in the dark theme', async () => {
    await open({ theme: 'dark', setUp: () => api(MONITORS, 'POST', monitorBody('600519', [])) })
    await openDrawer()
    // the workspace palette's dark task card (#1c1c1c); the drawer's colours in every theme are in workspace.test.mjs
    const bg = await page.$eval('.monitor-task-drawer .task-card', (el) => getComputedStyle(el).backgroundColor)
    assert.equal(bg, 'rgb(28, 28, 28)')
    await shot(page, 'task-drawer-dark')
  })
})
