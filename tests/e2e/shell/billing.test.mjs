// Billing in the real window: a redirect order's payment page is handed once to the system's
// browser (here the recording URL handler), the dialog's button hands it over again, and a
// payment address that is no web address is refused in the page. The profile and the billing
// page with its dialog are drawn in the light and the dark theme for a look, and no style is
// refused by the policy on the way.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { missingPrerequisite, until } from './harness.mjs';
import { clickWhenStill, startShellWithService } from './pageActions.mjs';

const skip = missingPrerequisite({ automation: true });
const CREATE = '/api/billing/rmb/create';

describe('billing in the shell', { skip: skip ?? false, timeout: 300000 }, () => {
  let desktop;
  let driver;
  let stop;
  let dev;

  before(async () => {
    ({ desktop, driver, stop, dev } = await startShellWithService());
  });
  after(async () => { await stop?.(); });

  const shown = (selector) => driver.execute(
    'const e = document.querySelector(arguments[0]); return !!e && e.offsetParent !== null;', selector);

  const clickOn = (selector, text) => clickWhenStill(driver, selector, text);

  async function openPage(hash, ready, theme = 'light') {
    const { token, userinfo } = await dev.control.signInDemo();
    await driver.seedStorage([['orvanti_welcome_closing_scan_20261109_dismissed', 1, false], ['lang', 'zh-CN', false],
      ['nav_theme', theme, false], ['Access-Token', token, true], ['User-Info', userinfo, true]], { clear: true });
    await driver.navigate('app://localhost/index.html' + hash);
    // a new hash alone keeps the document, and with it the theme read at its start
    await driver.execute('window.__beforeReload = true; location.reload()');
    await until(ready, async () => !(await driver.execute('return !!window.__beforeReload')) && shown(ready), { timeout: 30000 });
  }

  const message = () => driver.execute("return (document.querySelector('.ant-message') || {}).textContent || ''");

  it('hands a new redirect order to the system browser once, and again from the dialog', async () => {
    await dev.control.reset();
    await openPage('#/billing', '.market-page .buy-credits:not([disabled])');
    await clickOn('.credits-product .pay-channels .ant-radio-button-wrapper', '支付宝');
    const before = desktop.opened().length;
    await clickOn('.buy-credits');
    await until('the payment dialog', () => shown('.billing-pay-modal .open-pay-url'), { timeout: 30000 });
    const [created] = await dev.control.requests({ path: CREATE, method: 'POST' });
    assert.deepEqual(created.body, { product_type: 'credits', channel: 'yungouos_alipay', quantity: 1 });
    await until('the URL handler', () => desktop.opened().length > before, { timeout: 15000 });
    await sleep(1500);
    const opened = desktop.opened().slice(before);
    assert.equal(opened.length, 1, opened.join(', '));
    assert.match(opened[0], /^https:\/\/pay\.example\.com\/alipay\/checkout\?order=\d+$/);
    // the page itself stays where it is
    assert.match(await driver.execute('return location.href'), /^app:\/\/localhost\/index\.html#\/billing/);

    await clickOn('.billing-pay-modal .open-pay-url');
    await until('the second hand-over', () => desktop.opened().length > before + 1, { timeout: 15000 });
    assert.equal(desktop.opened()[before + 1], opened[0]);
    await clickOn('.billing-pay-modal .close-pay');
  });

  it('refuses a payment address that is no web address', async () => {
    await dev.control.reset();
    await openPage('#/billing', '.market-page .buy-credits:not([disabled])');
    await dev.control.nextReply({ path: CREATE, method: 'POST', body: { code: 1, msg: 'success', data: {
      id: 77, out_trade_no: 'RMB77', product_type: 'credits', amount_cny: 10, credits_amount: 100, channel: 'yungouos_alipay',
      status: 'pending', pay_mode: 'redirect', pay_url: 'file:///etc/passwd', qr_content: '', subject: '积分充值', reused: false } } });
    const before = desktop.opened().length;
    await clickOn('.buy-credits');
    await until('the refusal', async () => /购买失败/.test(await message()), { timeout: 15000 });
    await sleep(2000);
    assert.equal(desktop.opened().length, before);
  });

  it('draws the profile and the billing dialog in both themes without policy violations', async () => {
    for (const theme of ['light', 'dark']) {
      await dev.control.reset();
      await openPage('#/profile?tab=notifications', '.profile-page .notify-email', theme);
      assert.equal(await driver.execute("return document.body.classList.contains('dark')"), theme === 'dark');
      await until('the avatar image', () => driver.execute(
        "const i = document.querySelector('.profile-page .avatar-image'); return !!i && i.complete && i.naturalWidth > 0"), { timeout: 15000 });
      await sleep(800);
      await driver.screenshot(join(desktop.outDir, `shell-profile-${theme}.png`));
      await openPage('#/billing', '.market-page .buy-credits:not([disabled])', theme);
      await clickOn('.buy-credits');
      await until('the QR code', () => shown('.billing-pay-modal .pay-qr-image'), { timeout: 30000 });
      await sleep(800);
      // kept for a look with ORVANTI_KEEP_E2E_HOME set
      const file = await driver.screenshot(join(desktop.outDir, `shell-billing-pay-${theme}.png`));
      assert.ok(file);
      await clickOn('.billing-pay-modal .close-pay');
    }
    const refused = driver.driver.stderr.split('\n').filter((line) => /Content Security Policy/.test(line));
    assert.deepEqual(refused, []);
  });
});
