// The account profile in the browser build against dev-service: a password change with the
// e-mailed code followed by a sign-in with the new password, the tabs that follow the address
// without history entries, and a test notification whose channels report their own outcome.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite, waitFor, DEMO_PASSWORD } from './lib/harness.mjs'
import { launchAccountPage, control, messages, shot } from './lib/account.mjs'
import { buildSweep, serviceReply, scriptReplies, sweepFaults, pageFaults, widerThanWindow, inkOutsideBoxes, stacksMarks, pageHeight, tallerThanNormal } from './lib/oddSweep.mjs'
import { settled } from './lib/pointer.mjs'

const { dev, web, opened } = useBrowserSuite()
let browser
let page

async function openProfile (hash = '#/profile', options = {}) {
  browser = await opened(launchAccountPage(dev, web, { hash, ready: '.profile-page .profile-name', ...options }))
  page = browser.page
}

async function signIn (password) {
  const res = await fetch(dev.origin + '/api/auth/login', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ username: 'demo', password }),
    signal: AbortSignal.timeout(5000)
  })
  return (await res.json()).code
}

const tab = (name) => page.locator('.profile-tabs .ant-tabs-tab', { hasText: name })

describe('account profile', { timeout: 420000 }, () => {
  it('changes the password with the e-mailed code, and the new password signs in', async () => {
    await openProfile('#/profile?tab=password')
    await page.click('.password-tab button.send-code')
    await waitFor(async () => /^\d+s$/.test((await page.locator('button.send-code').innerText()).trim()), { message: 'the countdown' })
    assert.equal(await page.locator('button.send-code').isDisabled(), true)
    const codes = await (await fetch(dev.origin + '/__dev__/auth/codes')).json()
    const code = codes.codes['change_password:demo@orvanti.local']
    assert.match(code, /^\d{6}$/)

    await page.fill('.password-tab .code-input input', code)
    await page.fill('.password-tab .new-password input', 'New-pass-2026')
    await page.fill('.password-tab .confirm-password input', 'Other-pass')
    await page.click('.password-tab button.change-password')
    await page.waitForSelector('.password-tab .ant-form-explain', { state: 'visible' })
    assert.match(await page.locator('.password-tab .ant-form-explain').innerText(), /两次输入的密码不一致/)
    assert.equal((await dev.control.requests({ path: '/api/auth/change-password' })).length, 0)

    await page.fill('.password-tab .confirm-password input', 'New-pass-2026')
    await page.click('.password-tab button.change-password')
    await waitFor(async () => /密码已修改/.test(await messages(page)), { message: 'the success message' })
    const [change] = await dev.control.requests({ path: '/api/auth/change-password', method: 'POST' })
    assert.deepEqual(change.body, { code, new_password: 'New-pass-2026' })
    assert.equal(await page.locator('.password-tab .code-input input').inputValue(), '')
    // the countdown goes on after the change
    assert.match((await page.locator('button.send-code').innerText()).trim(), /^\d+s$/)

    assert.equal(await signIn(DEMO_PASSWORD), 0)
    assert.equal(await signIn('New-pass-2026'), 1)
  })

  it('switches tabs through the address without history entries: back leaves the page', async () => {
    await openProfile('#/ai-asset-analysis', { ready: '.analysis-view' })
    await page.evaluate(() => { window.location.hash = '#/profile?from=menu' })
    await page.waitForSelector('.profile-page .profile-name', { state: 'visible' })
    const entries = await page.evaluate(() => history.length)
    await tab('修改密码').click()
    await waitFor(async () => page.url().includes('tab=password'), { message: 'tab=password in the address' })
    assert.match(page.url(), /from=menu/)
    await tab('账户登录日志').click()
    await waitFor(async () => page.url().includes('tab=loginLogs'), { message: 'tab=loginLogs in the address' })
    await page.waitForSelector('.login-log-table .ant-table-row', { state: 'visible' })
    assert.equal(await page.evaluate(() => history.length), entries)
    await page.goBack()
    await page.waitForSelector('.analysis-view', { state: 'visible' })
    assert.doesNotMatch(page.url(), /profile/)
    await page.goForward()
    await page.waitForSelector('.profile-page .profile-name', { state: 'visible' })
    assert.equal(await page.locator('.profile-tabs .ant-tabs-tab-active').innerText(), '账户登录日志')
  })

  for (const [theme, gain] of [['light', 'rgb(245, 34, 45)'], ['dark', 'rgb(255, 77, 79)']]) {
    it(`shows the credits log's gains red and losses green in its own shades (${theme})`, async () => {
      await openProfile('#/profile?tab=credits', { theme })
      await page.waitForSelector('.credits-history .amount-positive')
      await page.waitForSelector('.credits-history .amount-negative')
      const colours = await page.evaluate(() => {
        const colour = (el) => getComputedStyle(el).color
        // the site-wide market colours still hold outside the profile
        const outside = document.createElement('span')
        outside.className = 'amount-negative'
        document.body.appendChild(outside)
        const result = {
          gains: [...document.querySelectorAll('.credits-history .amount-positive')].map(colour),
          losses: [...document.querySelectorAll('.credits-history .amount-negative')].map(colour),
          weight: getComputedStyle(document.querySelector('.credits-history .amount-negative')).fontWeight,
          outside: colour(outside)
        }
        outside.remove()
        return result
      })
      assert.deepEqual([...new Set(colours.gains)], [gain])
      assert.deepEqual([...new Set(colours.losses)], ['rgb(82, 196, 26)'])
      assert.equal(colours.weight, '600')
      assert.equal(colours.outside, theme === 'light' ? 'rgb(0, 168, 112)' : 'rgb(63, 185, 80)')
      await shot(page, `profile-credits-${theme}`)
    })
  }

  it('saves, then tests, and reports each failed channel with its own text', async () => {
    await control(dev, 'users', '/test-outcome', { email: 'missing_SMTP_HOST', phone: 'missing_TWILIO_config' })
    await openProfile('#/profile?tab=notifications')
    await page.waitForSelector('.notification-form .notify-email input')
    await waitFor(async () => (await page.locator('.notify-email input').inputValue()) === 'demo@orvanti.local', { message: 'the account e-mail' })
    await page.click('.notification-form .channel-email')
    await page.click('.notification-form .channel-phone')
    await page.click('.notification-form button.test-notification')
    await waitFor(async () => /请填写手机号/.test(await messages(page)), { message: 'the phone warning' })
    assert.equal((await dev.control.requests({ path: '/api/users/notification-settings/test' })).length, 0)

    await page.fill('.notification-form .notify-phone input', '+8613800138000')
    await page.click('.notification-form button.test-notification')
    await waitFor(async () => /部分渠道发送失败/.test(await messages(page)), { message: 'the partial warning' })
    const text = await messages(page)
    assert.match(text, /部分渠道发送失败 — 邮件：服务器未配置发信 SMTP.*；phone: missing_TWILIO_config/)
    assert.doesNotMatch(text, /browser/)
    const [save] = await dev.control.requests({ path: '/api/users/notification-settings', method: 'PUT' })
    assert.deepEqual(save.body, { default_channels: ['browser', 'email', 'phone'], email: 'demo@orvanti.local', phone: '+8613800138000' })
    const [test] = await dev.control.requests({ path: '/api/users/notification-settings/test', method: 'POST' })
    assert.ok(test.seq > save.seq)
    await shot(page, 'profile-notification-test')

    // a reply that confirms nothing is not reported as sent
    await dev.control.nextReply({ path: '/api/users/notification-settings/test', method: 'POST', body: { code: 1, msg: 'ok', data: {} } })
    await page.click('.notification-form button.test-notification')
    await waitFor(async () => /部分渠道发送失败 — browser；email；phone/.test(await messages(page)), { message: 'the unconfirmed warning' })
  })

  it('keeps the unit of a balance whole and the balance inside the credits card at 900 and 768 px', async () => {
    // 1,234.5 left room for the unit's first character alone; 12,345.68 ran past the card's edge
    for (const [credits, shown] of [[1234.5, '1,234.5'], [12345.678, '12,345.68']]) {
      await control(dev, 'users', '/account', { credits })
      for (const width of [900, 768]) {
        await openProfile('#/profile', { width })
        const fit = await page.evaluate(() => {
          const card = document.querySelector('.credits-card').getBoundingClientRect()
          const value = document.querySelector('.credits-card .balance-value').getBoundingClientRect()
          return { unitLines: document.querySelector('.credits-card .balance-unit').getClientRects().length, inside: value.left >= card.left && value.right <= card.right }
        })
        assert.deepEqual(fit, { unitLines: 1, inside: true }, `${shown} at ${width} px`)
        assert.equal((await page.locator('.credits-card .credits-balance').innerText()).replace(/\s+/g, ''), shown + '积分')
        await shot(page, `profile-credits-card-${shown}-${width}`)
        await browser.close()
      }
    }
  })

  it('keeps each referral figure inside its card and its label on one line, however long the figure, at 900 and 768 px', async () => {
    // a long bonus beside it once broke "已邀请" one character a line, and "积分" after a long
    // new-user bonus after its first character
    const referrals = { list: [], total: 1234567890123456789012, referral_bonus: 1e21, register_bonus: 1e21, referral_code: 'ORV0001' }
    for (const width of [900, 768]) {
      await dev.control.nextReply({ path: '/api/users/my-referrals', method: 'GET', body: { code: 1, msg: 'ok', data: referrals } })
      await openProfile('#/profile', { width })
      await page.waitForSelector('.referral-card .referral-total')
      const fit = await page.evaluate(() => {
        const lines = (el) => { const range = document.createRange(); range.selectNodeContents(el); return range.getClientRects().length }
        const card = document.querySelector('.referral-card').getBoundingClientRect()
        const figures = [...document.querySelectorAll('.referral-card .figure')]
        return {
          labels: figures.map((figure) => lines(figure.querySelector('.figure-label'))),
          inside: figures.every((figure) => { const box = figure.getBoundingClientRect(); return box.left >= card.left && box.right <= card.right }),
          bonusUnit: lines(document.querySelector('.referral-card .new-user-bonus .bonus-unit'))
        }
      })
      assert.deepEqual(fit, { labels: [1, 1], inside: true, bonusUnit: 1 }, `at ${width} px`)
      await shot(page, `profile-referral-long-${width}`)
      await browser.close()
    }
  })

  it('shows no raw value on its cards and tabs with odd values in every field of its replies, and stays within the window', async () => {
    const { token } = await dev.control.signInDemo()
    const sample = {}
    for (const path of ['/api/users/profile', '/api/users/my-credits-log', '/api/users/my-referrals', '/api/users/login-logs', '/api/users/notification-settings']) {
      sample['GET ' + path] = await serviceReply(dev, path, { token })
    }
    // every tab is measured below once it stands still, 1e307 too
    const { faults, look } = sweepFaults({ wide: false })
    const tabs = () => page.locator('.profile-tabs .ant-tabs-tab')
    // every tab's read starts at its first showing; the panes stay in the document afterwards
    const openTabs = async () => {
      await openProfile('#/profile', { ready: '.profile-page .edit-card', width: 900 })
      const count = await tabs().count()
      for (let i = 1; i < count; i++) await tabs().nth(i).click()
      await waitFor(async () => (await dev.control.requests({ path: '/api/users/login-logs', method: 'GET' })).length > 0 &&
        (await page.locator('.profile-page .ant-spin-spinning').count()) === 0, { message: 'the tabs to load' })
      return count
    }
    // each tab's height with the service's own replies
    await dev.control.reset()
    const normal = []
    for (let i = 0, count = await openTabs(); i < count; i++) {
      await tabs().nth(i).click()
      // the tabs slid into place
      await settled(page.locator('.profile-tabs .ant-tabs-tabpane-active'), { onTop: false })
      normal.push(await pageHeight(page))
    }
    await browser.close()
    for (const [label, replies] of buildSweep(sample, { keep: ['code', 'id'] })) {
      await dev.control.reset()
      await scriptReplies(dev, replies)
      const count = await openTabs()
      await look(page, label, 'the cards and tabs')
      for (let i = 0; i < count; i++) {
        await tabs().nth(i).click()
        // the tabs slid into place
        await settled(page.locator('.profile-tabs .ant-tabs-tabpane-active'), { onTop: false })
        const where = `${label}, the ${await tabs().nth(i).innerText()} tab`
        const wide = await widerThanWindow(page)
        if (wide.length) faults.push(`${where} | wider than the window: ${wide.join(', ')}`)
        if (label === 'long text') faults.push(...await tallerThanNormal(page, normal[i], where))
        for (const ink of stacksMarks(label) ? await inkOutsideBoxes(page) : []) faults.push(`${where} | ${ink}`)
      }
      if (label === '1e21') await shot(page, 'profile-odd-1e21')
      faults.push(...pageFaults(browser).map((line) => `${label} | ${line}`))
      await browser.close()
    }
    assert.deepEqual(faults, [])
  })
})
