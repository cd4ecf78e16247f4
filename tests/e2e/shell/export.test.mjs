// The report export's whole road in the real window: the client, built against dev-service, runs
// an analysis, the user exports the report as PNG, the shell's save dialog opens with the
// suggested name (accepted through XTEST), and the image's bytes land in the folder it showed.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { missingPrerequisite, until } from './harness.mjs';
import { clickWhenStill, startShellWithService } from './pageActions.mjs';

const skip = missingPrerequisite({ automation: true });
const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

describe('report export in the shell', { skip: skip ?? false, timeout: 300000 }, () => {
  let desktop;
  let driver;
  let stop;
  let dev;

  before(async () => {
    ({ desktop, driver, stop, dev } = await startShellWithService());
  });
  after(async () => { await stop?.(); });

  const clickOn = (selector, text) => clickWhenStill(driver, selector, text);

  it('writes the exported PNG at the folder and name the save dialog was accepted with', async () => {
    const { token, userinfo } = await dev.control.signInDemo();
    await driver.seedStorage([['orvanti_welcome_closing_scan_20261109_dismissed', 1, false], ['lang', 'zh-CN', false],
      ['Access-Token', token, true], ['User-Info', userinfo, true]], { clear: true });
    await driver.navigate('app://localhost/index.html#/ai-asset-analysis');
    await until('the watchlist', () => driver.execute(
      "return !!document.querySelector('.watchlist-card[data-key=\"CNStock:600519\"] .watchlist-price')"), { timeout: 30000 });

    await clickOn('.symbol-select .ant-select-selection');
    await clickOn('.ant-select-dropdown:not(.ant-select-dropdown-hidden) .ant-select-dropdown-menu-item', '600519');
    await clickOn('button.analyze-button');
    // The choice shows a hint above the footer, which moves the start button down: the start
    // button is clicked once the hint is there and the button stands still again.
    await clickOn('.position-modal-wrap .position-no');
    const hinted = () => driver.execute("return !!document.querySelector('.position-modal-wrap .ant-alert')");
    assert.ok(await until('the no-position hint', hinted, { timeout: 15000 }).catch(() => false), 'the "no position" choice took');
    await clickOn('.position-modal-wrap .ant-modal-footer .ant-btn-primary');
    await until('the report', () => driver.execute("return !!document.querySelector('.far-result')"), { timeout: 60000 })
      .catch(async (error) => {
        // how far the run got, for the report
        const runs = await dev.control.requests({ path: '/api/fast-analysis/analyze' }).catch(() => []);
        const shown = await driver.execute("return (document.querySelector('.ant-message, .analysis-view') || {}).innerText || ''").catch(() => '');
        throw new Error(`${error.message}; ${runs.length} analysis request(s); the page shows: "${String(shown).slice(0, 300)}"`);
      });
    await sleep(500);

    // The dialog opens at the shell's working folder with the suggested name; the user keeps both.
    const folder = desktop.saveDir;
    await clickOn('.far-export');
    await clickOn('.far-export-menu .far-export-image');
    const dialog = await until('the save dialog', () => desktop.dialogOf(driver.shellPid, 'orvanti-automation'), { timeout: 60000 });
    await desktop.answerDialog(driver.shellPid, 'orvanti-automation', dialog, 'Return');

    // the write goes to a hidden temporary file beside it first, which takes the file's name once whole
    const [name] = await until('the exported file', () => {
      const files = readdirSync(folder).filter((file) => !file.startsWith('.'));
      return files.length ? files : null;
    }, { timeout: 30000 }).catch(async (error) => {
      // what the page told the user, for the report
      const shown = await driver.execute("return (document.querySelector('.ant-message') || {}).textContent || ''").catch(() => '');
      throw new Error(`${error.message}; the page shows: "${shown}"`);
    });
    assert.match(name, /^600519_分析报告_\d{8}_\d{4}\.png$/);
    await until('the whole image', async () => readFileSync(join(folder, name)).length > 1000, { timeout: 10000 });
    assert.deepEqual([...readFileSync(join(folder, name)).subarray(0, 8)], PNG_SIGNATURE);
    await until('the success message', async () =>
      /图片导出成功/.test(await driver.execute("return (document.querySelector('.ant-message') || {}).textContent || ''")), { timeout: 10000 });
    assert.deepEqual(readdirSync(folder), [name], 'nothing of the write is left beside the file');
  });
});
