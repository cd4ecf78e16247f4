// The start page in the browser build against dev-service: the session cache across a reload,
// the event insight that stays "generating", the radar's twenty cards and their loop, the deep
// link, a card click for a user and a guest, and the floating quick-trade button's rule.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { useBrowserSuite, waitFor, sleep } from './lib/harness.mjs'
import { launchWorkspace, pick, shot, answerNoPosition, startAnalysis } from './lib/workspace.mjs'
import {
  OVERVIEW, EVENT_DETAIL, ANALYZE, globalMarketControl, lastSeq, requestsSince, addToWatchlist, visibleCard
} from './lib/start-page.mjs'

const { dev, web, opened } = useBrowserSuite()
let browser
let page

async function open (options) {
  browser = await opened(launchWorkspace(dev, web, options))
  page = browser.page
}

describe('start page', { timeout: 240000 }, () => {
  it('shows overview, heatmap, calendar and radar from the service, and within two minutes a reload shows the indices without asking again', async () => {
    await open({ signedIn: false })
    await page.waitForSelector('.index-item')
    await page.waitForSelector('.heatmap-cell:not(.heatmap-placeholder)')
    await page.waitForSelector('.calendar-row:not(.calendar-placeholder)')
    await page.waitForSelector('.opp-card')
    assert.equal(await page.locator('.calendar-row').count(), 10)
    assert.equal(await page.locator('.heatmap-cell').count(), 12)
    assert.equal(await page.locator('.sentiment-first .sentiment-value').innerText(), '62')
    await shot(page, 'start-page-light')

    const seq = await lastSeq(dev)
    await page.reload()
    await page.waitForSelector('.index-item')
    // the idle-time load has run by now (at the latest 800 ms after creation)
    await sleep(1500)
    assert.equal((await requestsSince(dev, seq, { path: OVERVIEW, method: 'GET' })).length, 0)
    assert.ok(await page.locator('.index-item').count() >= 8)
  })

  it('an event that stays "generating" is asked 16 times, two seconds apart, and then the spinner stops', async () => {
    await globalMarketControl(dev, '/event-detail', { generating_times: -1 })
    await open({ signedIn: false, fakeClock: true })
    await page.clock.runFor(1000)
    await page.waitForSelector('.calendar-row:not(.calendar-placeholder)')
    const seq = await lastSeq(dev)
    await page.locator('.calendar-row').first().click()
    await page.waitForSelector('.calendar-detail-wrap .ant-spin-spinning')
    for (let n = 1; n <= 16; n++) {
      await waitFor(async () => (await requestsSince(dev, seq, { path: EVENT_DETAIL, method: 'POST' })).length >= n, { message: 'detail request ' + n })
      await sleep(50)
      if (n < 16) await page.clock.runFor(2000)
    }
    await waitFor(async () => (await page.locator('.calendar-detail-wrap .ant-spin-spinning').count()) === 0, { message: 'the spinner to stop' })
    await page.clock.runFor(10000)
    await sleep(300)
    const posts = await requestsSince(dev, seq, { path: EVENT_DETAIL, method: 'POST' })
    assert.equal(posts.length, 16)
    assert.equal(posts[0].body.event_key.startsWith('cn_cpi:'), true)
  })

  it('an insight source that is not http or https shows as text, not a link', async () => {
    await open({ signedIn: false })
    await page.waitForSelector('.calendar-row:not(.calendar-placeholder)')
    await dev.control.nextReply({
      path: EVENT_DETAIL,
      method: 'POST',
      body: { code: 1, msg: 'ok', data: { status: 'ready', summary: 'S', detail: 'D', sources: [{ title: 'Safe', url: 'https://example.org/a' }, { title: 'Trap', url: 'javascript:alert(document.domain)' }] } }
    })
    await page.locator('.calendar-row').first().click()
    await page.waitForSelector('.calendar-insight-sources li >> nth=1')
    const links = await page.$$eval('.calendar-insight-sources a', (as) => as.map((a) => a.getAttribute('href')))
    assert.deepEqual(links, ['https://example.org/a'])
    assert.equal(await page.locator('.calendar-insight-source-text').innerText(), 'Trap')
  })

  it('35 opportunities give 20 cards drawn twice, one loop in 60 s that stops under the pointer', async () => {
    await globalMarketControl(dev, '/opportunities', { count: 35 })
    await open({ signedIn: false })
    await page.waitForSelector('.opp-card')
    assert.equal(await page.locator('.opp-card').count(), 40)
    const anim = () => page.$eval('.opp-track', (el) => {
      const s = getComputedStyle(el)
      return { duration: s.animationDuration, timing: s.animationTimingFunction, count: s.animationIterationCount, state: s.animationPlayState }
    })
    assert.deepEqual(await anim(), { duration: '60s', timing: 'linear', count: 'infinite', state: 'running' })
    // the loop moves by exactly half the row: the second copy lands where the first began
    const offset = await page.$eval('.opp-track', (el) => {
      const cards = el.querySelectorAll('.opp-card')
      return { half: el.scrollWidth / 2, second: cards[20].offsetLeft - cards[0].offsetLeft }
    })
    assert.equal(offset.second, offset.half)
    await page.hover('.opp-carousel')
    assert.equal((await anim()).state, 'paused')
  })

  it('draws the flag and coin emoji of the radar\'s market badges and of the index strip with a glyph, not the missing-glyph box', async () => {
    await open({ signedIn: false })
    await page.waitForSelector('.opp-card .opp-market')
    await page.waitForSelector('.index-item .index-flag')
    // Each badge's emoji drawn on a canvas in the badge's own font, beside a character no font
    // holds (the missing-glyph box): a glyph differs from the box and, from the colour font, has colour.
    const drawn = await page.evaluate(() => {
      const emojiOf = (text) => [...new Intl.Segmenter(undefined, { granularity: 'grapheme' }).segment(text)]
        .map((g) => g.segment).find((g) => /\p{Extended_Pictographic}|\p{Regional_Indicator}/u.test(g))
      const paint = (text, font) => {
        const canvas = document.createElement('canvas')
        canvas.width = 64
        canvas.height = 64
        const ctx = canvas.getContext('2d')
        ctx.font = `40px ${font}`
        ctx.fillStyle = '#000'
        ctx.textBaseline = 'top'
        ctx.fillText(text, 4, 8)
        return ctx.getImageData(0, 0, 64, 64).data
      }
      const badges = [...document.querySelectorAll('.opp-market, .index-flag')]
      const seen = new Set()
      const out = []
      for (const el of badges) {
        const emoji = emojiOf(el.textContent)
        if (!emoji || seen.has(emoji)) continue
        seen.add(emoji)
        const font = getComputedStyle(el).fontFamily
        const glyph = paint(emoji, font)
        const box = paint('\u{10FFFD}', font)
        let differs = false
        let coloured = 0
        for (let i = 0; i < glyph.length; i += 4) {
          if (glyph[i + 3] !== box[i + 3] || glyph[i] !== box[i]) differs = true
          const [r, g, b, a] = [glyph[i], glyph[i + 1], glyph[i + 2], glyph[i + 3]]
          if (a > 0 && Math.max(r, g, b) - Math.min(r, g, b) > 60) coloured++
        }
        out.push({ emoji, where: el.className, differs, coloured })
      }
      return out
    })
    for (const emoji of ['🇨🇳', '🇭🇰', '🪙']) assert.ok(drawn.some((d) => d.emoji === emoji), `${emoji} on a badge: ${JSON.stringify(drawn)}`)
    for (const d of drawn) assert.ok(d.differs && d.coloured > 20, `${d.emoji} (${d.where}) is drawn with a glyph: ${JSON.stringify(d)}`)
  })

  it('a deep link to a six-digit A-share preselects it without analysing; other links change nothing', async () => {
    await open({ hash: '#/ai-asset-analysis?market=CNStock&symbol=600519' })
    await waitFor(async () => /600519/.test(await page.locator('.symbol-select .ant-select-selection').innerText()), { message: 'the preset' })
    assert.equal(await page.locator('button.analyze-button').isDisabled(), false)
    await sleep(500)
    assert.equal((await dev.control.requests({ path: ANALYZE, method: 'POST' })).length, 0)
    assert.equal(await page.locator('.position-modal-wrap .position-choice').count(), 0)
    await browser.close()

    for (const query of ['market=CNStock&symbol=60051', 'market=HKStock&symbol=00700']) {
      await open({ hash: '#/ai-asset-analysis?' + query })
      await sleep(500)
      assert.equal(await page.locator('.symbol-select .ant-select-selection-selected-value').count(), 0, query)
      await browser.close()
    }
    browser = null
  })

  it('a card click analyses that instrument at once; a guest is sent to sign in', async () => {
    await open()
    await page.waitForSelector('.opp-card')
    const card = await visibleCard(page, 'CNStock')
    const key = await card.getAttribute('data-key')
    await card.click({ scroll: 'none' })
    await answerNoPosition(page)
    await startAnalysis(page)
    await waitFor(async () => (await dev.control.requests({ path: ANALYZE, method: 'POST' })).length === 1, { message: 'the analysis' })
    const [run] = await dev.control.requests({ path: ANALYZE, method: 'POST' })
    assert.equal(run.body.market + ':' + run.body.symbol, key)
    await browser.close()

    await open({ signedIn: false })
    await page.waitForSelector('.opp-card')
    await (await visibleCard(page, '')).click({ scroll: 'none' })
    await page.waitForURL(/#\/user\/login/)
    assert.equal((await dev.control.requests({ path: ANALYZE, method: 'POST' })).length, 1)
  })

  it('the floating quick-trade button shows only for a signed-in user\'s own crypto choice', async () => {
    await open({ signedIn: false })
    await page.waitForSelector('.opp-card')
    assert.equal(await page.locator('.quick-trade-fab').count(), 0)
    await browser.close()

    await addToWatchlist(dev, 'Crypto', 'BTC/USDT', 'Bitcoin')
    await open()
    assert.equal(await page.locator('.quick-trade-fab').count(), 0)
    await pick(page, '.symbol-select', { has: page.locator('.option-symbol', { hasText: /^BTC\/USDT$/ }) })
    await page.waitForSelector('.quick-trade-fab', { state: 'visible' })
    const box = await page.locator('.quick-trade-fab').boundingBox()
    assert.deepEqual([box.width, box.height, 1440 - box.x - box.width], [48, 48, 24])
    await pick(page, '.symbol-select', { has: page.locator('.option-symbol', { hasText: /^600519$/ }) })
    await page.waitForSelector('.quick-trade-fab', { state: 'detached' })
  })
})
