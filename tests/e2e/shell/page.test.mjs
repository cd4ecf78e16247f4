// What the page sees inside the real window, driven through the automation variant with
// WebKitWebDriver: the marker and bridge, the replaced dialogs, the command check, the opener and
// its link-click script, the save-and-write road, and the policy on the entry page.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { missingPrerequisite, startDrivenShell, until } from './harness.mjs';

const skip = missingPrerequisite({ automation: true });

describe('shell page', { skip: skip ?? false, timeout: 300000 }, () => {
  let desktop;
  let driver;
  let stop;

  before(async () => {
    ({ desktop, driver, stop } = await startDrivenShell());
    await until('the entry page', async () => (await driver.execute('return document.readyState')) === 'complete');
  });
  after(async () => { await stop?.(); });

  // Waits a moment after the first record so that a second hand-over would be seen too.
  async function openedAfter(count, { settle = 1500 } = {}) {
    await until('the URL handler', () => desktop.opened().length > count, { timeout: 10000 });
    await sleep(settle);
    return desktop.opened().slice(count);
  }

  it('shows the client start page', async () => {
    const page = await driver.execute(`return {
      href: location.href, title: document.title,
      app: !!document.querySelector('#app'), loading: !!document.querySelector('.first-loading-wrp') }`);
    assert.ok(page.href.startsWith('app://localhost/'), page.href);
    assert.ok(page.app);
    await until('the client to replace its loading screen', async () =>
      !(await driver.execute("return !!document.querySelector('.first-loading-wrp')")), { timeout: 30000 });
    const shown = await driver.execute(`return { hash: location.hash, title: document.title,
      menu: document.querySelectorAll('.ant-menu-item').length, notifications: Notification.permission }`);
    // The stock scanner raises system notifications without asking.
    assert.equal(shown.notifications, 'granted');
    assert.equal(shown.hash, '#/ai-asset-analysis');
    assert.match(shown.title, /Orvanti AI$/);
    assert.ok(shown.menu > 0, 'the layout menu is rendered');
    const file = await driver.screenshot(join(desktop.outDir, 'automation-start.png'));
    assert.ok(existsSync(file));
  });

  // The automation variant writes the page's console to standard error, where the driver passes it on.
  it('loads the start page without policy violations', () => {
    const refused = driver.driver.stderr.split('\n').filter((line) => /Content Security Policy/.test(line));
    assert.deepEqual(refused, []);
  });

  it('has a marker that cannot be changed, deleted or listed, and a frozen bridge', async () => {
    const facts = await driver.execute(`
      const d = Object.getOwnPropertyDescriptor(window, '__ORVANTI_DESKTOP__');
      let assignThrows = false;
      try { (function () { 'use strict'; window.__ORVANTI_DESKTOP__ = false; })(); } catch (e) { assignThrows = e instanceof TypeError; }
      const deleted = delete window.__ORVANTI_DESKTOP__;
      let redefined = true;
      try { Object.defineProperty(window, '__ORVANTI_DESKTOP__', { value: false }); } catch (e) { redefined = false; }
      const listed = Object.keys(window).includes('__ORVANTI_DESKTOP__') || (() => { for (const k in window) if (k === '__ORVANTI_DESKTOP__') return true; return false; })();
      const b = window.__ORVANTI_BRIDGE__;
      let bridgeReplaced = true;
      try { (function () { 'use strict'; b.invoke = null; })(); } catch (e) { bridgeReplaced = false; }
      window.__ORVANTI_BRIDGE__ = {};
      return { d: { value: d.value, writable: d.writable, enumerable: d.enumerable, configurable: d.configurable },
        assignThrows, deleted, redefined, listed, value: window.__ORVANTI_DESKTOP__,
        frozen: Object.isFrozen(b), same: window.__ORVANTI_BRIDGE__ === b, bridgeReplaced,
        invoke: typeof b.invoke, labels: [b.windowLabel, b.webviewLabel],
        globals: Object.getOwnPropertyNames(window).filter((k) => k.startsWith('__ORVANTI')).sort() }`);
    assert.deepEqual(facts.d, { value: true, writable: false, enumerable: false, configurable: false });
    assert.equal(facts.assignThrows, true);
    assert.equal(facts.deleted, false);
    assert.equal(facts.redefined, false);
    assert.equal(facts.listed, false);
    assert.equal(facts.value, true);
    assert.equal(facts.frozen, true);
    assert.equal(facts.same, true);
    assert.equal(facts.bridgeReplaced, false);
    assert.equal(facts.invoke, 'function');
    assert.deepEqual(facts.labels, ['main', 'main']);
    // No global object of the runtime beyond these two.
    assert.deepEqual(facts.globals, ['__ORVANTI_BRIDGE__', '__ORVANTI_DESKTOP__']);
  });

  it('shows nothing for alert and confirm; confirm answers false', async () => {
    const before = (await desktop.windowsOf(driver.shellPid, 'orvanti-automation')).length;
    const result = await driver.execute(`return { alert: alert('hello'), confirm: confirm('sure?'), type: typeof confirm('again?') }`);
    assert.deepEqual(result, { alert: null, confirm: false, type: 'boolean' });
    await sleep(500);
    await assert.rejects(driver.call('GET', `${driver.session}/alert/text`), /no such alert/);
    assert.equal((await desktop.windowsOf(driver.shellPid, 'orvanti-automation')).length, before);
  });

  it('refuses commands the grants do not hold, with the exact text', async () => {
    for (const cmd of ['plugin:dialog|message', 'plugin:fs|read_file', 'plugin:window|close',
      'plugin:nothing|here', 'plugin:app|Version', 'plugin:core:window|title', 'plugin:webview|internal_toggle_devtools2']) {
      assert.deepEqual(await driver.invoke(cmd, { message: 'x' }), { ok: false, error: `Command ${cmd} not allowed by ACL` }, cmd);
    }
    // A granted core command that this shell gives no meaning answers with an error, not a crash.
    const tray = await driver.invoke('plugin:tray|new', {});
    assert.equal(tray.ok, false);
    assert.match(tray.error, /not available/);
    assert.deepEqual(await driver.invoke('plugin:app|version', {}), { ok: true, value: '3.0.19' });
  });

  it('opens only addresses in the opener scope, with the system handler', async () => {
    for (const url of ['file:///etc/passwd', 'javascript:alert(1)', 'HTTPS://example.com/', 'ftp://example.com/x']) {
      assert.deepEqual(await driver.invoke('plugin:opener|open_url', { url }), { ok: false, error: `Not allowed to open url ${url}` });
    }
    const count = desktop.opened().length;
    const url = 'https://example.com/orvanti-e2e/open?q=1&r=2';
    assert.deepEqual(await driver.invoke('plugin:opener|open_url', { url }), { ok: true, value: null });
    assert.deepEqual(await openedAfter(count), [url]);
  });

  it('hands links meant for a new window to the system handler, each once', async () => {
    const CTRL = '\uE009', SHIFT = '\uE008', ALT = '\uE00A', META = '\uE03D';
    const cases = [
      // [href, target, modifiers, button, handed on, setting]
      ['https://example.com/orvanti-e2e/blank', '_blank', [], 0, true],
      ['mailto:someone@example.com', '_blank', [], 0, true],
      ['tel:+861234567', null, [CTRL], 0, true],
      ['tel:+869876543', '_blank', [], 0, true],
      // The app's own pages are on app://, which no system handler opens: left to the web view.
      ['app://localhost/index.html#/daily-funds', null, [SHIFT], 0, false],
      ['https://example.com/orvanti-e2e/shift', null, [SHIFT], 0, true],
      ['mailto:nobody@example.com', null, [], 0, false],
      ['mailto:alt@example.com', '_blank', [ALT], 0, false],
      ['mailto:meta@example.com', '_blank', [META], 0, false],
      ['mailto:middle@example.com', '_blank', [], 1, false],
      // The page's base target stands in for a missing target of the link's own.
      ['mailto:base@example.com', null, [], 0, true, 'base _blank'],
      ['mailto:base-self@example.com', null, [], 0, false, 'base _self'],
      // A link inside a shadow tree is found on the click's composed path.
      ['mailto:shadow@example.com', '_blank', [], 0, true, 'shadow'],
      // A click the page already handled is left alone.
      ['mailto:handled@example.com', '_blank', [], 0, false, 'handled'],
    ];
    for (const [href, target, modifiers, button, handed, setting = ''] of cases) {
      await driver.execute(`
        document.querySelectorAll('.e2e-link, base.e2e-base').forEach((e) => e.remove());
        if (window.__e2eHandled) document.removeEventListener('click', window.__e2eHandled);
        const [href, target, setting] = arguments;
        const a = document.createElement('a');
        a.href = href; a.textContent = 'e2e link';
        if (target) a.target = target;
        a.style.cssText = 'display:block;padding:20px;background:#ff0';
        let holder = a;
        if (setting === 'shadow') {
          holder = document.createElement('span');
          holder.attachShadow({ mode: 'open' }).appendChild(a);
        }
        holder.classList.add('e2e-link');
        holder.style.cssText = 'position:fixed;left:10px;top:10px;z-index:99999;display:block';
        document.body.appendChild(holder);
        if (setting.startsWith('base ')) {
          const base = document.createElement('base');
          base.className = 'e2e-base'; base.target = setting.slice(5);
          document.head.prepend(base);
        }
        if (setting === 'handled') {
          window.__e2eHandled = (e) => e.preventDefault();
          document.addEventListener('click', window.__e2eHandled);
        }`, href, target, setting);
      const count = desktop.opened().length;
      const link = await driver.findCss('.e2e-link');
      if (button !== 0) {
        // A real middle click through XTEST on the link's place in the window.
        const rect = await driver.execute("const r = document.querySelector('.e2e-link').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]");
        const g = await desktop.geometry(driver.windowId);
        await desktop.x('xdotool', ['mousemove', String(Math.round(g.x + rect[0])), String(Math.round(g.y + rect[1])), 'click', String(button + 1)]);
      } else if (modifiers.length === 0) {
        await driver.click(link);
      } else {
        await driver.actions([
          { type: 'key', id: 'kb', actions: [...modifiers.map((value) => ({ type: 'keyDown', value })), { type: 'pause', duration: 0 },
            { type: 'pause', duration: 0 }, ...modifiers.map((value) => ({ type: 'keyUp', value }))] },
          { type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
            { type: 'pointerMove', origin: { 'element-6066-11e4-a52e-4f735466cecf': link }, x: 0, y: 0 },
            { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }, { type: 'pause', duration: 0 }] },
        ]);
        await driver.call('DELETE', `${driver.session}/actions`);
      }
      if (handed) {
        assert.deepEqual(await openedAfter(count), [href], href);
      } else {
        await sleep(1500);
        assert.deepEqual(desktop.opened().slice(count), [], href);
      }
    }
    // The mailto link without target was left to the web view, which stays on the client's page.
    await driver.execute(`document.querySelectorAll('.e2e-link, base.e2e-base').forEach((e) => e.remove());
      document.removeEventListener('click', window.__e2eHandled);`);
    assert.ok((await driver.execute('return location.href')).startsWith('app://localhost/'));
  });

  it('shows the page\'s notifications as system notifications, with their tag', async () => {
    const count = desktop.readNotifications().length;
    const shown = await driver.executeAsync(`
      const n = new Notification('t', { body: 'b', tag: 'x' });
      return await new Promise((resolve) => { n.onshow = () => resolve('shown'); n.onerror = () => resolve('error'); setTimeout(() => resolve('no event'), 5000); });`);
    assert.deepEqual(shown, { ok: true, value: 'shown' });
    const records = await until('the notification record', () => {
      const all = desktop.readNotifications();
      return all.length > count && all.slice(count);
    }, { timeout: 10000 });
    assert.deepEqual(records, [{ title: 't', body: 'b', tag: 'x' }]);
  });

  it('opens no second window for window.open', async () => {
    const count = desktop.opened().length;
    const result = await driver.execute(`return [window.open('about:blank'), window.open('/index.html#/x', '_blank'),
      window.open('https://example.com/orvanti-e2e/window-open')]`);
    assert.deepEqual(result, [null, null, null]);
    assert.deepEqual(await openedAfter(count), ['https://example.com/orvanti-e2e/window-open']);
    assert.equal((await desktop.windowsOf(driver.shellPid, 'orvanti-automation')).length, 1);
  });

  it('writes only to a path the save dialog returned', async () => {
    const stray = join(desktop.outDir, 'not-chosen.bin');
    const path = encodeURIComponent(stray);
    assert.deepEqual(await driver.invoke('plugin:fs|write_file', [1, 2, 3], { headers: { path } }),
      { ok: false, error: `forbidden path: ${stray}` });
    assert.deepEqual(await driver.executeAsync(
      "return window.__ORVANTI_BRIDGE__.invoke('plugin:fs|write_file', new Uint8Array([1]), { headers: {} })"),
    { ok: false, error: 'missing file path' });
    assert.deepEqual(await driver.invoke('plugin:fs|write_file', [1], { headers: { path: '%FF%FE' } }),
      { ok: false, error: 'path is not a valid UTF-8' });
    assert.deepEqual(await driver.invoke('plugin:fs|open', { path: stray, options: { write: true, create: true } }),
      { ok: false, error: `forbidden path: ${stray}` });
    assert.deepEqual(await driver.invoke('plugin:opener|reveal_item_in_dir', { path: '/etc/passwd' }),
      { ok: false, error: 'forbidden path: /etc/passwd' });
    assert.equal(existsSync(stray), false);
  });

  it('saves through the system dialog and writes the bytes to the accepted path', async () => {
    // The dialog opens at the shell's working folder.
    const folder = desktop.saveDir;
    const chosen = join(folder, '分析报告 600519.png');

    // A cancelled dialog answers null.
    const cancelled = await driver.saveDialog('report.png', (dialog) =>
      desktop.answerDialog(driver.shellPid, 'orvanti-automation', dialog, 'Escape'));
    assert.deepEqual(cancelled.result, { ok: true, value: null });

    // The suggested name is filled in; the user accepts it (XTEST input).
    const saved = await driver.saveDialog('分析报告 600519.png', async (dialog) => {
      await desktop.screenshot(dialog, 'save-dialog.png');
      await desktop.answerDialog(driver.shellPid, 'orvanti-automation', dialog, 'Return');
    });
    assert.deepEqual(saved.result, { ok: true, value: chosen });

    const bytes = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 1, 2, 254, 255];
    const written = await driver.executeAsync(`
      const blob = new Blob([new Uint8Array(args[0])], { type: 'image/png' });
      const data = new Uint8Array(await blob.arrayBuffer());
      return window.__ORVANTI_BRIDGE__.invoke('plugin:fs|write_file', data, { headers: { path: encodeURIComponent(args[1]) } });`,
    bytes, chosen);
    assert.deepEqual(written, { ok: true, value: null });
    assert.deepEqual([...readFileSync(chosen)], bytes);

    // The same admitted path: a JSON array of numbers is accepted, anything else is not.
    assert.deepEqual(await driver.invoke('plugin:fs|write_file', [104, 105], { headers: { path: encodeURIComponent(chosen) } }),
      { ok: true, value: null });
    assert.equal(readFileSync(chosen, 'utf8'), 'hi');
    assert.deepEqual(await driver.invoke('plugin:fs|write_file', { 0: 1 }, { headers: { path: encodeURIComponent(chosen) } }),
      { ok: false, error: 'unexpected invoke body' });
    assert.deepEqual(await driver.invoke('plugin:fs|write_file', [33], { headers: { path: encodeURIComponent(chosen), options: '{"append":true}' } }),
      { ok: true, value: null });
    assert.equal(readFileSync(chosen, 'utf8'), 'hi!');

    // open / write / close on the admitted path.
    const rid = await driver.invoke('plugin:fs|open', { path: chosen, options: { write: true, truncate: true } });
    assert.equal(rid.ok, true);
    assert.deepEqual(await driver.executeAsync(
      "return window.__ORVANTI_BRIDGE__.invoke('plugin:fs|write', new Uint8Array([65, 66]), { headers: { rid: String(args[0]) } })", rid.value),
    { ok: true, value: 2 });
    assert.deepEqual(await driver.invoke('plugin:resources|close', { rid: rid.value }), { ok: true, value: null });
    assert.equal(readFileSync(chosen, 'utf8'), 'AB');
    assert.deepEqual(await driver.invoke('plugin:fs|open', { path: chosen, options: { read: true } }),
      { ok: false, error: 'opening a file for reading is not allowed' });

    // The saved file can be shown in its folder (here no file manager answers on the bus, so the
    // folder itself goes to its handler).
    const count = desktop.opened().length;
    assert.deepEqual(await driver.invoke('plugin:opener|reveal_item_in_dir', { path: chosen }), { ok: true, value: null });
    const [handed] = await openedAfter(count);
    assert.equal(handed.startsWith('/') ? handed : decodeURIComponent(new URL(handed).pathname), folder);
  });

  it('sends the entry page with the policy and the nonce its style element holds', async () => {
    const facts = await driver.executeAsync(`
      const r = await fetch('/index.html', { cache: 'no-store' });
      const policy = r.headers.get('content-security-policy');
      const text = await r.text();
      const inPage = /<style nonce="([^"]+)"/.exec(text);
      const style = document.querySelector('style[nonce]');
      const again = await fetch('/', { cache: 'no-store' });
      const css = await fetch(document.querySelector('link[rel=stylesheet]')?.href || '/favicon.png');
      return { policy, pageNonce: inPage && inPage[1], docNonce: style && style.nonce, docAttr: style && style.getAttribute('nonce'),
        placeholderLeft: text.includes('__ORVANTI_STYLE_NONCE__'), second: again.headers.get('content-security-policy'),
        otherPolicy: css.headers.get('content-security-policy') };`);
    assert.equal(facts.ok, true, facts.error);
    const { policy, pageNonce, docNonce, second, otherPolicy } = facts.value;
    assert.ok(policy, 'no policy header on the entry page');
    assert.match(pageNonce, /^\d+$/);
    const styleSrc = policy.split('; ').find((d) => d.startsWith('style-src '));
    assert.ok(styleSrc.includes(`'nonce-${pageNonce}'`), styleSrc);
    assert.equal(facts.value.placeholderLeft, false);
    assert.match(docNonce, /^\d+$/);
    assert.equal(facts.value.docAttr, '');
    assert.notEqual(docNonce, pageNonce, 'each response has its own nonce');
    assert.ok(second && !second.includes(`'nonce-${pageNonce}'`));
    assert.equal(otherPolicy, null);

    // The document itself runs under its policy: its own nonce admits a style, no nonce does not,
    // and a script that is not in the table does not run.
    const enforced = await driver.executeAsync(`
      const probe = document.createElement('div'); probe.id = 'e2e-probe'; document.body.appendChild(probe);
      const plain = document.createElement('style'); plain.textContent = '#e2e-probe { width: 123px; }';
      document.head.appendChild(plain);
      await new Promise((r) => setTimeout(r, 100));
      const withoutNonce = getComputedStyle(probe).width;
      const nonced = document.createElement('style'); nonced.nonce = document.querySelector('style[nonce]').nonce;
      nonced.textContent = '#e2e-probe { height: 77px; }'; document.head.appendChild(nonced);
      const script = document.createElement('script'); script.textContent = 'window.__e2eInline = 1;';
      document.head.appendChild(script);
      await new Promise((r) => setTimeout(r, 100));
      const out = { withoutNonce, withNonce: getComputedStyle(probe).height, inlineRan: window.__e2eInline === 1 };
      probe.remove(); plain.remove(); nonced.remove(); script.remove();
      return out;`);
    assert.notEqual(enforced.value.withoutNonce, '123px', 'a style element without the nonce was applied');
    assert.equal(enforced.value.withNonce, '77px');
    assert.equal(enforced.value.inlineRan, false);
  });

  it('refuses bridge requests from any other origin: no page of one gets into the window', async () => {
    const hits = [];
    const server = createServer((req, res) => {
      hits.push(req.url);
      res.writeHead(200, { 'content-type': 'text/html' });
      // A simple no-cors POST would reach the scheme without a preflight.
      res.end(`<!doctype html><title>elsewhere</title><script>
        fetch('app://localhost/__ipc/' + encodeURIComponent('plugin:opener|open_url'),
          { method: 'POST', mode: 'no-cors', body: JSON.stringify({ url: 'https://example.com/orvanti-e2e/from-elsewhere' }) });
        if (window.__ORVANTI_BRIDGE__) window.__ORVANTI_BRIDGE__.invoke('plugin:opener|open_url', { url: 'https://example.com/orvanti-e2e/from-elsewhere' });
        </script>`);
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    try {
      const count = desktop.opened().length;
      await driver.execute('location.href = arguments[0]', `http://127.0.0.1:${server.address().port}/`);
      await sleep(1500);
      assert.deepEqual(desktop.opened().slice(count), []);
      assert.deepEqual(hits, []);
      assert.ok((await driver.execute('return location.href')).startsWith('app://localhost/'));
    } finally {
      await driver.navigate('app://localhost/index.html');
      server.close();
    }
    assert.deepEqual(await driver.invoke('plugin:app|version', {}), { ok: true, value: '3.0.19' });
  });

  it('keeps local storage across restarts', async () => {
    const mark = `kept-${Date.now()}`;
    await driver.execute("localStorage.setItem('e2e-persisted', arguments[0])", mark);
    await driver.endSession();
    const ended = driver.shellPid;
    await until('the first shell to end', () => { try { process.kill(ended, 0); return false; } catch { return true; } }, { timeout: 15000 });
    await driver.newSession();
    await until('the entry page', async () => (await driver.execute('return document.readyState')) === 'complete');
    assert.equal(await driver.execute("return localStorage.getItem('e2e-persisted')"), mark);
  });
});
