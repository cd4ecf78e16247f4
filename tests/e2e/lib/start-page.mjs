// The start page of the browser build as the start-page tests drive it: dev-service's
// global-market controls, the request record since a point in time, and the radar's cards.
import assert from 'node:assert/strict'
import { areaControl } from './workspace.mjs'
import { centred } from './pointer.mjs'

export const OVERVIEW = '/api/global-market/overview'
export const EVENT_DETAIL = '/api/global-market/calendar/event-detail'
export const OPPORTUNITIES = '/api/global-market/opportunities'
export const ANALYZE = '/api/fast-analysis/analyze'

// POSTs to one of dev-service's global-market controls (/event-detail, /heatmap, /opportunities).
export function globalMarketControl (dev, p, body) {
  return areaControl(dev, 'globalMarket', p, body)
}

// The highest sequence number recorded so far, to read only what came after it.
export async function lastSeq (dev) {
  const all = await dev.control.requests()
  return all.reduce((max, r) => Math.max(max, r.seq), 0)
}

export async function requestsSince (dev, seq, filter) {
  return (await dev.control.requests(filter)).filter((r) => r.seq > seq)
}

// Adds an instrument to the demo user's watchlist through the service's own API.
export async function addToWatchlist (dev, market, symbol, name) {
  const { token, userinfo } = await dev.control.signInDemo()
  const res = await fetch(dev.origin + '/api/market/watchlist/add', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', Authorization: 'Bearer ' + token },
    body: JSON.stringify({ userid: userinfo.id, market, symbol, name }),
    signal: AbortSignal.timeout(5000)
  })
  const body = await res.json()
  assert.equal(body.code, 1, JSON.stringify(body))
}

// The first radar card of a market (any market for '') that lies wholly inside the carousel's window, with the
// carousel held still under the pointer so the card can be clicked; click it with `{ scroll: 'none' }`, since a
// click that scrolls takes the carousel from under the pointer and sets the cards moving again.
export async function visibleCard (page, market) {
  await centred(page.locator('.opp-carousel'))
  await page.hover('.opp-carousel', { position: { x: 5, y: 5 }, scroll: 'none' })
  const index = await page.evaluate((m) => {
    const box = document.querySelector('.opp-carousel').getBoundingClientRect()
    const cards = [...document.querySelectorAll('.opp-card')]
    return cards.findIndex((c) => {
      const r = c.getBoundingClientRect()
      return (c.dataset.key || '').startsWith(m) && r.left >= box.left + 50 && r.right <= box.right - 50
    })
  }, market)
  assert.ok(index >= 0, 'no ' + (market || 'radar') + ' card in view')
  return page.locator('.opp-card').nth(index)
}
