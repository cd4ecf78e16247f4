// What the page-level shell suites do in the driven window: start it with the service the embedded
// client was built against, and click an element with real input once it stands still.
import assert from 'node:assert/strict';
import { startDrivenShell, until } from './harness.mjs';
import { startDevService } from '../lib/harness.mjs';

// The service origin in the entry page's policy: the one the embedded client was built against.
export async function builtServicePort(driver) {
  const policy = await driver.executeAsync("return (await fetch('/index.html')).headers.get('content-security-policy')");
  const connect = policy.value.split('; ').find((d) => d.startsWith('connect-src ')) || '';
  const service = connect.split(' ').find((s) => /^http:\/\/127\.0\.0\.1:\d+$/.test(s));
  assert.ok(service, `the client is built against a local service: ${connect}`);
  return Number(new URL(service).port);
}

// The driven window (of the automation build `binary`, startDrivenShell's by default) and the
// development service on the port its embedded client was built against; `stop` ends both (the
// window too when the service fails to start).
export async function startShellWithService({ binary, gtkSettings } = {}) {
  const shell = await startDrivenShell({ binary, gtkSettings });
  let dev;
  try {
    dev = await startDevService({ port: await builtServicePort(shell.driver) });
  } catch (e) {
    await shell.stop();
    throw e;
  }
  return { ...shell, dev, stop: async () => { try { await shell.stop(); } finally { await dev.stop(); } } };
}

// Clicks the first visible element matching `selector` (and holding `text`) once it stands still:
// a click while a dialog still zooms in can land on its mask and close it.
export async function clickWhenStill(driver, selector, text = '') {
  let last = '';
  const element = await until(`${selector} ${text}`, async () => {
    const found = await driver.execute(`const e = [...document.querySelectorAll(arguments[0])]
        .find((x) => x.offsetParent !== null && x.textContent.includes(arguments[1]));
      if (!e) return null;
      const r = e.getBoundingClientRect();
      return { element: e, box: [r.x, r.y, r.width, r.height].join(' ') };`, selector, text);
    const still = found && found.box === last;
    last = found ? found.box : '';
    return still ? found.element : null;
  }, { timeout: 30000 });
  await driver.click(Object.values(element)[0]);
}

// Clicks `selector` once it stands still, until `done()` holds: at most `tries` clicks, each given
// `wait` ms to take effect. Resolves to whether `done()` held.
export async function clickUntil(driver, selector, done, { tries = 3, wait = 5000 } = {}) {
  for (let k = 0; k < tries; k++) {
    if (await done()) return true;
    await clickWhenStill(driver, selector);
    if (await until(`${selector} to take effect`, done, { timeout: wait }).catch(() => false)) return true;
  }
  return false;
}
