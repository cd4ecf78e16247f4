// What the page-level shell suites do in the driven window: start it with the service the embedded
// client was built against, and click an element with real input once a user could.
import assert from 'node:assert/strict';
import { startDrivenShell, until } from './harness.mjs';
import { startDevService } from '../lib/harness.mjs';
import { pointerReadiness } from '../lib/pointer.mjs';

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

// Clicks the first visible element matching `selector` (and holding `text`) once, as a user does:
// once it is ready for the pointer at two looks in a row in the same place (pointerReadiness, as in
// the browser suites: a dialog fully open, nothing moving around it or lying over it, enabled), one
// outside the window or its scrolling box scrolled to the middle first. A click while a dialog
// still opens can land on its mask, or reach nothing while the press reaches the button.
export async function clickWhenStill(driver, selector, text = '') {
  let last = null;
  const element = await until(`${selector} ${text} to be ready for a click`, async () => {
    const found = await driver.execute(`const e = [...document.querySelectorAll(arguments[0])]
        .find((x) => x.offsetParent !== null && x.textContent.includes(arguments[1]));
      if (!e) return null;
      const look = (${pointerReadiness})(e, { onTop: true, enabled: true });
      if (look.outside) e.scrollIntoView({ block: 'center', inline: 'nearest' });
      return { element: e, look };`, selector, text);
    const ready = found && !found.look.why && last && !last.why && found.look.box === last.box;
    last = found ? found.look : null;
    return ready ? found.element : null;
  }, { timeout: 30000 });
  await driver.click(Object.values(element)[0]);
}
