// The shipped program under Xvfb: its window, its arguments, its exit codes.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { Desktop, missingPrerequisite, until } from './harness.mjs';

const skip = missingPrerequisite();

describe('shell window', { skip: skip ?? false, timeout: 180000 }, () => {
  let desktop;
  before(async () => { desktop = await new Desktop().start(); });
  after(async () => { await desktop?.stopAll(); });

  async function openWindow(args) {
    const shell = desktop.startShell(args);
    const [id] = await until('the shell window', async () => {
      if (shell.done) throw new Error(`the shell ended early: ${shell.stderr}`);
      const ids = await desktop.windowsOf(shell.pid);
      return ids.length ? ids : null;
    });
    return { shell, id };
  }

  // Arguments are never read: each start gives the same window, and closing it ends with 0.
  for (const args of [[], ['--automation', '--help', '--url=http://127.0.0.1:9/', 'index.html']]) {
    it(`opens the window main and ends with 0 when it closes (arguments: ${JSON.stringify(args)})`, async () => {
      const { shell, id } = await openWindow(args);
      assert.equal(await desktop.title(id), 'Orvanti');
      assert.deepEqual(await desktop.minimumSize(id), { width: 900, height: 640 });
      const start = await until('the initial size', async () => {
        const g = await desktop.geometry(id);
        return g.width === 1440 && g.height === 960 ? g : null;
      }, { timeout: 10000 });
      assert.equal(start.width, 1440);

      // The user cannot make it smaller than its minimum; larger is fine.
      await desktop.x('xdotool', ['windowsize', id, '500', '400']);
      const shrunk = await until('the window to hold its minimum', async () => {
        const g = await desktop.geometry(id);
        return g.width === 900 && g.height === 640 ? g : null;
      }, { timeout: 10000 });
      assert.deepEqual([shrunk.width, shrunk.height], [900, 640]);
      await desktop.x('xdotool', ['windowsize', id, '1700', '1100']);
      await until('the window to grow', async () => (await desktop.geometry(id)).width === 1700, { timeout: 10000 });

      if (args.length === 0) {
        await desktop.x('xdotool', ['windowsize', id, '1440', '960']);
        await new Promise((r) => setTimeout(r, 2500));
        const file = await desktop.screenshot(id, 'start-page.png');
        assert.ok(file.endsWith('.png'));
      }

      await desktop.closeWindow(id);
      const end = await Promise.race([shell.exited, new Promise((r) => setTimeout(() => r(null), 15000))]);
      assert.ok(end, 'the shell did not end after its window closed');
      assert.equal(end.code, 0, shell.stderr);
      // The web view keeps its data in the user's data folder, under the application identifier.
      assert.ok(existsSync(join(desktop.env.XDG_DATA_HOME, 'com.orvanti.desktop')));
    });
  }

  it('ends with 101 and says why when there is no display', async () => {
    const shell = desktop.startShell([], { env: { DISPLAY: undefined, WAYLAND_DISPLAY: undefined } });
    const end = await Promise.race([shell.exited, new Promise((r) => setTimeout(() => r(null), 15000))]);
    assert.ok(end, 'the shell did not end');
    assert.equal(end.code, 101);
    assert.match(shell.stderr, /error while building the application: failed to initialise GTK: cannot open display/);
  });
});
