// File writes through the bridge under attack, from inside the real window: two writes to one file
// at once, bodies that break off or do not match the length they declare, a length the page lies
// about, uploads left waiting for pieces that never come, and pieces sent from a page of another
// origin. The file the user chose is replaced whole or not at all, and keeps what a write into it
// keeps. Each case here once got through.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { linkSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { basename, dirname } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { missingPrerequisite, startDrivenShell, until } from './harness.mjs';

const skip = missingPrerequisite({ automation: true });
const MiB = 1024 * 1024;

// Leaves the write started by `start` (an expression) unfinished: once its first two pieces are
// sent, the bytes are moved away, so the pieces after them can never be cut.
const ABANDON = `const bytes = new Uint8Array(12 * 1024 * 1024).fill(9);
  const answer = window.__ORVANTI_BRIDGE__.invoke('plugin:fs|write_file', bytes, { headers: { path: encodeURIComponent(path) } });
  structuredClone(bytes.buffer, { transfer: [bytes.buffer] });`;

describe('shell bridge file writes', { skip: skip ?? false, timeout: 600000 }, () => {
  let desktop;
  let driver;
  let stop;
  const chosen = [];  // paths the save dialog admitted

  before(async () => {
    ({ desktop, driver, stop } = await startDrivenShell());
    await until('the entry page', async () => (await driver.execute('return document.readyState')) === 'complete');
    for (let i = 0; i < 7; i += 1) {
      const saved = await driver.saveDialog(`writes-${i}.bin`, (dialog) =>
        desktop.answerDialog(driver.shellPid, 'orvanti-automation', dialog, 'Return'));
      assert.equal(saved.result.ok, true, saved.result.error);
      chosen.push(saved.result.value);
    }
  });
  after(async () => { await stop?.(); });

  const backHome = async () => {
    await driver.navigate('app://localhost/index.html');
    await until('the entry page', async () => (await driver.execute('return document.readyState')) === 'complete');
  };
  // Files beside `path` that carry its name: what a write left behind.
  const strays = (path) => readdirSync(dirname(path)).filter((name) => name !== basename(path) && name.includes(basename(path)));

  it('lets one of two writes to a file at once through, and the file is that one whole', async () => {
    const path = chosen[0];
    for (let round = 0; round < 3; round += 1) {
      writeFileSync(path, 'kept');
      const answers = await driver.executeAsync(`
        const make = (value) => { const b = new Uint8Array(64 * 1024 * 1024); for (let i = 0; i < b.length; i += 4096) b[i] = value; return b; };
        const first = make(1);
        const second = make(2);
        const write = (bytes) => window.__ORVANTI_BRIDGE__.invoke('plugin:fs|write_file', bytes, { headers: { path: encodeURIComponent(args[0]) } })
          .then(() => ({ ok: true }), (error) => ({ ok: false, error: String(error) }));
        return Promise.all([write(first), write(second)]);`, path);
      assert.equal(answers.ok, true, answers.error);
      const [a, b] = answers.value;
      assert.equal([a, b].filter((x) => x.ok).length, 1, JSON.stringify(answers.value));
      const refused = a.ok ? b : a;
      assert.equal(refused.error, `another write to this file is in progress: ${path}`);
      const file = readFileSync(path);
      assert.equal(file.length, 64 * MiB);
      const value = a.ok ? 1 : 2;
      for (let i = 0; i < file.length; i += 4096) if (file[i] !== value) assert.fail(`round ${round}: byte ${i} is ${file[i]}, not ${value}`);
      assert.deepEqual(strays(path), []);
    }
  });

  it('writes the bytes sent whatever byteLength the page makes its array report', async () => {
    const path = chosen[1];
    // A small array with an upload id of the page's own, and a large one, which must still go in pieces.
    for (const [size, reported] of [[1000, 10], [1000, 0], [32 * MiB, 10]]) {
      writeFileSync(path, 'kept');
      const answer = await driver.executeAsync(`
        const bytes = new Uint8Array(args[1]);
        for (let i = 0; i < bytes.length; i += 1) bytes[i] = i % 251;
        Object.defineProperty(bytes, 'byteLength', { get: () => args[2] });
        return window.__ORVANTI_BRIDGE__.invoke('plugin:fs|write_file', bytes,
          { headers: { path: encodeURIComponent(args[0]), 'X-Orvanti-Upload': 'page-' + args[2] + '-' + args[1] } });`, path, size, reported);
      assert.deepEqual(answer, { ok: true, value: null }, `${size} bytes reported as ${reported}`);
      const file = readFileSync(path);
      assert.equal(file.length, size, `${size} bytes reported as ${reported}`);
      for (let i = 0; i < size; i += 4093) if (file[i] !== i % 251) assert.fail(`byte ${i} is ${file[i]}`);
    }
  });

  it('fails a body that does not have the length it declares, and keeps the old file', async () => {
    const path = chosen[1];
    // A piece sent ahead under the upload's id makes the body longer than declared.
    writeFileSync(path, 'kept');
    const longer = await driver.executeAsync(`
      const bridge = window.__ORVANTI_BRIDGE__;
      const id = 'page-longer-' + Date.now();
      const extra = bridge.invoke('__upload_piece__', new Uint8Array(50).fill(1), { headers: { 'X-Orvanti-Upload': id } }).catch(() => null);
      await new Promise((resolve) => setTimeout(resolve, 300));
      const write = await bridge.invoke('plugin:fs|write_file', new Uint8Array(100).fill(2),
        { headers: { path: encodeURIComponent(args[0]), 'X-Orvanti-Upload': id } }).then(() => 'ok', (error) => String(error));
      await extra;
      return write;`, path);
    assert.deepEqual(longer, { ok: true, value: 'the request body has 150 bytes, not the 100 declared' });
    assert.equal(readFileSync(path, 'utf8'), 'kept');
    // Bytes as a JSON array, fewer than the length the page declares for them.
    const shorter = await driver.invoke('plugin:fs|write_file', [1, 2, 3],
      { headers: { path: encodeURIComponent(path), 'X-Orvanti-Body-Length': '1000' } });
    assert.deepEqual(shorter, { ok: false, error: 'the request body has 3 bytes, not the 1000 declared' });
    assert.equal(readFileSync(path, 'utf8'), 'kept');
    assert.deepEqual(strays(path), []);
  });

  it('serves the app\'s own files while six uploads wait for pieces that never come, and each keeps its old file', async () => {
    const paths = chosen.slice(1, 7);
    for (const [i, path] of paths.entries()) writeFileSync(path, `old ${i}`);
    const fetchAsset = `const t = performance.now();
      const response = await fetch('/index.html?e2e=' + Math.random(), { cache: 'no-store' });
      await response.text();
      return { status: response.status, ms: performance.now() - t };`;
    const atRest = await driver.executeAsync(fetchAsset);
    assert.equal(atRest.value.status, 200);
    await driver.execute(`window.__e2eAbandoned = arguments[0].map((path) => { ${ABANDON}
        const settled = { done: false };
        answer.then(() => { settled.done = 'ok'; }, (error) => { settled.done = String(error); });
        return settled; });`, paths);
    await sleep(1000);
    const during = await driver.executeAsync(`${fetchAsset.replace('return {', 'return { pending: window.__e2eAbandoned.filter((s) => !s.done).length,')}`);
    assert.equal(during.value.status, 200);
    assert.equal(during.value.pending, 6, `the asset came after ${during.value.ms.toFixed(0)} ms, when some uploads had given up`);
    console.log(`# an asset fetch took ${atRest.value.ms.toFixed(0)} ms at rest and ${during.value.ms.toFixed(0)} ms during six abandoned uploads`);

    const ended = await until('the abandoned uploads to give up', async () => {
      const states = await driver.execute('return window.__e2eAbandoned.map((s) => s.done)');
      return states.every(Boolean) && states;
    }, { timeout: 90000, interval: 1000 });
    assert.deepEqual(ended, paths.map(() => 'the rest of the body did not arrive'));
    for (const [i, path] of paths.entries()) {
      assert.equal(readFileSync(path, 'utf8'), `old ${i}`);
      assert.deepEqual(strays(path), []);
    }
  });

  it('refuses a FIFO at the chosen path at once, and writes a file with a second name into the file itself', async () => {
    const path = chosen[2];
    rmSync(path, { force: true });
    execFileSync('mkfifo', [path]);
    try {
      const refusal = `failed to open file at path: ${path} with error: not a regular file`;
      // Opened for writing, a FIFO would hold a thread until a reader came; neither write waits.
      assert.deepEqual(await driver.invoke('plugin:fs|open', { path, options: { write: true, truncate: true } }),
        { ok: false, error: refusal });
      assert.deepEqual(await driver.invoke('plugin:fs|write_file', [1, 2, 3], { headers: { path: encodeURIComponent(path) } }),
        { ok: false, error: refusal });
      assert.ok(statSync(path).isFIFO());
    } finally {
      rmSync(path, { force: true });
    }
    writeFileSync(path, 'old');
    const second = `${path}.second-name`;
    linkSync(path, second);
    try {
      const { ino } = statSync(path);
      const written = await driver.executeAsync(`const bytes = new Uint8Array(3 * 1024 * 1024).fill(4);
        return window.__ORVANTI_BRIDGE__.invoke('plugin:fs|write_file', bytes, { headers: { path: encodeURIComponent(args[0]) } });`, path);
      assert.deepEqual(written, { ok: true, value: null });
      for (const name of [path, second]) {
        const file = readFileSync(name);
        assert.equal(file.length, 3 * MiB, name);
        assert.ok(file.every((byte) => byte === 4), name);
      }
      assert.equal(statSync(path).ino, ino);
      assert.equal(statSync(path).nlink, 2);
      assert.deepEqual(strays(path).filter((name) => name !== basename(second)), []);
    } finally {
      rmSync(second, { force: true });
    }
  });

  it('replaces the chosen file with one that keeps its extended attributes and access list', async () => {
    const path = chosen[3];
    // The group may only read, user 1 may write: a new file without the list would let the group write.
    const list = ['user::rw-', 'user:1:rw-', 'group::r--', 'mask::rw-', 'other::r--'];
    writeFileSync(path, 'old');
    execFileSync('setfattr', ['-n', 'user.note', '-v', 'kept', path]);
    execFileSync('setfacl', ['--set', list.join(','), path]);
    const { ino } = statSync(path);
    const written = await driver.executeAsync(`const bytes = new Uint8Array(3 * 1024 * 1024).fill(5);
      return window.__ORVANTI_BRIDGE__.invoke('plugin:fs|write_file', bytes, { headers: { path: encodeURIComponent(args[0]) } });`, path);
    assert.deepEqual(written, { ok: true, value: null });
    const file = readFileSync(path);
    assert.equal(file.length, 3 * MiB);
    assert.ok(file.every((byte) => byte === 5));
    assert.notEqual(statSync(path).ino, ino, 'replaced by a new file, not written into');
    assert.equal(execFileSync('getfattr', ['--only-values', '-n', 'user.note', path], { encoding: 'utf8' }), 'kept');
    assert.deepEqual(execFileSync('getfacl', ['-cn', path], { encoding: 'utf8' }).split('\n').filter(Boolean), list);
    assert.equal(statSync(path).mode & 0o7777, 0o664);
    assert.deepEqual(strays(path), []);
  });

  it('lets no page of another origin in to send pieces, and one page\'s early pieces leave the next page its own', async () => {
    // A page of another origin never gets into the window, so it never holds the bridge to send
    // pieces with; were it there, the command check refuses its pieces (the context's tables).
    const server = createServer((req, res) => {
      res.writeHead(200, { 'content-type': 'text/html' });
      res.end('<!doctype html><title>elsewhere</title><p>elsewhere</p>');
    });
    await new Promise((r) => server.listen(0, '127.0.0.1', r));
    try {
      await driver.execute("setTimeout(() => { location.href = arguments[0]; }, 0)", `http://127.0.0.1:${server.address().port}/`);
      await sleep(1500);
      const href = await driver.execute('return location.href');
      assert.ok(href.startsWith('app://localhost/'), `the window shows ${href}`);
    } finally {
      server.close();
    }
    // The app's own page sends pieces ahead for uploads that never start, then leaves.
    await driver.execute(`for (let i = 0; i < 12; i += 1)
      window.__ORVANTI_BRIDGE__.invoke('__upload_piece__', new Uint8Array(1000), { headers: { 'X-Orvanti-Upload': 'junk-' + i } }).catch(() => {});`);
    await sleep(500);
    await backHome();
    const path = chosen[0];
    const written = await driver.executeAsync(`const bytes = new Uint8Array(10 * 1024 * 1024).fill(5);
      return window.__ORVANTI_BRIDGE__.invoke('plugin:fs|write_file', bytes, { headers: { path: encodeURIComponent(args[0]) } });`, path);
    assert.deepEqual(written, { ok: true, value: null });
    assert.equal(readFileSync(path).length, 10 * MiB);
  });
});
