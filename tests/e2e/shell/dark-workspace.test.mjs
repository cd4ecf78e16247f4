// The workspace's dialogs, drawers, pop-ups, notices and disabled controls in the dark theme in the
// real window at its minimum size, against dev-service: the same cases as the browser build's
// dark-workspace test, read under the shell's own policy and engine (each region's texts keep a
// contrast of at least 4.5 against what is painted behind them, no light grey surface or border),
// and the page raises no policy violation on the way.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { mkdirSync } from 'node:fs';
import { missingPrerequisite, until } from './harness.mjs';
import { startShellWithService } from './pageActions.mjs';
import { SHOTS } from '../lib/workspace.mjs';
import { CASES, runSteps, auditRegion, darkFaults, seedWorkspaceData } from '../lib/darkWorkspace.mjs';

const skip = missingPrerequisite({ automation: true });
const [WIDTH, HEIGHT] = [900, 640];

describe('workspace in the dark theme in the shell', { skip: skip ?? false, timeout: 600000 }, () => {
  let desktop;
  let driver;
  let stop;
  let dev;

  before(async () => {
    ({ desktop, driver, stop, dev } = await startShellWithService());
  });
  after(async () => { await stop?.(); });

  // Runs a page-side function of the cases' module in the window with one argument.
  async function inPage(fn, arg) {
    const answer = await driver.executeAsync(`return (${fn.toString()})(args[0]);`, arg);
    assert.ok(answer.ok, answer.error);
    return answer.value;
  }

  it(`keeps every dialog, drawer, pop-up, notice and disabled control dark and readable at ${WIDTH} x ${HEIGHT}`, async (t) => {
    const { token, userinfo } = await dev.control.signInDemo();
    await seedWorkspaceData(dev, token);
    await desktop.x('xdotool', ['windowsize', driver.windowId, String(WIDTH), String(HEIGHT)]);
    await until('the window at its minimum', async () => {
      const g = await desktop.geometry(driver.windowId);
      return g.width === WIDTH && g.height === HEIGHT;
    });
    await driver.seedStorage([['orvanti_welcome_closing_scan_20261109_dismissed', 1, false], ['lang', 'zh-CN', false],
      ['nav_theme', 'dark', false], ['Access-Token', token, true], ['User-Info', userinfo, true]], { clear: true });
    await driver.navigate('app://localhost/index.html#/ai-asset-analysis');
    await until('the watchlist\'s prices', () => driver.execute(
      "return !!document.querySelector('.watchlist-card[data-key=\"CNStock:600519\"] .watchlist-price')"), { timeout: 30000 });
    assert.equal(await driver.execute("return document.body.classList.contains('dark')"), true);
    mkdirSync(SHOTS, { recursive: true });
    for (const c of CASES) {
      await t.test(c.what, async () => {
        await inPage(runSteps, c.open);
        await driver.screenshot(join(SHOTS, `shell-dark-${WIDTH}-${c.name}.png`));
        const items = await inPage(auditRegion, { root: c.root, skip: c.skip || [] });
        assert.ok(items, `${c.root} is not shown`);
        assert.ok(items.some((i) => i.text), `${c.root} shows no text`);
        assert.deepEqual(darkFaults(items), []);
        await inPage(runSteps, c.close);
      });
    }
  });

  it('raises no policy violation on the way', () => {
    const refused = driver.driver.stderr.split('\n').filter((line) => /Content Security Policy/.test(line));
    assert.deepEqual(refused, []);
  });
});
