// The stock scanner in the real window: the client, built against dev-service, opens its event
// socket from app://localhost, and a live signal becomes a system notification tagged with its
// stock code (the automation build records each notification, as no notification daemon runs
// under Xvfb). The page loads without policy violations.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { ROOT, missingPrerequisite, until } from './harness.mjs';
import { startShellWithService } from './pageActions.mjs';

const skip = missingPrerequisite({ automation: true });

describe('stock scanner in the shell', { skip: skip ?? false, timeout: 300000 }, () => {
  let desktop;
  let driver;
  let stop;
  let dev;

  const control = async (path, body) => {
    const res = await fetch(`${dev.origin}/__dev__/scanner${path}`, {
      method: body === undefined ? 'GET' : 'POST',
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(5000),
    });
    return res.json();
  };

  before(async () => {
    ({ desktop, driver, stop, dev } = await startShellWithService());
  });
  after(async () => { await stop?.(); });

  it('raises a system notification tagged with the stock code for a live signal', async () => {
    const { token, userinfo } = await dev.control.signInDemo();
    await driver.seedStorage([['orvanti_welcome_closing_scan_20261109_dismissed', 1, false], ['lang', 'zh-CN', false],
      ['Access-Token', token, true], ['User-Info', userinfo, true]], { clear: true });
    await driver.navigate('app://localhost/index.html#/stock-scanner');
    // a change of the hash alone keeps the running client, which read its storage before the seeding
    await driver.execute('location.reload()');
    await until('the signal list', () => driver.execute(
      "return document.querySelectorAll('.stock-scanner .signal-table .ant-table-row').length > 0"), { timeout: 30000 });
    const subscribed = await until('the socket to subscribe', async () => {
      const state = await control('/state');
      return state.subscriptions.find((s) => s.user !== null) && state;
    }, { timeout: 30000 }).catch(async (error) => {
      const state = await control('/state').catch(() => ({}));
      const console = driver.driver.stderr.split('\n').filter((l) => /WS|WebSocket|Security|socket/i.test(l)).slice(-10);
      throw new Error(`${error.message}; connections ${JSON.stringify(state.connections)}; console: ${console.join(' | ')}`);
    });
    assert.ok(subscribed.connections.every((c) => c.transport === 'websocket' && c.origin === 'app://localhost'));
    assert.equal(await driver.execute('return Notification.permission'), 'granted');

    const before = desktop.readNotifications().length;
    const { signal } = await control('/signal', { signal: { symbol: '601318', name: '中国平安', tech_score: 84, ai_score: 90, reasons: ['放量突破前期平台'] } });
    const shown = await until('the system notification', () => {
      const fresh = desktop.readNotifications().slice(before);
      return fresh.length && fresh;
    }, { timeout: 20000 });
    assert.deepEqual(shown[0], {
      title: `选股信号: ${signal.symbol} ${signal.name}`,
      body: `技术评分 ${signal.tech_score} | AI信心 ${signal.ai_score}\n放量突破前期平台`,
      tag: 'stock-signal-601318',
    });
    await until('the in-page notice', () => driver.execute("return !!document.querySelector('.scanner-signal-notice')"));
    const first = await driver.execute("return document.querySelector('.signal-table .ant-table-scroll .ant-table-row').innerText");
    assert.match(first, /601318/);
    // kept beside the browser build's screenshots, to be looked at
    const shots = join(ROOT, '.tmp/e2e-shots');
    mkdirSync(shots, { recursive: true });
    await driver.screenshot(join(shots, 'shell-scanner-live.png'));

    const refused = driver.driver.stderr.split('\n').filter((line) => /Content Security Policy/.test(line));
    assert.deepEqual(refused, []);
  });
});
