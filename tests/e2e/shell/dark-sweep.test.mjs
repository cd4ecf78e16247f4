// A few pages of the dark sweep in the real window at its minimum size, in the dark theme, against
// dev-service: the frame's menus and dialogs, billing, the profile, the not-found page and the
// workspace with its dialogs, drawers and pop-ups (in the sweep's order), run through the same
// tables as the browser build's sweep (lib/darkSweep.mjs over lib/darkPages.mjs) under the shell's
// own policy and engine, with a real pointer on the rows; and the page raises no policy violation
// on the way.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { mkdirSync } from 'node:fs';
import { missingPrerequisite, until } from './harness.mjs';
import { startShellWithService } from './pageActions.mjs';
import { SHOTS } from '../lib/workspace.mjs';
import { fundsControl, TRADING_MINUTE } from '../lib/daily-funds.mjs';
import { seedWorkspaceData } from '../lib/darkWorkspace.mjs';
import { sweepPage, describeFaults } from '../lib/darkSweep.mjs';
import { USER_PAGES } from '../lib/darkPages.mjs';

const skip = missingPrerequisite({ automation: true });
const [WIDTH, HEIGHT] = [900, 640];
const PAGES = ['daily-funds', 'billing', 'profile', 'not-found', 'workspace'];

describe('pages in the dark theme in the shell', { skip: skip ?? false, timeout: 1200000 }, () => {
  let desktop;
  let driver;
  let stop;
  let dev;

  before(async () => {
    ({ desktop, driver, stop, dev } = await startShellWithService());
  });
  after(async () => { await stop?.(); });

  it(`keeps ${PAGES.join(', ')} with their dialogs, drawers and pop-ups dark, readable and reachable at ${WIDTH} x ${HEIGHT}`, async (t) => {
    const { token, userinfo } = await dev.control.signInDemo();
    await seedWorkspaceData(dev, token);
    await fundsControl(dev, '/clock', { now: TRADING_MINUTE });
    await desktop.x('xdotool', ['windowsize', driver.windowId, String(WIDTH), String(HEIGHT)]);
    await until('the window at its minimum', async () => {
      const g = await desktop.geometry(driver.windowId);
      return g.width === WIDTH && g.height === HEIGHT;
    });
    await driver.seedStorage([['orvanti_welcome_closing_scan_20261109_dismissed', 1, false], ['lang', 'zh-CN', false],
      ['nav_theme', 'dark', false], ['Access-Token', token, true], ['User-Info', userinfo, true]], { clear: true });
    await driver.navigate('app://localhost/index.html#/daily-funds');
    // a new hash alone keeps the document, and with it the theme read at its start
    await driver.execute('window.__beforeReload = true; location.reload()');
    await until('the main frame', () => driver.execute(
      "return !window.__beforeReload && !!document.querySelector('.basic-layout-wrapper')"), { timeout: 30000 });
    assert.equal(await driver.execute("return document.body.classList.contains('dark')"), true);
    mkdirSync(SHOTS, { recursive: true });
    const io = {
      // a page-side function of the sweep in the window with one argument
      async run(fn, arg) {
        const answer = await driver.executeAsync(`return (${fn.toString()})(args[0]);`, arg);
        assert.ok(answer.ok, answer.error);
        return answer.value;
      },
      pointer: (x, y) => driver.actions([{
        type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
        actions: [{ type: 'pointerMove', duration: 0, origin: 'viewport', x, y }],
      }]),
      shot: (name) => driver.screenshot(join(SHOTS, `shell-sweep-dark-${WIDTH}-${name}.png`)),
    };
    for (const page of USER_PAGES.filter((p) => PAGES.includes(p.name))) {
      await t.test(page.name, async () => {
        assert.deepEqual(describeFaults(await sweepPage(io, page)), []);
      });
    }
  });

  it('raises no policy violation on the way', () => {
    const refused = driver.driver.stderr.split('\n').filter((line) => /Content Security Policy/.test(line));
    assert.deepEqual(refused, []);
  });
});
