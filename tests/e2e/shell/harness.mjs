// Runs the real shell under Xvfb: a display, a session bus, a private XDG home with a recording
// URL handler, the shell itself or WebKitWebDriver driving its automation variant, and the X tools
// to read window facts. Every process started here is recorded and stopped by stopAll().
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, existsSync, chmodSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';
import { folderMark, awaitProcessesMarked, removeFolderOf } from '../lib/leftovers.mjs';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const BUILD = process.env.ORVANTI_SHELL_BUILD_DIR || join(ROOT, 'build');
export const SHELL_BIN = join(BUILD, 'src/orvanti');
export const AUTOMATION_BIN = join(BUILD, 'src/orvanti-automation');
export const CLOSE_WINDOW_BIN = join(BUILD, 'src/orvanti-test-close-window');

const have = (bin) => existsSync(bin);
// Why the suite cannot run here, or null. The reason is the suite's skip reason, and scripts/test
// counts a skip whose reason starts "missing prerequisite" as a failure.
export function missingPrerequisite({ automation = false } = {}) {
  const missing = (what) => `missing prerequisite: ${what}`;
  for (const bin of [SHELL_BIN, CLOSE_WINDOW_BIN, ...(automation ? [AUTOMATION_BIN] : [])])
    if (!have(bin)) return missing(`${bin} is not built (cmake -DORVANTI_AUTOMATION=ON)`);
  for (const tool of ['/usr/bin/Xvfb', '/usr/bin/xdotool', '/usr/bin/xwininfo', '/usr/bin/xprop', '/usr/bin/dbus-daemon',
    ...(automation ? ['/usr/bin/WebKitWebDriver'] : [])])
    if (!have(tool)) return missing(`${tool} is missing`);
  return null;
}

export async function until(what, probe, { timeout = 20000, interval = 150 } = {}) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    try {
      last = await probe();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    await sleep(interval);
  }
  throw new Error(`timed out waiting for ${what}${last instanceof Error ? `: ${last.message}` : ''}`);
}

export function freePort() {
  return new Promise((ok, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => ok(port));
    });
  });
}

export function run(cmd, args, env, { timeout = 15000 } = {}) {
  return new Promise((ok, fail) => {
    execFile(cmd, args, { env, timeout, maxBuffer: 64 * 1024 * 1024, encoding: 'buffer' }, (error, stdout, stderr) => {
      if (error) fail(new Error(`${cmd} ${args.join(' ')}: ${error.message} ${stderr}`));
      else ok(stdout);
    });
  });
}

// A child whose output is kept and whose end is awaited.
class Child {
  constructor(cmd, args, options) {
    this.stdout = '';
    this.stderr = '';
    this.process = spawn(cmd, args, options);
    this.pid = this.process.pid;
    this.exited = new Promise((ok) => this.process.on('exit', (code, signal) => ok({ code, signal })));
    this.process.stdout?.on('data', (d) => { this.stdout += d; });
    this.process.stderr?.on('data', (d) => { this.stderr += d; });
    this.done = false;
    this.exited.then(() => { this.done = true; });
  }
  async stop() {
    if (this.done) return;
    this.process.kill('SIGTERM');
    const ended = await Promise.race([this.exited, sleep(5000).then(() => null)]);
    if (!ended && !this.done) {
      this.process.kill('SIGKILL');
      await this.exited;
    }
  }
}

export class Desktop {
  constructor() {
    this.children = [];
    this.extraPids = [];
    this.home = mkdtempSync(join(tmpdir(), 'orvanti-shell-e2e-'));
  }

  async start() {
    const home = this.home;
    for (const d of ['data', 'config', 'cache', 'runtime', 'home', 'out', 'saves']) mkdirSync(join(home, d), { recursive: true });
    chmodSync(join(home, 'runtime'), 0o700);
    this.installUrlHandler();

    const xvfb = this.spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp', '-noreset'],
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    let number = '';
    xvfb.process.stdio[3].on('data', (d) => { number += d; });
    await until('the X display', () => number.includes('\n'), { timeout: 15000 });
    this.display = `:${number.trim()}`;

    const bus = this.spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'pipe'] });
    this.busAddress = (await until('the session bus', () => bus.stdout.includes('\n') && bus.stdout, { timeout: 10000 })).trim();
    return this;
  }

  get env() {
    const keep = ['PATH', 'LANG', 'LC_ALL', 'TZ'];
    const env = {};
    for (const k of keep) if (process.env[k]) env[k] = process.env[k];
    return {
      ...env,
      HOME: join(this.home, 'home'),
      DISPLAY: this.display,
      DBUS_SESSION_BUS_ADDRESS: this.busAddress,
      XDG_DATA_HOME: join(this.home, 'data'),
      XDG_CONFIG_HOME: join(this.home, 'config'),
      XDG_CACHE_HOME: join(this.home, 'cache'),
      XDG_RUNTIME_DIR: join(this.home, 'runtime'),
      NO_AT_BRIDGE: '1',
    };
  }

  get outDir() { return join(this.home, 'out'); }

  // GTK's own settings of every program started here after it (the private XDG config's
  // gtk-3.0/settings.ini), as { 'gtk-enable-animations': false }: what a user's desktop settings
  // would be, with no settings daemon on this display to hand them out.
  writeGtkSettings(settings) {
    const dir = join(this.home, 'config', 'gtk-3.0');
    mkdirSync(dir, { recursive: true });
    writeFileSync(join(dir, 'settings.ini'), `[Settings]\n${Object.entries(settings).map(([k, v]) => `${k}=${v}`).join('\n')}\n`);
  }

  // The working folder of every process started here, so the one a save dialog opens at.
  get saveDir() { return join(this.home, 'saves'); }

  // The system's handler for web, mail and telephone addresses and folders: records each address
  // it is given.
  installUrlHandler() {
    const apps = join(this.home, 'data', 'applications');
    mkdirSync(apps, { recursive: true });
    this.openedLog = join(this.home, 'opened.log');
    const recorder = join(this.home, 'record-url.sh');
    writeFileSync(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${this.openedLog}'\n`);
    chmodSync(recorder, 0o755);
    // Folders too: without a file manager on the bus, revealing a file opens its folder.
    const schemes = [...['http', 'https', 'mailto', 'tel'].map((s) => `x-scheme-handler/${s}`), 'inode/directory'];
    writeFileSync(join(apps, 'orvanti-test-opener.desktop'),
      `[Desktop Entry]\nType=Application\nName=Recorder\nExec=${recorder} %u\nMimeType=${schemes.join(';')};\nNoDisplay=true\n`);
    writeFileSync(join(this.home, 'config', 'mimeapps.list'),
      `[Default Applications]\n${schemes.map((s) => `${s}=orvanti-test-opener.desktop`).join('\n')}\n`);
  }

  opened() {
    return existsSync(this.openedLog) ? readFileSync(this.openedLog, 'utf8').split('\n').filter(Boolean) : [];
  }

  // The system notifications the automation build recorded (it has no notification daemon to show
  // them to), oldest first: [{ title, body, tag }].
  readNotifications() {
    const file = join(this.saveDir, 'orvanti-notifications.jsonl');
    return existsSync(file) ? readFileSync(file, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line)) : [];
  }

  spawn(cmd, args, options = {}) {
    const child = new Child(cmd, args, { env: this.env, cwd: this.saveDir, stdio: ['ignore', 'pipe', 'pipe'], ...options });
    this.children.push(child);
    return child;
  }

  // `env` entries set to undefined are removed.
  startShell(args = [], { env = {} } = {}) {
    const merged = { ...this.env, ...env };
    for (const [k, v] of Object.entries(merged)) if (v === undefined) delete merged[k];
    return this.spawn(SHELL_BIN, args, { env: merged });
  }

  x(cmd, args) { return run(cmd, args, this.env).then((b) => b.toString()); }

  // The visible windows of a process with the given class name, biggest first. (xdotool's own
  // --pid filter is not reliable here, so each window's _NET_WM_PID is compared.)
  async windowsOf(pid, classname = 'orvanti') {
    const out = await this.x('xdotool', ['search', '--onlyvisible', '--classname', `^${classname}$`]).catch(() => '');
    const mine = [];
    for (const id of out.split('\n').filter(Boolean)) {
      const owner = await this.x('xdotool', ['getwindowpid', id]).catch(() => '');
      if (Number(owner.trim()) !== pid) continue;
      const g = await this.geometry(id).catch(() => null);
      if (g && g.width > 1 && g.height > 1) mine.push({ id, area: g.width * g.height });
    }
    return mine.sort((a, b) => b.area - a.area).map((w) => w.id);
  }

  async geometry(id) {
    const info = await this.x('xwininfo', ['-id', id]);
    const num = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)[1]);
    return { width: num('Width'), height: num('Height'), x: num('Absolute upper-left X'), y: num('Absolute upper-left Y') };
  }

  async minimumSize(id) {
    const hints = await this.x('xprop', ['-id', id, 'WM_NORMAL_HINTS']);
    const m = /minimum size: (\d+) by (\d+)/.exec(hints);
    return m ? { width: Number(m[1]), height: Number(m[2]) } : null;
  }

  // The first open dialog window of a process (a GTK dialog marks its window type).
  async dialogOf(pid, classname) {
    for (const id of await this.windowsOf(pid, classname)) {
      const type = await this.x('xprop', ['-id', id, '_NET_WM_WINDOW_TYPE']).catch(() => '');
      if (type.includes('_NET_WM_WINDOW_TYPE_DIALOG')) return id;
    }
    return null;
  }

  // Answers the dialog window `id` of process `pid` with a real key press (Return accepts the
  // folder and name it shows, Escape cancels). A press can land before the dialog takes keys on a
  // busy machine, so it is repeated, a bounded number of times, while the dialog stays open.
  async answerDialog(pid, classname, id, key, { tries = 5, wait = 4000 } = {}) {
    const open = async () => (await this.windowsOf(pid, classname)).includes(id);
    for (let attempt = 0; attempt < tries; attempt += 1) {
      if (!await open()) return;
      await this.x('xdotool', ['windowfocus', '--sync', id]).catch(() => {});
      await until('the dialog to hold the focus', async () => (await this.x('xdotool', ['getwindowfocus'])).trim() === id,
        { timeout: 5000 }).catch(() => {});
      await sleep(300 * (attempt + 1));
      await this.x('xdotool', ['key', key]);
      if (await until('the dialog to close', async () => !await open(), { timeout: wait }).catch(() => false)) return;
    }
    const shot = await this.screenshot(id, `dialog-still-open-${id}.png`).catch(() => 'no screenshot');
    throw new Error(`the dialog ${id} stayed open after ${tries} presses of ${key} (${shot})`);
  }

  title(id) { return this.x('xdotool', ['getwindowname', id]).then((s) => s.trim()); }

  closeWindow(id) { return run(CLOSE_WINDOW_BIN, [id], this.env); }

  async screenshot(id, name) {
    const file = join(this.outDir, name);
    await run('import', ['-window', id, file], this.env, { timeout: 30000 });
    return file;
  }

  async stopAll() {
    // Shells started by the driver; a number the system has since given to another program is left alone.
    for (const pid of this.extraPids) {
      try {
        if (readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('orvanti')) process.kill(pid, 'SIGTERM');
      } catch { /* already gone */ }
    }
    for (const child of [...this.children].reverse()) await child.stop();
    // The web view's own processes outlive the shell for a moment and still write into the
    // private home (the shader cache, local storage): its folders go only once they have ended.
    // Only the processes started here and their descendants have its runtime folder in their
    // environment.
    const mark = folderMark('XDG_RUNTIME_DIR', join(this.home, 'runtime'));
    if (process.env.ORVANTI_KEEP_E2E_HOME) await awaitProcessesMarked(mark);
    else await removeFolderOf(mark, this.home);
  }
}

// A minimal W3C WebDriver client over fetch.
export class WebDriver {
  constructor(desktop) {
    this.desktop = desktop;
  }

  async start() {
    this.port = await freePort();
    this.driver = this.desktop.spawn('WebKitWebDriver', [`--port=${this.port}`]);
    this.base = `http://127.0.0.1:${this.port}`;
    await until('WebKitWebDriver', async () => (await fetch(`${this.base}/status`)).ok, { timeout: 15000 });
    return this;
  }

  async call(method, path, body) {
    const response = await fetch(`${this.base}${path}`, {
      method,
      headers: body ? { 'content-type': 'application/json' } : {},
      body: body ? JSON.stringify(body) : undefined,
      signal: AbortSignal.timeout(60000),
    });
    const json = await response.json();
    if (!response.ok) {
      const error = new Error(`${method} ${path}: ${json.value?.error}: ${json.value?.message}`);
      error.webdriver = json.value;
      throw error;
    }
    return json.value;
  }

  async newSession(args = ['--automation'], binary = AUTOMATION_BIN) {
    const classname = binary.split('/').pop();
    const value = await this.call('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } },
    });
    this.session = `/session/${value.sessionId}`;
    // The shell's own process, so that it can be stopped even if the session is not closed cleanly.
    const ids = await until('the automation window', async () => {
      const out = await this.desktop.x('xdotool', ['search', '--onlyvisible', '--classname', `^${classname}$`]).catch(() => '');
      const found = out.split('\n').filter(Boolean);
      return found.length ? found : null;
    });
    this.shellPid = Number((await this.desktop.x('xdotool', ['getwindowpid', ids[0]])).trim());
    this.windowId = (await this.desktop.windowsOf(this.shellPid, classname))[0];
    this.desktop.extraPids.push(this.shellPid);
    return value;
  }

  execute(script, ...args) {
    return this.call('POST', `${this.session}/execute/sync`, { script, args });
  }

  // `script` is the body of an async function; its return value is the result.
  executeAsync(script, ...args) {
    const wrapped = `const done = arguments[arguments.length - 1];
      (async (...args) => { ${script} })(...Array.prototype.slice.call(arguments, 0, -1))
        .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error && error.message !== undefined ? error.message : error) }));`;
    return this.call('POST', `${this.session}/execute/async`, { script: wrapped, args });
  }

  // Invokes a bridge command in the page; resolves to {ok, value} or {ok: false, error}.
  invoke(cmd, args, options) {
    return this.executeAsync('return window.__ORVANTI_BRIDGE__.invoke(args[0], args[1], args[2]);', cmd, args ?? {}, options ?? {});
  }

  // Writes the page's local storage as the client's storage lays it out: JSON values, and an
  // expiry companion for the entries marked so.
  seedStorage(entries, { clear = false, ttlMs = 7 * 24 * 3600 * 1000 } = {}) {
    return this.execute(`if (arguments[2]) localStorage.clear();
      const expiry = String(Date.now() + arguments[1]);
      for (const [key, value, expires] of arguments[0]) {
        localStorage.setItem(key, JSON.stringify(value));
        if (expires) localStorage.setItem('__storejs_expire_mixin_' + key, expiry);
      }`, entries, ttlMs, clear);
  }

  // Opens the save dialog through the bridge with `defaultPath` suggested, lets `answer(dialogId)`
  // handle the dialog window, and resolves to { result, suggested }: the bridge's answer
  // ({ok, value} or {ok: false, error}) and what `answer` returned.
  async saveDialog(defaultPath, answer, classname = 'orvanti-automation') {
    await this.execute(`window.__e2eSave = null;
      window.__ORVANTI_BRIDGE__.invoke('plugin:dialog|save', { options: { defaultPath: arguments[0] } })
        .then((value) => { window.__e2eSave = { ok: true, value }; }, (error) => { window.__e2eSave = { ok: false, error: String(error) }; });`,
    defaultPath);
    const dialog = await until('the save dialog', () => this.desktop.dialogOf(this.shellPid, classname));
    const suggested = await answer(dialog);
    const result = await until('the save answer', () => this.execute('return window.__e2eSave'), { timeout: 15000 });
    return { result, suggested };
  }

  navigate(url) { return this.call('POST', `${this.session}/url`, { url }); }

  async findCss(selector) {
    const value = await this.call('POST', `${this.session}/element`, { using: 'css selector', value: selector });
    return Object.values(value)[0];
  }

  click(element) { return this.call('POST', `${this.session}/element/${element}/click`, {}); }

  actions(actions) { return this.call('POST', `${this.session}/actions`, { actions }); }

  async screenshot(file) {
    const png = await this.call('GET', `${this.session}/screenshot`);
    writeFileSync(file, Buffer.from(png, 'base64'));
    return file;
  }

  async endSession() {
    if (!this.session) return;
    const session = this.session;
    this.session = null;
    await this.call('DELETE', session).catch(() => {});
  }
}

// A desktop with WebKitWebDriver in a session on the automation variant (`binary`: that of another
// build). `stop()` ends the session and everything the desktop started, also when the start failed
// halfway.
// `gtkSettings`: GTK settings of the window's process (Desktop.writeGtkSettings).
export async function startDrivenShell({ binary = AUTOMATION_BIN, gtkSettings } = {}) {
  const desktop = new Desktop();
  const driver = new WebDriver(desktop);
  const stop = async () => {
    await driver.endSession();
    await desktop.stopAll();
  };
  try {
    await desktop.start();
    if (gtkSettings) desktop.writeGtkSettings(gtkSettings);
    await driver.start();
    await driver.newSession(['--automation'], binary);
  } catch (error) {
    await stop();
    throw error;
  }
  return { desktop, driver, stop };
}
