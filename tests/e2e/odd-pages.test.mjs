// The pages of the menu that have no odd-reply sweep of their own in the browser build (money flow,
// futures, events, the header with its notification centre, sign-in, quick trade), with dev-service's own
// replies turned odd. Each page is first walked as the service answers it, every step reached,
// and every request it made is asked again for the service's reply; then, for each odd value of
// the build sweep, every number and text field of all those replies holds that value, the page is
// walked again and read as its user reads it. No raw value may show and no page or console error
// may come of it, and nothing may stick out of the window; with a long text in every field, a page
// that cuts its names, labels and table lines stays near its height at each step. The fields are
// those dev-service sends, not a sample written beside the page.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite, launchBrowser, seedStorage, sleep } from './lib/harness.mjs'
import { withEveryField } from '../client/oddReplies.js'
import { buildValues, sweepFaults, pageFaults, pageHeight, tallerThanNormal, outsidePlace, stacksMarks } from './lib/oddSweep.mjs'
import { shot } from './lib/workspace.mjs'

const WELCOME_DISMISSED = ['orvanti_welcome_closing_scan_20261109_dismissed', 1, false]

const { dev, web, opened } = useBrowserSuite()

// the quick-trade panel trades a crypto pair of the watchlist, which the test puts there (a request
// of the test, not of the page)
const PAIR_CARD = '.watchlist-card[data-key="Crypto:BTC/USDT"]'
const PAIR_ADD = 'POST /api/market/watchlist/add'

async function openPage ({ hash, signedIn, pair }) {
  const browser = await opened(launchBrowser())
  const { page } = browser
  await page.setViewportSize({ width: 1440, height: 1000 })
  const entries = [WELCOME_DISMISSED, ['lang', 'zh-CN', false]]
  if (signedIn) {
    const { token, userinfo } = await dev.control.signInDemo()
    if (pair) await addPair(token)
    entries.push(['Access-Token', token, true], ['User-Info', userinfo, true], ['User-Roles', [userinfo.role], true])
  }
  await seedStorage(page, entries)
  await page.goto(`${web.origin}/${hash}`)
  return browser
}

async function addPair (token) {
  const res = await fetch(dev.origin + '/api/market/watchlist/add', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Authorization: 'Bearer ' + token },
    body: JSON.stringify({ market: 'Crypto', symbol: 'BTC/USDT', name: 'Bitcoin' }),
    signal: AbortSignal.timeout(5000)
  })
  assert.equal((await res.json()).code, 1)
}

// A step of a walk: a click, then a little time for what it opens. With the service's own replies
// every step must be there; with odd ones a step the odd values took away is left out. A target
// that never stands still (a bobbing button) is clicked where it is.
async function step (page, selector, { required, force }) {
  const target = page.locator(selector).first()
  try {
    await target.waitFor({ state: 'visible', timeout: required ? 10000 : 1500 })
    await target.click({ timeout: 3000, force })
  } catch (e) {
    if (required) throw new Error(`the walk's step ${selector} is not there: ${e.message}`)
    return
  }
  await sleep(500)
}

const PAGES = [
  {
    name: 'money flow',
    hash: '#/daily-funds',
    ready: '.funds-page .sector-table .ant-table-row',
    // what makes a sector or a stock an entry of its list, so that the lists draw their rows; a
    // long text or one of stacked marks makes a name too, and the names take it
    keep: ['code', 'name', 'trade_date', 'board_code', 'kind', 'symbol'],
    textKeep: ['code', 'board_code', 'kind', 'symbol'],
    heightHeld: true,
    steps: [['a sector', '.ranking-in .ranking-row'], ['concept sectors', '.kind-tab[data-kind="concept"]']]
  },
  {
    name: 'futures',
    hash: '#/domestic-futures',
    ready: '.futures-panel.market-panel',
    // what makes an instrument, a news item or a linkage an entry, and a fresh quote
    keep: ['code', 'symbol', 'id', 'date', 'chain', 'title', 'quote_status', 'quote_at'],
    // its names, labels and table lines are cut, but its linkages, research notes and news are
    // prose, which wraps whole (some ten times the page's height): its height is not held
    steps: [
      ['a tile', '.heat-tile'], ['news', '.research-tab:has(.tab-count)'], ['a watched tile', '.heat-tile .heat-star'], ['a watch row', '.watch-row'],
      ['the exchanges', '.exchange-select .ant-select-selection'], ['the instruments to compare', '.compare-select .ant-select-selection']
    ]
  },
  {
    name: 'events',
    hash: '#/event-driven',
    ready: '.event-row',
    // what makes an event, a scenario, an effect or a stock an entry, and the states keyed on
    keep: ['code', 'id', 'date', 'label', 'sector', 'symbol', 'title', 'status', 'today'],
    // its rows wrap the first 500 characters of a long name over many lines: its height is not held
    steps: [['the second event', '.event-row:nth-of-type(2) .event-main'], ['industry view', '.view-tab[data-view="industry"]']]
  },
  {
    name: 'the header and notification centre',
    hash: '#/daily-funds',
    ready: '.header-notice',
    signedIn: true,
    keep: ['code', 'id'],
    heightHeld: true,
    steps: [['notice list', '.header-notice'], ['a notice', '.header-notice-wrapper .notice-item']]
  },
  {
    name: 'sign-in',
    hash: '#/user/login',
    ready: '.login-page .login-card',
    keep: ['code'],
    // a refused sign-in's reason is prose, which wraps whole: its height is not held
    // the frame's drifting backdrop is larger than the window on purpose
    exempt: ['.fx-layer', '.fx-layer *'],
    // a brand logo the service names and does not have leaves its alt text in the logo's place
    places: [['.logo', '.top .header']],
    async before (page) {
      await page.fill('#loginForm_username', 'demo')
      await page.fill('#loginForm_password', 'wrong-password')
    },
    steps: [['a refused sign-in', '[data-test="password-submit"]'], ['code sign-in', '[data-test="method-code"]']]
  },
  {
    name: 'quick trade',
    hash: '#/ai-asset-analysis',
    ready: PAIR_CARD,
    signedIn: true,
    pair: true,
    // what makes an instrument, an account or an order an entry
    keep: ['code', 'market', 'symbol', 'id', 'status', 'exchange_id'],
    heightHeld: true,
    // the start page's tickers move their cards through their window on purpose
    exempt: ['.opp-track', '.index-track'],
    steps: [['the pair', PAIR_CARD], ['the panel', '.quick-trade-fab', { force: true }], ['the accounts', '.qt-account-select .ant-select-selection']]
  }
]

// dev-service's replies to the requests of the page, as { 'METHOD /path': body }: each asked again
// as the page asked it (the demo user's sign-in that opened a page and the pair the test added are
// none of them).
async function serviceReplies (requests, token) {
  const replies = {}
  for (const r of requests) {
    const key = r.method + ' ' + r.path
    if (!r.path.startsWith('/api/') || r.method === 'OPTIONS' || key in replies || (token && r.path === '/api/auth/login') || key === PAIR_ADD) continue
    const query = new URLSearchParams(r.query || {}).toString()
    const res = await fetch(dev.origin + r.path + (query ? '?' + query : ''), {
      method: r.method,
      headers: { ...(token ? { Authorization: 'Bearer ' + token } : {}), ...(r.method === 'GET' ? {} : { 'Content-Type': 'application/json' }) },
      body: r.method === 'GET' ? undefined : (typeof r.body === 'string' ? r.body : JSON.stringify(r.body || {})),
      signal: AbortSignal.timeout(10000)
    })
    const text = await res.text()
    try { replies[key] = JSON.parse(text) } catch (e) { /* no JSON reply: no field of it can be odd */ }
  }
  return replies
}

async function walk (page, target, look, required) {
  await page.waitForSelector(target.ready, { state: 'visible', timeout: required ? 20000 : 8000 }).catch((e) => { if (required) throw e })
  await sleep(1200)
  if (target.before) await target.before(page).catch((e) => { if (required) throw e })
  await look('opened')
  for (const [name, selector, { force } = {}] of target.steps) {
    await step(page, selector, { required, force })
    await look(name)
  }
}

describe('pages with odd replies', { timeout: 1200000 }, () => {
  for (const target of PAGES) {
    it(`${target.name}: no step shows a raw value or sticks out of the window with every field of every reply odd`, async () => {
      let browser = await openPage(target)
      // the page's height at each step with the service's own replies
      const normal = {}
      await walk(browser.page, target, async (name) => { normal[name] = await pageHeight(browser.page) }, true)
      await sleep(500)
      const requests = await dev.control.requests()
      await browser.close()
      const { token } = target.signedIn ? await dev.control.signInDemo() : {}
      const sample = await serviceReplies(requests, token)
      assert.ok(Object.keys(sample).length > 0, 'the page read the service')

      const { faults, look } = sweepFaults({ exempt: target.exempt })
      for (const [label, value] of buildValues()) {
        await dev.control.reset()
        const keep = target.textKeep && (label === 'long text' || stacksMarks(label)) ? target.textKeep : target.keep
        for (const [key, body] of Object.entries(sample)) {
          const [method, path] = key.split(' ')
          await dev.control.nextReply({ path, method, body: withEveryField(body, value, { keep }), times: 0 })
        }
        browser = await openPage(target)
        await walk(browser.page, target, async (name) => {
          await look(browser.page, label, name)
          const where = `${label}, ${name}`
          if (label === 'long text' && target.heightHeld) faults.push(...await tallerThanNormal(browser.page, normal[name], where))
          for (const [selector, place] of target.places || []) faults.push(...await outsidePlace(browser.page, selector, place, where))
        }, false)
        if (label === '1e21' || label === 'null') await shot(browser.page, `odd-pages-${target.hash.replace(/\W+/g, '')}-${target.signedIn ? 'user-' : ''}${label}`)
        faults.push(...pageFaults(browser).map((line) => `${label} | ${line}`))
        await browser.close()
      }
      assert.deepEqual(faults, [])
    })
  }
})
