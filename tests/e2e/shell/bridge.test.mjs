// The bridge and the web view under attack, from inside the real window: a page of another origin
// that would open addresses, markup that posts to the bridge's path, bodies beyond the limit, bursts of writes, special mode
// bits and addresses that no handler should see. Each case here once got through.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { existsSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { missingPrerequisite, startDrivenShell, until } from './harness.mjs';

const skip = missingPrerequisite({ automation: true });
const MiB = 1024 * 1024;

describe('shell bridge defences', { skip: skip ?? false, timeout: 400000 }, () => {
  let desktop;
  let driver;
  let stop;
  let chosen;  // a path the save dialog admitted

  before(async () => {
    ({ desktop, driver, stop } = await startDrivenShell());
    await until('the entry page', async () => (await driver.execute('return document.readyState')) === 'complete');
    const saved = await driver.saveDialog('defences.bin', (dialog) =>
      desktop.answerDialog(driver.shellPid, 'orvanti-automation', dialog, 'Return'));
    assert.equal(saved.result.ok, true, saved.result.error);
    chosen = saved.result.value;
  });
  after(async () => { await stop?.(); });

  const nothingOpenedSince = async (count) => {
    await sleep(1500);
    assert.deepEqual(desktop.opened().slice(count), []);
  };
  const backHome = async () => {
    await driver.navigate('app://localhost/index.html');
    await until('the entry page', async () => (await driver.execute('return document.readyState')) === 'complete');
  };

  it('opens nothing for window.open on a page of another origin, which never gets into the window', async () => {
    const urls = ['https://example.com/orvanti-e2e/elsewhere', 'mailto:elsewhere@example.com', 'tel:+861', 'http://example.com/x'];
    // A page whose scripts would open the addresses at once.
    const hits = [];
    const server = createServer((req, res) => {
      hits.push(req.url);
      res.writeHead(200, { 'content-type': 'text/html' });
      res.end(`<!doctype html><title>elsewhere</title><script>${urls.map((url) => `window.open(${JSON.stringify(url)});`).join('')}</script>`);
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    try {
      const count = desktop.opened().length;
      // The main frame stays on the app's own origin: the page is not even asked for.
      await driver.execute('window.__e2eDocument = 1; location.href = arguments[0]', `http://127.0.0.1:${server.address().port}/`);
      await nothingOpenedSince(count);
      assert.deepEqual(await driver.execute('return [location.origin, window.__e2eDocument]'), ['app://localhost', 1]);
      assert.deepEqual(hits, []);
      // The same call on the app's own page does hand the address on, after a click.
      await driver.execute(`const b = document.createElement('button'); b.id = 'e2e-open'; b.textContent = 'open';
        b.style.cssText = 'position:fixed;left:10px;top:10px;z-index:99999;width:200px;height:40px';
        b.onclick = () => window.open('mailto:home@example.com'); document.body.appendChild(b);`);
      await driver.click(await driver.findCss('#e2e-open'));
      await until('the URL handler', () => desktop.opened().slice(count).length > 0, { timeout: 10000 });
      assert.deepEqual(desktop.opened().slice(count), ['mailto:home@example.com']);
      await driver.execute("document.getElementById('e2e-open').remove()");
    } finally {
      await backHome();
      server.close();
    }
  });

  it('lets no form reach a command: only calls through the bridge count', async () => {
    writeFileSync(chosen, 'kept');
    const count = desktop.opened().length;
    // Markup as an injected fragment would carry it: scriptless posts of text/plain bodies.
    for (const [command, name, value] of [
      ['plugin:opener|open_url', '{"url":"https://example.com/orvanti-e2e/form?x', '"}'],
      ['plugin:fs|open', `{"path":${JSON.stringify(chosen)},"options":{"write":true,"truncate":true},"x":"`, '"}'],
    ]) {
      await driver.execute(`const [action, name, value] = arguments;
        const form = document.createElement('form');
        form.method = 'POST'; form.enctype = 'text/plain'; form.action = action;
        const input = document.createElement('input'); input.type = 'hidden'; input.name = name; input.value = value;
        form.appendChild(input); document.body.appendChild(form); form.submit();`,
      `/__ipc/${encodeURIComponent(command)}`, name, value);
      await sleep(1000);
      await backHome();
    }
    await nothingOpenedSince(count);
    assert.equal(readFileSync(chosen, 'utf8'), 'kept');
    // A script of the page that posts without the bridge fares no better than the markup.
    const direct = await driver.executeAsync(`const r = await fetch('/__ipc/' + encodeURIComponent('plugin:app|version'),
      { method: 'POST', body: '{}', headers: { 'content-type': 'application/json' } });
      return { status: r.status, text: await r.text() };`);
    assert.deepEqual(direct.value, { status: 400, text: 'bridge requests are accepted from the bridge only' });
    assert.deepEqual(await driver.invoke('plugin:app|version', {}), { ok: true, value: '3.0.19' });
  });

  it('refuses addresses with control characters and web addresses without a host', async () => {
    const count = desktop.opened().length;
    for (const url of ['https://example.com/a\nb', 'https://example.com/\r\nx', 'https://exa\tmple.com/',
      'https://example.com/\u0000.png', 'http://', 'https://', 'http:///etc/passwd', 'https://:443/']) {
      assert.deepEqual(await driver.invoke('plugin:opener|open_url', { url }), { ok: false, error: `Not allowed to open url ${url}` },
        JSON.stringify(url));
    }
    await nothingOpenedSince(count);
  });

  it('creates files with the permission bits asked for, never setuid, setgid or sticky', async () => {
    rmSync(chosen, { force: true });
    assert.deepEqual(await driver.invoke('plugin:fs|write_file', [1, 2],
      { headers: { path: encodeURIComponent(chosen), options: JSON.stringify({ mode: 0o7755 }) } }), { ok: true, value: null });
    assert.equal(statSync(chosen).mode & 0o7777, 0o755 & ~process.umask());
    rmSync(chosen, { force: true });
    const rid = await driver.invoke('plugin:fs|open', { path: chosen, options: { write: true, createNew: true, mode: 0o6755 } });
    assert.equal(rid.ok, true, rid.error);
    assert.deepEqual(await driver.invoke('plugin:resources|close', { rid: rid.value }), { ok: true, value: null });
    assert.equal(statSync(chosen).mode & 0o7777, 0o755 & ~process.umask());
  });

  it('streams a large body to an admitted path, refuses one above the limit and a forbidden path unread', async () => {
    // 64 MiB with a pattern that shows a lost or repeated chunk; sent as a Blob, which goes as its bytes.
    const written = await driver.executeAsync(`
      const bytes = new Uint8Array(64 * 1024 * 1024);
      for (let i = 0; i < bytes.length; i += 4096) bytes[i] = (i / 4096) % 251;
      return window.__ORVANTI_BRIDGE__.invoke('plugin:fs|write_file', new Blob([bytes]), { headers: { path: encodeURIComponent(args[0]) } });`,
    chosen);
    assert.deepEqual(written, { ok: true, value: null });
    const file = readFileSync(chosen);
    assert.equal(file.length, 64 * MiB);
    for (let i = 0; i < file.length; i += 4096) if (file[i] !== (i / 4096) % 251) assert.fail(`byte ${i} is ${file[i]}`);

    writeFileSync(chosen, 'kept');
    const over = await driver.executeAsync(`return window.__ORVANTI_BRIDGE__.invoke('plugin:fs|write_file',
      new Uint8Array(256 * 1024 * 1024 + 1), { headers: { path: encodeURIComponent(args[0]) } });`, chosen);
    assert.deepEqual(over, { ok: false, error: 'the request body is larger than the limit of 256 MiB' });
    assert.equal(readFileSync(chosen, 'utf8'), 'kept');

    const stray = join(desktop.outDir, 'never.bin');
    const started = Date.now();
    const forbidden = await driver.executeAsync(`return window.__ORVANTI_BRIDGE__.invoke('plugin:fs|write_file',
      new Uint8Array(200 * 1024 * 1024), { headers: { path: encodeURIComponent(args[0]) } });`, stray);
    assert.deepEqual(forbidden, { ok: false, error: `forbidden path: ${stray}` });
    assert.equal(existsSync(stray), false);
    console.log(`# a 200 MiB write to a forbidden path was refused in ${Date.now() - started} ms`);
  });

  it('runs a burst of writes on a few threads, every one answered', async () => {
    const threads = () => Number(/Threads:\s+(\d+)/.exec(readFileSync(`/proc/${driver.shellPid}/status`, 'utf8'))[1]);
    const rid = await driver.invoke('plugin:fs|open', { path: chosen, options: { write: true, truncate: true } });
    assert.equal(rid.ok, true, rid.error);
    const idle = threads();
    let most = idle;
    await driver.execute(`window.__e2eBurst = null;
      const chunk = new Uint8Array(1024).fill(7);
      Promise.all(Array.from({ length: 3000 }, () => window.__ORVANTI_BRIDGE__.invoke('plugin:fs|write', chunk, { headers: { rid: String(arguments[0]) } })))
        .then((all) => { window.__e2eBurst = { ok: true, sum: all.reduce((a, b) => a + b, 0) }; },
          (error) => { window.__e2eBurst = { ok: false, error: String(error) }; });`, rid.value);
    const burst = await until('the burst to be answered', async () => {
      most = Math.max(most, threads());
      return driver.execute('return window.__e2eBurst');
    }, { timeout: 120000, interval: 20 });
    assert.deepEqual(burst, { ok: true, sum: 3000 * 1024 });
    assert.deepEqual(await driver.invoke('plugin:resources|close', { rid: rid.value }), { ok: true, value: null });
    assert.equal(statSync(chosen).size, 3000 * 1024);
    // A thread a request would be hundreds; WebKit and GLib keep a few of their own.
    assert.ok(most - idle <= 16, `threads went from ${idle} to ${most}`);
  });
});
