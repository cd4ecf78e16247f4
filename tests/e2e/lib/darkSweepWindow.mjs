// The dark sweep of one window in the browser build against dev-service, as the four
// dark-sweep-<theme>-<width>.test.mjs files run it (a file each, so that each stays well within a
// file's time on a busy machine): the sweep (darkSweep.mjs over darkPages.mjs) visits the pages in
// turn on one window of the theme and width, first as a guest and then signed in, opens their
// dialogs, drawers and pop-ups, puts the pointer on a row of every table and opens every select and
// picker, and reads each state: every text at 4.5 : 1 or more against what is painted behind it,
// no light grey surface or border, and nothing cut where the user cannot scroll to it. Each page is
// a subtest. Screenshots go to .tmp/e2e-shots/sweep-<theme>-<width>-<guest|user>-<page>[-<case>].png.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { mkdir } from 'node:fs/promises'
import path from 'node:path'
import { useBrowserSuite, launchBrowser, seedStorage } from './harness.mjs'
import { SHOTS, workspaceControl } from './workspace.mjs'
import { fundsControl, TRADING_MINUTE } from './daily-funds.mjs'
import { seedWorkspaceData } from './darkWorkspace.mjs'
import { sweepPage, describeFaults } from './darkSweep.mjs'
import { GUEST_PAGES, USER_PAGES } from './darkPages.mjs'

export function sweepWindow ({ theme, width, height }) {
  // The pages are subtests, which the suite's own hooks would run around one by one (a reset of
  // dev-service, the browser closed): the test resets dev-service and keeps its browser itself.
  const { dev, web } = useBrowserSuite({ reset: false })

  describe(`every page in ${theme} at ${width} px`, { timeout: 1200000 }, () => {
    it(`keeps every page, dialog, drawer and pop-up dark, readable and reachable in ${theme} at ${width} px`, async (t) => {
      await dev.control.reset()
      const session = await dev.control.signInDemo()
      await seedWorkspaceData(dev, session.token)
      await fundsControl(dev, '/clock', { now: TRADING_MINUTE })
      // the report's cases need its result, not the run's polling
      await workspaceControl(dev, '/pace', { sync: true })
      const browser = await launchBrowser()
      t.after(() => browser.close())
      const { page } = browser
      await page.setViewportSize({ width, height })
      await seedStorage(page, [['lang', 'zh-CN', false], ['nav_theme', theme, false]])
      await page.goto(`${web.origin}/${GUEST_PAGES[0].hash}`)
      await page.waitForSelector('.basic-layout-wrapper')
      assert.equal(await page.evaluate(() => document.body.classList.contains('dark')), true)
      await mkdir(SHOTS, { recursive: true })
      const io = {
        run: (fn, arg) => page.evaluate(fn, arg),
        pointer: (x, y) => page.mouse.move(x, y),
        shot: (name) => page.screenshot({ path: path.join(SHOTS, `sweep-${theme}-${width}-${name}.png`) })
      }
      const visit = (who, p) => t.test(`${who}: ${p.name}`, async () => {
        let faults
        try {
          faults = await sweepPage(io, { ...p, name: `${who}-${p.name}` })
        } catch (e) {
          // a state left open must not carry over to the next page
          await page.reload()
          throw e
        }
        assert.deepEqual(describeFaults(faults), [])
      })
      for (const p of GUEST_PAGES) await visit('guest', p)
      await page.evaluate(({ token, userinfo, hash }) => {
        const expires = String(Date.now() + 7 * 24 * 3600 * 1000)
        for (const [key, value] of [['Access-Token', token], ['User-Info', userinfo]]) {
          localStorage.setItem(key, JSON.stringify(value))
          localStorage.setItem('__storejs_expire_mixin_' + key, expires)
        }
        // the round starts afresh on its first page
        location.hash = hash
      }, { ...session, hash: USER_PAGES[0].hash })
      await page.reload()
      for (const p of USER_PAGES) await visit('user', p)
    })
  })
}
