// The window stays the application's, from inside the real window: the bridge's secret is seen by
// no function of the page, markup and scripts cannot take the main frame to another origin (a web
// address the user asked for goes to the system's browser instead), the opener refuses addresses
// whose host is not one or whose text is not plain, and the page's notifications are bounded.
// Each case here once got through.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { setTimeout as sleep } from 'node:timers/promises';
import { missingPrerequisite, startDrivenShell, until } from './harness.mjs';

const skip = missingPrerequisite({ automation: true });

describe('the window stays the application\'s', { skip: skip ?? false, timeout: 400000 }, () => {
  let desktop;
  let driver;
  let stop;
  let server;
  let remote;  // a page of another origin, with its own script
  const hits = [];

  before(async () => {
    server = createServer((req, res) => {
      hits.push(`${req.method} ${req.url}`);
      res.writeHead(200, { 'content-type': 'text/html' });
      res.end('<!doctype html><title>elsewhere</title><p id="elsewhere">elsewhere</p>');
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    remote = `http://127.0.0.1:${server.address().port}`;
    ({ desktop, driver, stop } = await startDrivenShell());
    await until('the entry page', async () => (await driver.execute('return document.readyState')) === 'complete');
  });
  after(async () => {
    await stop?.();
    server?.close();
  });

  // Marks the document now in place, so that a later look tells whether it was replaced.
  const markDocument = () => driver.execute('window.__e2eDocument = 1');
  const sameDocument = async () => driver.execute(`return { href: location.href, same: window.__e2eDocument === 1,
    marker: window.__ORVANTI_DESKTOP__ === true }`);
  const stillHere = async (what) => {
    await sleep(1500);
    const now = await sameDocument();
    assert.ok(now.href.startsWith('app://localhost/'), `${what}: the window shows ${now.href}`);
    assert.deepEqual({ same: now.same, marker: now.marker }, { same: true, marker: true }, what);
  };
  const addToPage = (html) => driver.execute(`const holder = document.createElement('div');
    holder.className = 'e2e-added'; holder.style.cssText = 'position:fixed;left:10px;top:10px;z-index:99999';
    holder.innerHTML = arguments[0]; document.body.appendChild(holder);`, html);
  const clearPage = () => driver.execute("document.querySelectorAll('.e2e-added, meta.e2e-added').forEach((e) => e.remove())");

  it('keeps the bridge\'s secret from every function the page can put on a prototype', async () => {
    // Each hook looks for the secret in whatever it is handed, as a page reading it would.
    const result = await driver.executeAsync(`
      const stolen = [];
      const look = (x) => {
        try {
          if (x instanceof Headers) { const v = Headers.prototype.get.call(x, 'x-orvanti-bridge'); if (v) stolen.push(v); return; }
          if (x && typeof x === 'object') {
            const own = Object.getOwnPropertyDescriptor(x, 'x-orvanti-bridge');
            if (own && own.value) stolen.push(own.value);
            const h = Object.getOwnPropertyDescriptor(x, 'headers');
            if (h && h.value) look(h.value);
          }
        } catch (e) { /* not readable */ }
      };
      const undo = [];
      const replace = (object, key, descriptor) => {
        const old = Object.getOwnPropertyDescriptor(object, key);
        Object.defineProperty(object, key, { configurable: true, ...descriptor });
        undo.push(() => old ? Object.defineProperty(object, key, old) : delete object[key]);
      };
      const headersIterator = Headers.prototype[Symbol.iterator];
      replace(Headers.prototype, Symbol.iterator, { writable: true, value: function () { look(this); return headersIterator.call(this); } });
      for (const name of ['entries', 'forEach', 'get', 'has', 'keys', 'values']) {
        const original = Headers.prototype[name];
        replace(Headers.prototype, name, { writable: true, value: function (...a) { look(this); return original.apply(this, a); } });
      }
      // Getters on Object.prototype for every member fetch reads of its options, and an iterator.
      for (const key of ['body', 'cache', 'credentials', 'duplex', 'headers', 'integrity', 'keepalive', 'method', 'mode',
        'priority', 'redirect', 'referrer', 'referrerPolicy', 'signal', 'window', Symbol.iterator]) {
        replace(Object.prototype, key, { get() { look(this); return undefined; } });
      }
      const arrayIterator = Array.prototype[Symbol.iterator];
      replace(Array.prototype, Symbol.iterator, { writable: true, value: function () { look(this); return arrayIterator.call(this); } });
      const fetchBefore = window.fetch;
      replace(window, 'fetch', { writable: true, value: function (...a) { a.forEach(look); return fetchBefore.apply(this, a); } });
      let answers;
      try {
        answers = await Promise.all([
          window.__ORVANTI_BRIDGE__.invoke('plugin:app|version', {}),
          window.__ORVANTI_BRIDGE__.invoke('plugin:app|name', {}, { headers: { 'x-e2e': '1' } }),
          window.__ORVANTI_BRIDGE__.invoke('plugin:fs|write_file', new Uint8Array([1, 2, 3]), { headers: { path: '%2Fnowhere%2Fe2e.bin' } })
            .catch((e) => String(e)),
        ]);
      } finally {
        undo.reverse().forEach((f) => f());
      }
      return { stolen, answers };`);
    assert.equal(result.ok, true, result.error);
    assert.deepEqual(result.value, { stolen: [], answers: ['3.0.19', 'Orvanti', 'forbidden path: /nowhere/e2e.bin'] });
  });

  it('lets no markup or script take the main frame to another origin', async () => {
    const count = desktop.opened().length;
    const seen = hits.length;
    const cases = [
      ['a meta refresh', () => driver.execute(`const m = document.createElement('meta'); m.className = 'e2e-added';
        m.httpEquiv = 'refresh'; m.content = '0;url=' + arguments[0] + '/meta'; document.head.appendChild(m);`, remote)],
      ['a location set by a script', () => driver.execute("setTimeout(() => { location.href = arguments[0] + '/script'; }, 0)", remote)],
      ['a form that submits itself', () => addToPage(`<form method="post" action="${remote}/form"><input name="x" value="y"></form>`)
        .then(() => driver.execute("document.querySelector('.e2e-added form').submit()"))],
      ['a form the user submits', async () => {
        await addToPage(`<form method="get" action="${remote}/form-click"><button id="e2e-submit" style="width:200px;height:40px">go</button></form>`);
        await driver.click(await driver.findCss('#e2e-submit'));
      }],
      ['a data: document', () => driver.execute("location.href = 'data:text/html,<p>data</p>'")],
      ['a blob: document', () => driver.execute(`location.href = URL.createObjectURL(new Blob(['<p>blob</p>'], { type: 'text/html' }))`)],
    ];
    for (const [what, start] of cases) {
      await markDocument();
      await start();
      await stillHere(what);
      await clearPage();
    }
    assert.deepEqual(hits.slice(seen), [], 'a request reached the other origin');
    assert.deepEqual(desktop.opened().slice(count), [], 'an address was handed on without the user');
  });

  it('sends an empty main frame back to the start page', async () => {
    await markDocument();
    await driver.execute(`const m = document.createElement('meta'); m.httpEquiv = 'refresh'; m.content = '0;url=about:blank';
      document.head.appendChild(m);`);
    const back = await until('the start page again', async () => {
      const now = await driver.execute(`return { href: location.href, same: window.__e2eDocument === 1,
        marker: window.__ORVANTI_DESKTOP__ === true, ready: document.readyState }`);
      return !now.same && now.href.startsWith('app://localhost/') && now.ready === 'complete' && now;
    });
    assert.equal(back.marker, true);
    assert.equal(await driver.execute('return typeof window.__ORVANTI_BRIDGE__.invoke'), 'function');
    assert.deepEqual(await driver.invoke('plugin:app|version', {}), { ok: true, value: '3.0.19' });
  });

  it('hands a web address the user asked for to the system\'s browser, once, and stays', async () => {
    const cases = [
      // a link the page scripts leave to the web view (a download link), and a click that sets the location
      [`<a id="e2e-go" href="${remote}/download-link" download style="display:block;width:200px;height:40px">go</a>`, `${remote}/download-link`],
      ['<button id="e2e-go" style="width:200px;height:40px">go</button>', `${remote}/clicked`],
    ];
    const seen = hits.length;
    for (const [html, url] of cases) {
      await markDocument();
      await addToPage(html);
      // the page's policy runs no handler written in markup
      await driver.execute(`const go = document.getElementById('e2e-go');
        if (go.tagName === 'BUTTON') go.addEventListener('click', () => { location.href = arguments[0]; });`, url);
      const count = desktop.opened().length;
      await driver.click(await driver.findCss('#e2e-go'));
      await until('the URL handler', () => desktop.opened().length > count, { timeout: 10000 });
      await stillHere(url);
      assert.deepEqual(desktop.opened().slice(count), [url]);
      await clearPage();
    }
    assert.deepEqual(hits.slice(seen), []);
  });

  it('refuses addresses whose host is not one, and Unicode controls and bidirectional formatting', async () => {
    const count = desktop.opened().length;
    for (const url of ['http://[]/', 'http:// /', 'https://%20/', 'https://exa mple.com/', 'http://1.2.3.256/',
      'https://example.com:65536/', 'https://example.com/\u202Egpj.exe', 'https://example.com/\u0085x',
      'https://example.com/a\u2066b', 'mailto:a\u200F@example.com', 'https://example.com/\u2028']) {
      assert.deepEqual(await driver.invoke('plugin:opener|open_url', { url }), { ok: false, error: `Not allowed to open url ${url}` },
        JSON.stringify(url));
    }
    // International names and percent-encoded letters are hosts.
    const fine = 'https://例子.中国/路径?q=值';
    assert.deepEqual(await driver.invoke('plugin:opener|open_url', { url: fine }), { ok: true, value: null });
    await until('the URL handler', () => desktop.opened().length > count, { timeout: 10000 });
    await sleep(1000);
    assert.equal(desktop.opened().length, count + 1);
  });

  it('hands the system the address as a browser reads it, never the page\'s text', async () => {
    const cases = [
      // [address the page sends, what the system's handler is given (null: refused)]
      ['https://\u200Bexample.com/', null],
      ['https://example.com/\u200C', null],
      ['https://example.com/a\u200Db', null],
      ['https://\uFEFFexample.com/', null],
      ['https://ex\u00ADample.com/', null],
      ['https://example.com/\u2060x', null],
      ['https://ex\u034Fample.com/', null],
      ['https://example.com/\u3164\uFFA0\u115F', null],
      ['https://example.com/\u{1D173}', null],
      ['https://\u200B@example.com/', null],
      ['https://user:p%E2%80%8Bw@example.com/', null],
      ['https://example.com/%e2%80%8b', null],
      ['https://%E2%80%8Bexample.com/', null],
      ['https://example.com/%E2%80%8B', null],
      ['https://example.com/?q=%c2%ad', null],
      ['https://example.com/#%EF%BB%BF', null],
      ['mailto:a\u200B@example.com', null],
      ['tel:+86\u00AD123', null],
      ['tel:+86%E2%81%A0123', null],
      ['https://example.com/\uFFFD', null],
      ['https://example.com/%EF%BF%BD', null],
      ['https://%EF%BF%BD.example/', null],
      ['https://xn--/', null],
      ['https://xn--a.com/', null],
      // punycode whose name holds U+200C (after a virama, where IDNA admits it)
      ['https://xn--11b2ezcs70k.com/', null],
      ['https://example.com\u3002evil/', 'https://example.com.evil/'],
      ['https://example.com\uFF0Eevil/', 'https://example.com.evil/'],
      ['https://example.com\uFF0Fevil/', null],
      ['https://example.com%2Fevil/', null],
      ['https://\uFF45\uFF58\uFF41\uFF4D\uFF50\uFF4C\uFF45.com/', 'https://example.com/'],
      ['https://%ef%bc%85/', null],
      ['https://example.com:0/', null],
      ['https://example.com:000/', null],
      ['http://[::1]:0/', null],
      ['https://example.com:65536/', null],
      ['https://example.com:65535/', 'https://example.com:65535/'],
      ['http://[::ffff:127.0.0.1]/', 'http://[::ffff:7f00:1]/'],
      ['http://[fe80::1%25eth0]/', null],
      ['http://127.1/', 'http://127.0.0.1/'],
      ['http://example.com:00000000080/', 'http://example.com/'],
      ['https://example.com:00000000080/', 'https://example.com:80/'],
      ['https://example.com\\@evil.com/', null],
      ['https://example.com/a\\b', null],
      // an encoded backslash is no separator: the host is evil.com, for everyone
      ['https://example.com%5C@evil.com/', 'https://example.com%5C@evil.com/'],
      ['https://例子.中国/路径?q=值', 'https://xn--fsqu00a.xn--fiqs8s/%E8%B7%AF%E5%BE%84?q=%E5%80%BC'],
      ['mailto:张三@例子.中国?subject=你好 world',
        'mailto:%E5%BC%A0%E4%B8%89@%E4%BE%8B%E5%AD%90.%E4%B8%AD%E5%9B%BD?subject=%E4%BD%A0%E5%A5%BD%20world'],
      ['tel:+86 10 1234 5678', 'tel:+86 10 1234 5678'],
      ['tel:+1-555-0100', 'tel:+1-555-0100'],
      ['mailto:a@ex%C2%ADample.com', null],
      ['https://example.com/a/../b?x y#z', 'https://example.com/b?x%20y#z'],
    ];
    const start = desktop.opened().length;
    for (const [url, handed] of cases) {
      const count = desktop.opened().length;
      const answer = await driver.invoke('plugin:opener|open_url', { url });
      if (handed === null) {
        assert.deepEqual(answer, { ok: false, error: `Not allowed to open url ${url}` }, JSON.stringify(url));
        continue;
      }
      assert.deepEqual(answer, { ok: true, value: null }, JSON.stringify(url));
      await until(`the URL handler for ${JSON.stringify(url)}`, () => desktop.opened().length > count, { timeout: 10000 });
      assert.deepEqual(desktop.opened().slice(count), [handed], JSON.stringify(url));
    }
    // The handler saw those and nothing else: no refused address reached it.
    await sleep(1500);
    assert.deepEqual(desktop.opened().slice(start), cases.map(([, handed]) => handed).filter((handed) => handed !== null));
  });

  it('shows a notification\'s text whole and bounded, and a flood of them only at a bounded rate', async () => {
    const count = desktop.readNotifications().length;
    const MiB = 1024 * 1024;
    const shown = await driver.executeAsync(`
      const n = new Notification('a\\u0000b\\u202Ec' + 'T'.repeat(1000), { body: 'c\\u0000d\\n' + 'B'.repeat(${MiB}), tag: 'g'.repeat(${MiB}) });
      return await new Promise((resolve) => { n.onshow = () => resolve('shown'); n.onerror = () => resolve('error'); setTimeout(() => resolve('no event'), 5000); });`);
    assert.deepEqual(shown, { ok: true, value: 'shown' });
    const [record] = await until('the notification record', () => {
      const fresh = desktop.readNotifications().slice(count);
      return fresh.length && fresh;
    }, { timeout: 10000 });
    const cut = (text, limit) => [...text].slice(0, limit - 1).join('') + '\u2026';
    assert.deepEqual(record, {
      title: cut('a\uFFFDb\uFFFDc' + 'T'.repeat(1000), 200),
      body: cut('c\uFFFDd\n' + 'B'.repeat(MiB), 2000),
      tag: `sha256:${createHash('sha256').update('g'.repeat(MiB)).digest('hex')}`,
    });

    // Kept last: the flood uses up what the page may show for a while. A second after the one
    // above the page may show ten at once again.
    await sleep(1200);
    const before = desktop.readNotifications().length;
    const started = Date.now();
    const flood = await driver.execute(`const t = performance.now();
      for (let i = 0; i < 3000; i += 1) new Notification('flood ' + i, { body: 'x' });
      return performance.now() - t;`);
    await sleep(3000);
    const elapsed = (Date.now() - started) / 1000;
    const flooded = desktop.readNotifications().slice(before);
    console.log(`# ${flooded.length} of 3000 notifications raised in ${Math.round(flood)} ms were shown`);
    assert.ok(flooded.length >= 1 && flooded.length <= 10 + Math.ceil(elapsed), `${flooded.length} shown`);
    assert.deepEqual(flooded.slice(0, 10).map((n) => n.title), Array.from({ length: 10 }, (_, i) => `flood ${i}`));
  });
});
