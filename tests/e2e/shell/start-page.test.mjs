// The start page in the real window against dev-service: the radar, the market overview and the
// analysis view show the service's data, in the light and the dark theme, and the page raises no
// policy violation (the shell's policy carries a style nonce, which the browser build lacks).
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { missingPrerequisite, until } from './harness.mjs';
import { startShellWithService } from './pageActions.mjs';
import { SHOTS } from '../lib/workspace.mjs';
import { mkdirSync } from 'node:fs';

const skip = missingPrerequisite({ automation: true });

describe('start page in the shell', { skip: skip ?? false, timeout: 300000 }, () => {
  let desktop;
  let driver;
  let stop;
  let dev;

  before(async () => {
    ({ desktop, driver, stop, dev } = await startShellWithService());
  });
  after(async () => { await stop?.(); });

  async function openIn(theme) {
    const { token, userinfo } = await dev.control.signInDemo();
    await driver.seedStorage([['orvanti_welcome_closing_scan_20261109_dismissed', 1, false], ['lang', 'zh-CN', false],
      ['nav_theme', theme, false], ['Access-Token', token, true], ['User-Info', userinfo, true]], { clear: true });
    await driver.navigate('app://localhost/index.html#/ai-asset-analysis');
    // the session cache would spare the second load its requests; start each theme afresh
    await driver.execute('sessionStorage.clear()');
    await driver.navigate('app://localhost/index.html#/user/login');
    await driver.navigate('app://localhost/index.html#/ai-asset-analysis');
    return until('radar, overview and watchlist', () => driver.execute(`return {
        cards: document.querySelectorAll('.opp-card').length,
        indices: document.querySelectorAll('.index-item').length,
        cells: document.querySelectorAll('.heatmap-cell:not(.heatmap-placeholder)').length,
        events: document.querySelectorAll('.calendar-row:not(.calendar-placeholder)').length,
        watchlist: !!document.querySelector('.watchlist-card[data-key="CNStock:600519"] .watchlist-price'),
        dark: document.body.classList.contains('dark'),
        root: !!document.querySelector('.ai-asset-analysis.theme-dark')
      }`).then((s) => (s.cards && s.indices && s.cells && s.events && s.watchlist ? s : null)), { timeout: 30000 });
  }

  for (const theme of ['light', 'dark']) {
    it(`shows the radar, the overview and the analysis view with the service's data (${theme})`, async () => {
      const shown = await openIn(theme);
      assert.equal(shown.cells, 12);
      assert.equal(shown.events, 10);
      assert.equal(shown.dark, theme === 'dark');
      assert.equal(shown.root, theme === 'dark');
      const track = await driver.execute("return getComputedStyle(document.querySelector('.opp-track')).animationName");
      assert.equal(track.startsWith('tv-opp-scroll'), true, track);
      await sleep(800);
      mkdirSync(SHOTS, { recursive: true });
      await driver.screenshot(join(SHOTS, `shell-start-page-${theme}.png`));
      // the event dialog, with its insight
      const row = await driver.findCss('.calendar-row');
      await driver.click(row);
      await until('the insight', () => driver.execute("return !!document.querySelector('.calendar-detail-wrap .calendar-insight-summary')"), { timeout: 15000 });
      await sleep(500);
      await driver.screenshot(join(SHOTS, `shell-start-page-${theme}-event.png`));
    });
  }

  it('raises no policy violation on the start page', () => {
    const refused = driver.driver.stderr.split('\n').filter((line) => /Content Security Policy/.test(line));
    assert.deepEqual(refused, []);
  });
});
