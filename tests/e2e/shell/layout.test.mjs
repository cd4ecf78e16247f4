// The main frame in the real window: inside it the entry page's policy carries a style nonce, so
// the kit's injected styles and a report's own style element must carry it too, and the report's
// style attributes must still apply. (The frame in the browser build: ../layout.test.mjs.)
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { ROOT, missingPrerequisite, until } from './harness.mjs';
import { startShellWithService } from './pageActions.mjs';

const SHOTS = join(ROOT, '.tmp/layout-shots');
const WELCOME_KEY = 'orvanti_welcome_closing_scan_20261109_dismissed';
const skip = missingPrerequisite({ automation: true });

describe('the frame in the real window', { skip: skip ?? false, timeout: 240000 }, () => {
  let driver;
  let stop;

  before(async () => {
    let dev;
    ({ driver, stop, dev } = await startShellWithService());
    mkdirSync(SHOTS, { recursive: true });
    await until('the entry page', async () => (await driver.execute('return document.readyState')) === 'complete');
    // the demo user signed in, in English, with the dark menu; the welcome dialog already seen
    const { token, userinfo } = await dev.control.signInDemo();
    await driver.seedStorage([['Access-Token', token, true], ['User-Info', userinfo, true], ['User-Roles', [userinfo.role], true],
      ['lang', 'en-US'], ['app_language', 'en-US'], ['nav_theme', 'dark'], [WELCOME_KEY, 1, false]]);
    await driver.execute(`location.hash = '#/daily-funds'
      location.reload()`);
    await until('the main frame', async () => driver.execute("return !!document.querySelector('.header-notice')"), { timeout: 30000 });
    await driver.execute(`window.__violations = []
      document.addEventListener('securitypolicyviolation', (e) => window.__violations.push(e.violatedDirective + ' ' + e.sample))`);
  });
  after(async () => { await stop?.(); });

  // a click in the page itself: a dialog's mask fading out would intercept a pointer click
  const click = (selector) => driver.execute('document.querySelector(arguments[0]).click()', selector);

  it('shows a report with its own styles, and the kit injects no style the policy drops', async () => {
    await click('.header-notice');
    await until('the notification list', async () => driver.execute("return document.querySelectorAll('.header-notice-wrapper .notice-item').length > 0"));
    await driver.execute(`[...document.querySelectorAll('.header-notice-wrapper .notice-item')]
      .find((e) => e.textContent.includes('每日持仓报告')).click()`);
    await until('the report', async () => driver.execute("return !!document.querySelector('.notice-detail-report .tv-report td')"));
    const looks = await driver.execute(`const box = document.querySelector('.notice-detail-report')
      const notes = box.querySelectorAll('p')
      return { padding: getComputedStyle(box.querySelector('.tv-report')).paddingTop,
        border: getComputedStyle(box.querySelector('td')).borderTopWidth,
        note: getComputedStyle(notes[notes.length - 1]).color,
        styles: [...document.querySelectorAll('style')].filter((s) => !s.nonce).length }`);
    // padding and border come from the report's style element, the note colour from a style attribute
    assert.deepEqual(looks, { padding: '20px', border: '1px', note: 'rgb(107, 114, 128)', styles: 0 });
    await sleep(500);
    await driver.screenshot(join(SHOTS, 'shell-report-dark.png'));
    await click('.notice-detail-close');

    // buttons and switches draw the kit's click wave, whose style element needs the nonce
    await click('.client-download-trigger');
    await until('the download dialog', async () => driver.execute("return !!document.querySelector('.android-download-card .client-download-qr img')"));
    await click('.client-download-modal .ant-modal-close');
    await sleep(500);
    await click('.setting-drawer-trigger');
    await until('the drawer', async () => driver.execute("return !!document.querySelector('.setting-drawer-wrap.ant-drawer-open, .ant-drawer-open .setting-weak-switch')"));
    await click('.setting-multitab-switch');
    await sleep(800);
    const after = await driver.execute("return { violations: window.__violations, unsigned: [...document.querySelectorAll('style')].filter((s) => !s.nonce).length }");
    assert.deepEqual(after, { violations: [], unsigned: 0 });
  });
});
