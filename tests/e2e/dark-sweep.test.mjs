// Every page of the menu in both dark themes, at the window's usual and minimum widths, in the
// browser build against dev-service: the sweep (lib/darkSweep.mjs over lib/darkPages.mjs) visits
// the pages in turn on one window per theme and width, first as a guest and then signed in, opens
// their dialogs, drawers and pop-ups, puts the pointer on a row of every table and opens every
// select and picker, and reads each state: every text at 4.5 : 1 or more against what is painted
// behind it, no light grey surface or border, and nothing cut where the user cannot scroll to it.
// Screenshots go to .tmp/e2e-shots/sweep-<theme>-<width>-<page>[-<case>].png.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { mkdir } from 'node:fs/promises'
import path from 'node:path'
import { useBrowserSuite, launchBrowser, seedStorage } from './lib/harness.mjs'
import { SHOTS } from './lib/workspace.mjs'
import { fundsControl, TRADING_MINUTE } from './lib/daily-funds.mjs'
import { seedWorkspaceData } from './lib/darkWorkspace.mjs'
import { sweepPage, describeFaults } from './lib/darkSweep.mjs'
import { GUEST_PAGES, USER_PAGES } from './lib/darkPages.mjs'

const { dev, web, opened } = useBrowserSuite()

const WINDOWS = [
  { theme: 'dark', width: 1440, height: 900 },
  { theme: 'dark', width: 900, height: 640 },
  { theme: 'realdark', width: 1440, height: 900 },
  { theme: 'realdark', width: 900, height: 640 }
]

describe('every page in the dark themes', { timeout: 1800000 }, () => {
  for (const { theme, width, height } of WINDOWS) {
    it(`keeps every page, dialog, drawer and pop-up dark, readable and reachable in ${theme} at ${width} px`, async (t) => {
      const session = await dev.control.signInDemo()
      await seedWorkspaceData(dev, session.token)
      await fundsControl(dev, '/clock', { now: TRADING_MINUTE })
      const { page } = await opened(launchBrowser())
      await page.setViewportSize({ width, height })
      await seedStorage(page, [['lang', 'zh-CN', false], ['nav_theme', theme, false]])
      await page.goto(`${web.origin}/#/ai-asset-analysis`)
      await page.waitForSelector('.basic-layout-wrapper')
      assert.equal(await page.evaluate(() => document.body.classList.contains('dark')), true)
      await mkdir(SHOTS, { recursive: true })
      const io = {
        run: (fn, arg) => page.evaluate(fn, arg),
        pointer: (x, y) => page.mouse.move(x, y),
        shot: (name) => page.screenshot({ path: path.join(SHOTS, `sweep-${theme}-${width}-${name}.png`) })
      }
      const visit = async (who, p) => {
        await t.test(`${who}: ${p.name}`, async () => {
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
      }
      for (const p of GUEST_PAGES) await visit('guest', p)
      await page.evaluate(({ token, userinfo }) => {
        const expires = String(Date.now() + 7 * 24 * 3600 * 1000)
        for (const [key, value] of [['Access-Token', token], ['User-Info', userinfo]]) {
          localStorage.setItem(key, JSON.stringify(value))
          localStorage.setItem('__storejs_expire_mixin_' + key, expires)
        }
      }, session)
      await page.reload()
      for (const p of USER_PAGES) await visit('user', p)
    })
  }
})
