// The main frame in the browser build against dev-service: menu, settings drawer, notification
// bell, narrow arrangement and themes. Screenshots go to .tmp/layout-shots/ for a look. (The frame in
// the real window, under its policy: shell/layout.test.mjs.)
import { test, before } from 'node:test'
import assert from 'node:assert/strict'
import { mkdir } from 'node:fs/promises'
import path from 'node:path'
import {
  ROOT, useBrowserSuite, withBrowser, seedStorage, waitFor, sleep
} from './lib/harness.mjs'
import { clickDialogButton, clickSettled, clickShownOnHover, settled, stillWithin } from './lib/pointer.mjs'

const SHOTS = path.join(ROOT, '.tmp/layout-shots')
const WELCOME_KEY = 'orvanti_welcome_closing_scan_20261109_dismissed'

// every test resets dev-service itself
const { dev, web } = useBrowserSuite({ reset: false })

before(() => mkdir(SHOTS, { recursive: true }))

// The stored login of the demo user in English, as [key, value, expires] rows laid out as
// `appStorage` keeps them.
async function signedInStorage (extra = []) {
  const { token, userinfo } = await dev.control.signInDemo()
  return [
    ['Access-Token', token, true],
    ['User-Info', userinfo, true],
    ['User-Roles', [userinfo.role], true],
    ['lang', 'en-US'],
    ['app_language', 'en-US'],
    ...extra
  ]
}

// Opens the daily-funds page of the main frame as the demo user; without a size the browser's
// default window stays. Clocks and routes of a test go on the page before this, so they see the
// first load.
async function openFrame (page, { width, height = 900, extra = [] } = {}) {
  await seedStorage(page, await signedInStorage(extra))
  // the welcome dialog would cover the start page
  await page.addInitScript((key) => localStorage.setItem(key, '1'), WELCOME_KEY)
  if (width) await page.setViewportSize({ width, height })
  await page.goto(web.origin + '/#/daily-funds')
}

// every test starts from dev-service's sample state in a browser of its own
async function freshBrowser (fn) {
  await dev.control.reset()
  return withBrowser(fn)
}

const menuTargets = (page) => page.$$eval('.ant-pro-top-nav-header-menu .ant-menu-item a', (links) => links.map((a) => a.getAttribute('href')))

test('the menu drops billing when the brand has the market off', { timeout: 90000 }, async () => {
  await freshBrowser(async ({ page }) => {
    await openFrame(page, { width: 1700 })
    await page.waitForSelector('.ant-pro-top-nav-header-menu .ant-menu-item')
    await waitFor(async () => (await menuTargets(page)).length === 7, { message: 'seven menu entries' })
    assert.ok((await menuTargets(page)).includes('#/billing'))
  })

  await dev.control.reset()
  const brand = await (await fetch(dev.origin + '/api/settings/brand-config')).json()
  await dev.control.nextReply({ path: '/api/settings/brand-config', status: 200, body: { ...brand, data: { ...brand.data, market_enabled: false } } })
  await withBrowser(async ({ page }) => {
    await openFrame(page, { width: 1700 })
    await waitFor(async () => (await menuTargets(page)).length === 6, { message: 'six menu entries' })
    const targets = await menuTargets(page)
    assert.deepEqual(targets, ['#/ai-asset-analysis', '#/daily-funds', '#/stock-scanner', '#/event-driven', '#/domestic-futures', '#/profile'])
    // the page itself still opens by its address
    await page.goto(web.origin + '/#/billing')
    await page.waitForFunction(() => location.hash === '#/billing')
  })
})

test('weak colours survive a reload and the drawer shows the choice', { timeout: 90000 }, async () => {
  await freshBrowser(async ({ page }) => {
    await openFrame(page, { width: 1300 })
    await page.click('.setting-drawer-trigger')
    await clickSettled(page.locator('.setting-weak-switch'))
    await page.waitForFunction(() => document.getElementById('app').classList.contains('colorWeak'))
    assert.equal(await page.evaluate(() => localStorage.getItem('weak')), 'true')

    await page.reload()
    await page.waitForSelector('.basic-layout-wrapper')
    await page.waitForFunction(() => document.getElementById('app').classList.contains('colorWeak'))
    await page.click('.setting-drawer-trigger')
    await page.waitForSelector('.setting-weak-switch', { state: 'visible' })
    const checked = (sel) => page.$eval(sel, (el) => el.classList.contains('ant-switch-checked'))
    assert.equal(await checked('.setting-weak-switch'), true)
    assert.equal(await checked('.setting-multitab-switch'), false)
  })
})

const badgeTitle = (page) => page.evaluate(() => {
  const sup = document.querySelector('.header-notice .ant-badge sup')
  return sup ? sup.getAttribute('title') : null
})

test('the bell count follows the next 30-second poll', { timeout: 90000 }, async () => {
  await freshBrowser(async ({ page }) => {
    await page.clock.install()
    await openFrame(page)
    await page.waitForSelector('.header-notice')
    await waitFor(async () => (await badgeTitle(page)) !== null, { message: 'the first count' })
    const first = Number(await badgeTitle(page))
    assert.ok(first > 0)

    await fetch(dev.origin + '/__dev__/notifications/add', {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ title: 'New signal', signal_type: 'buy' })
    })
    const polls = (await dev.control.requests({ path: '/api/strategies/notifications/unread-count', method: 'GET' })).length
    await sleep(300)
    assert.equal(Number(await badgeTitle(page)), first, 'no poll before 30 s')
    await page.clock.fastForward(30000)
    await waitFor(async () => Number(await badgeTitle(page)) === first + 1, { message: 'the count after the poll' })
    const after = (await dev.control.requests({ path: '/api/strategies/notifications/unread-count', method: 'GET' })).length
    assert.equal(after, polls + 1)
  })
})

test('a 401 on the count poll leads to the sign-in page with the page as redirect', { timeout: 90000 }, async () => {
  await freshBrowser(async ({ page }) => {
    await page.clock.install()
    await openFrame(page)
    await page.waitForSelector('.header-notice')
    await waitFor(async () => (await dev.control.requests({ path: '/api/strategies/notifications/unread-count', method: 'GET' })).length === 1,
      { message: 'the first count read' })
    await dev.control.nextReply({ path: '/api/strategies/notifications/unread-count', status: 401 })
    await page.clock.fastForward(30000)
    await page.waitForFunction(() => location.hash.startsWith('#/user/login'), null, { timeout: 15000 })
    assert.equal(await page.evaluate(() => location.hash), '#/user/login?redirect=%2Fdaily-funds')
    assert.equal(await page.evaluate(() => localStorage.getItem('Access-Token')), null)
    await page.waitForSelector('#userLayout')
    assert.equal(await page.$('.header-notice'), null)
  })
})

test('575 px shows the menu drawer and 576 px the top menu', { timeout: 90000 }, async () => {
  await freshBrowser(async ({ page }) => {
    await openFrame(page, { width: 575, height: 800 })
    await page.waitForSelector('.ant-drawer-left.ant-drawer-open .ant-pro-sider-menu-sider .ant-menu-item')
    // the drawer slid fully in
    await settled(page.locator('.ant-drawer-left.ant-drawer-open .ant-pro-sider-menu-sider .ant-menu-item').first(), { onTop: false })
    assert.equal(await page.$('.ant-pro-top-nav-header-menu'), null)
    assert.ok(await page.$('.header-refresh-icon'), 'the refresh icon shows in the narrow header')
    await page.screenshot({ path: path.join(SHOTS, 'narrow-575.png') })

    await page.setViewportSize({ width: 576, height: 800 })
    await page.waitForSelector('.ant-pro-top-nav-header-menu')
    await page.waitForFunction(() => !document.querySelector('.ant-drawer-left.ant-drawer-open'))
    assert.equal(await page.$('.header-refresh-icon'), null)
    await page.screenshot({ path: path.join(SHOTS, 'wide-576.png') })
  })
})

const colour = (page, selector, prop) => page.$eval(selector, (el, p) => getComputedStyle(el)[p], prop)

test('the frame in the light and the dark theme', { timeout: 120000 }, async () => {
  for (const theme of ['light', 'dark', 'realdark']) {
    await freshBrowser(async ({ page }) => {
      await openFrame(page, { width: 1440, height: 800, extra: [['nav_theme', theme]] })
      await page.waitForSelector('.basic-layout-wrapper .sidebar-logo')
      await waitFor(async () => (await badgeTitle(page)) !== null, { message: 'the bell count' })
      const dark = theme !== 'light'
      const state = await page.evaluate(() => ({
        body: document.body.className,
        wrapper: document.querySelector('.basic-layout-wrapper').className,
        logo: document.querySelector('.sidebar-logo').getAttribute('src'),
        logoLoaded: document.querySelector('.sidebar-logo').naturalWidth
      }))
      assert.equal(state.body, dark ? 'dark' : 'light')
      assert.equal(state.wrapper, `basic-layout-wrapper ${theme}`)
      assert.match(state.logo, dark ? /logo_dark/ : /\/logo-/)
      assert.equal(state.logoLoaded, 1024)
      assert.equal(await colour(page, '.ant-pro-top-nav-header', 'backgroundColor'), dark ? 'rgb(17, 17, 17)' : 'rgb(255, 255, 255)')
      assert.equal(await colour(page, '.ant-pro-global-header-index-action.setting-drawer-trigger', 'color'), dark ? 'rgba(255, 255, 255, 0.85)' : 'rgba(0, 0, 0, 0.65)')
      // market colours follow the theme
      const marks = await page.evaluate(() => {
        const probe = document.createElement('span')
        document.querySelector('.ant-card, .basic-layout-page').appendChild(probe)
        const read = (cls) => { probe.className = cls; return getComputedStyle(probe).color }
        return { up: read('tv-up'), down: read('tv-down'), flat: read('tv-flat') }
      })
      assert.deepEqual(marks, dark
        ? { up: 'rgb(255, 77, 79)', down: 'rgb(63, 185, 80)', flat: 'rgb(140, 140, 140)' }
        : { up: 'rgb(229, 69, 69)', down: 'rgb(0, 168, 112)', flat: 'rgb(140, 140, 140)' })
      await page.screenshot({ path: path.join(SHOTS, `frame-${theme}.png`) })

      await page.click('.header-notice')
      // the list fully open
      await settled(page.locator('.header-notice-wrapper .notice-item').first(), { onTop: false })
      await page.screenshot({ path: path.join(SHOTS, `notices-${theme}.png`) })
    })
  }
})

// What the menu looks like: the entries' text and ground, and the header's controls and avatar.
async function menuLook (page, narrow) {
  const menu = narrow ? '.ant-drawer-left.ant-drawer-open' : '.ant-pro-top-nav-header'
  if (narrow) await page.waitForSelector('.ant-drawer-left.ant-drawer-open .ant-pro-sider-menu-sider .ant-menu-item')
  else await page.waitForSelector('.ant-pro-top-nav-header-menu .ant-menu-item')
  // the drawer in place and every colour of the menu and the header come to rest
  await stillWithin(page, narrow ? `${menu}, .ant-pro-global-header` : menu)
  return page.evaluate((narrow) => {
    const style = (el, ...props) => el ? props.map((p) => getComputedStyle(el)[p]).join(' ') : null
    const menu = document.querySelector(narrow ? '.ant-drawer-open .ant-pro-sider-menu-sider .ant-menu' : '.ant-pro-top-nav-header-menu .ant-menu')
    const sider = document.querySelector('.ant-drawer-open .ant-pro-sider-menu-sider')
    const avatar = document.querySelector('.ant-pro-global-header-index-right .ant-avatar')
    return {
      menuClass: [...menu.classList].filter((c) => /^ant-menu-(dark|light|realdark)$/.test(c)),
      entries: [...menu.querySelectorAll('.ant-menu-item:not(.ant-menu-item-selected) a')].map((a) => style(a, 'color')),
      menu: style(menu, 'backgroundColor'),
      sider: style(sider, 'backgroundColor'),
      actions: [...document.querySelectorAll('.ant-pro-global-header-index-right .ant-pro-global-header-index-action')].map((a) => style(a, 'color')),
      avatar: avatar ? { visible: avatar.getBoundingClientRect().width > 0, look: style(avatar, 'backgroundColor', 'color') } : null
    }
  }, narrow)
}

test('both dark themes draw the menu alike, wide and narrow', { timeout: 150000 }, async () => {
  for (const [width, narrow] of [[1440, false], [575, true]]) {
    const looks = {}
    for (const theme of ['dark', 'realdark']) {
      await freshBrowser(async ({ page }) => {
        await openFrame(page, { width, height: 800, extra: [['nav_theme', theme]] })
        looks[theme] = await menuLook(page, narrow)
        await page.screenshot({ path: path.join(SHOTS, `menu-${theme}-${width}.png`) })
      })
    }
    assert.deepEqual(looks.realdark.menuClass, ['ant-menu-dark'], `${width} px`)
    assert.deepEqual(looks.realdark, looks.dark, `${width} px`)
    assert.ok(looks.dark.entries.length > 0)
    // light text on the dark ground
    for (const colour of looks.dark.entries) assert.match(colour, /^rgba\(255, 255, 255, 0\.\d+\)$/, `${width} px entry ${colour}`)
    if (!narrow) assert.equal(looks.dark.avatar.visible, true)
  }
})

test('a report keeps its styling to itself and loses its scripts', { timeout: 90000 }, async () => {
  await freshBrowser(async ({ page }) => {
    await openFrame(page, { width: 1300 })
    const before = await colour(page, 'body', 'backgroundColor')
    await page.click('.header-notice')
    await page.waitForSelector('.header-notice-wrapper .notice-item')
    await clickSettled(page.locator('.header-notice-wrapper .notice-item:has-text("策略周报")'))
    await page.waitForSelector('.notice-detail-report .tv-report')
    // the report's dialog fully open
    await settled(page.locator('.notice-detail-report'), { onTop: false })
    assert.equal(await colour(page, 'body', 'backgroundColor'), before)
    assert.equal(await colour(page, '.notice-detail-report', 'backgroundColor'), 'rgb(255, 251, 230)')
    assert.equal(await colour(page, '.notice-detail-report .tv-report p', 'fontWeight'), '700')
    assert.equal(await page.evaluate(() => window.__noticeInjected), undefined)
    assert.equal(await page.$('.notice-detail-report script'), null)
    await page.screenshot({ path: path.join(SHOTS, 'report-dialog.png') })
  })
})

test('the language menu switches the texts without a reload', { timeout: 90000 }, async () => {
  await freshBrowser(async ({ page }) => {
    await openFrame(page, { width: 1700 })
    await page.waitForSelector('.ant-pro-top-nav-header-menu .ant-menu-item')
    await page.evaluate(() => { window.__sameDocument = true })
    await clickShownOnHover(page.locator('.ant-pro-global-header-index-right .anticon-global'),
      page.locator('.ant-pro-header-menu .ant-dropdown-menu-item:has-text("简体中文")'))
    await page.waitForFunction(() => document.querySelector('.ant-pro-top-nav-header-menu').textContent.includes('每日资金一览'))
    assert.equal(await page.evaluate(() => window.__sameDocument), true)
    assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('app_language'))), 'zh-CN')
  })
})

test('the sign-in frame keeps its light look under a stored dark theme', { timeout: 90000 }, async () => {
  await freshBrowser(async ({ page }) => {
    await seedStorage(page, [['lang', 'zh-CN'], ['app_language', 'zh-CN'], ['nav_theme', 'dark']])
    await page.setViewportSize({ width: 1440, height: 900 })
    await page.goto(web.origin + '/#/user/login')
    await page.waitForSelector('#userLayout .logo')
    assert.equal(await page.evaluate(() => document.body.classList.contains('dark')), true)
    assert.match(await page.getAttribute('#userLayout .logo', 'src'), /\/logo-/)
    // the language switch and the footer stay dark-on-light, not the dark skin's light text
    assert.equal(await colour(page, '#userLayout .select-lang-trigger', 'color'), 'rgba(0, 0, 0, 0.65)')
    assert.equal(await colour(page, '#userLayout .copyright', 'color'), 'rgba(0, 0, 0, 0.45)')
    await page.screenshot({ path: path.join(SHOTS, 'sign-in-dark-theme.png') })
  })
})

test('signing out asks first and ends on the sign-in page', { timeout: 90000 }, async () => {
  await freshBrowser(async ({ page }) => {
    await openFrame(page, { width: 1700 })
    await clickShownOnHover(page.locator('.ant-pro-account-avatar'), page.locator('.ant-pro-drop-down .ant-dropdown-menu-item:has-text("Logout")'))
    await page.waitForSelector('.ant-modal-confirm-body-wrapper')
    assert.match(await page.textContent('.ant-modal-confirm-body-wrapper'), /Are you sure you would like to logout\?/)
    await clickDialogButton(page, '.ant-modal-confirm', 'OK')
    await page.waitForFunction(() => location.hash.startsWith('#/user/login'))
    await page.waitForSelector('#userLayout')
    assert.equal(await page.evaluate(() => localStorage.getItem('Access-Token')), null)
    assert.equal((await dev.control.requests({ path: '/api/auth/logout', method: 'POST' })).length, 1)
  })
})

test('clearing while the service is unreachable keeps the list and says so', { timeout: 90000 }, async () => {
  await freshBrowser(async ({ page }) => {
    // only this one call is cut off; the rest of the page talks to dev-service as usual
    await page.route('**/api/strategies/notifications/clear*', (route) => route.abort('connectionrefused'))
    await openFrame(page, { width: 1300 })
    await page.click('.header-notice')
    await page.waitForSelector('.header-notice-wrapper .notice-item')
    const count = await page.$$eval('.header-notice-wrapper .notice-item', (items) => items.length)
    await clickSettled(page.locator('.header-notice-wrapper .notice-clear'))
    await page.waitForSelector('.ant-message-error')
    assert.match(await page.textContent('.ant-message-error'), /Could not clear the notifications|清空通知失败/)
    await page.click('.header-notice')
    await page.waitForSelector('.header-notice-wrapper .notice-item')
    assert.equal(await page.$$eval('.header-notice-wrapper .notice-item', (items) => items.length), count)
    const state = await (await fetch(dev.origin + '/__dev__/notifications/state')).json()
    assert.ok(state.users[0].items.length === count, 'nothing was cleared on the service')
  })
})

test('native clients keep the safe areas free and use 16 px inputs on narrow windows', { timeout: 90000 }, async () => {
  await freshBrowser(async ({ page }) => {
    await openFrame(page, { width: 767, height: 800 })
    await page.waitForSelector('.basic-layout-wrapper')
    const probe = () => page.evaluate(() => {
      // a fresh input each time: the client sets the class before any input exists
      document.getElementById('__probe_input')?.remove()
      const input = document.createElement('input')
      input.id = '__probe_input'
      input.className = 'ant-input'
      document.querySelector('.basic-layout-page').appendChild(input)
      const body = getComputedStyle(document.body)
      return {
        padding: [body.paddingTop, body.paddingRight, body.paddingBottom, body.paddingLeft].join(' '),
        header: getComputedStyle(document.querySelector('.ant-layout-header.ant-pro-fixed-header')).top,
        input: getComputedStyle(input).fontSize
      }
    })
    // a plain browser page: nothing moves
    assert.deepEqual(await probe(), { padding: '0px 0px 0px 0px', header: '0px', input: '14px' })
    await page.evaluate(() => document.documentElement.classList.add('native-client'))
    // a shell that sets no values on a device without insets: still nothing moves
    assert.deepEqual(await probe(), { padding: '0px 0px 0px 0px', header: '0px', input: '16px' })
    await page.evaluate(() => document.documentElement.style.setProperty('--safe-area-inset-top', '20px'))
    const inset = await probe()
    assert.equal(inset.padding, '20px 0px 0px 0px')
    assert.equal(inset.header, '20px')
    await page.setViewportSize({ width: 768, height: 800 })
    assert.equal((await probe()).input, '14px')
  })
})
