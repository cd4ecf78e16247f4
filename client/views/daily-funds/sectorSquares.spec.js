import { describe, it, expect } from 'vitest'
import { packSectorSquares, tileBox, tileColour, largestMagnitude } from './sectorSquares.js'
import { seeded } from '../../../dev-service/lib/seeded.js'

const r2 = (n) => Math.round(n * 100) / 100
const layout = (tiles) => tiles.map((t) => [t.row.code, r2(t.x), r2(t.y), r2(t.width)])

// The plain form of the packing: every free rectangle in one list, scanned in full.
function referencePack (rows, W, H) {
  const mag = (v) => { if (v === null || v === undefined || v === '' || typeof v === 'boolean') return 0; const n = Number(v); return Number.isFinite(n) ? Math.abs(n) : 0 }
  const m = rows.map((r) => mag(r.main_net))
  const M = Math.max(...m)
  const c = m.map((x) => (M > 0 ? x / M : 0))
  const f = M > 0 ? Math.max(0.0005, 0.03 * (c.reduce((a, b) => a + b, 0) / c.length)) : 1
  const w = c.map((x) => Math.max(x, f))
  const S = w.reduce((a, b) => a + b, 0)
  const collator = new Intl.Collator('en', { numeric: true })
  const items = rows.map((row, i) => ({ row, i, side: Math.sqrt(w[i] / S * W * H) }))
    .sort((a, b) => (b.side - a.side) || collator.compare(a.row.code, b.row.code) || a.row.name.localeCompare(b.row.name, 'zh-CN') || a.i - b.i)
  const inside = (a, b) => a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h
  const attempt = (scale) => {
    let free = [{ x: 0, y: 0, w: W, h: H }]
    const out = []
    for (const it of items) {
      const s = it.side * scale
      let best = null
      for (const r of free) {
        if (r.w < s || r.h < s) continue
        const k = [Math.min(r.w, r.h) - s, Math.max(r.w, r.h) - s]
        if (!best || k[0] < best.k[0] || (k[0] === best.k[0] && k[1] < best.k[1])) best = { r, k }
      }
      if (!best) return null
      const { x, y } = best.r
      out.push({ row: it.row, x, y, width: s, height: s })
      let next = free.filter((r) => x >= r.x + r.w || x + s <= r.x || y >= r.y + r.h || y + s <= r.y)
      for (const r of free.filter((q) => !next.includes(q))) {
        const pieces = []
        if (x > r.x) pieces.push({ x: r.x, y: r.y, w: x - r.x, h: r.h })
        if (x + s < r.x + r.w) pieces.push({ x: x + s, y: r.y, w: r.x + r.w - (x + s), h: r.h })
        if (y > r.y) pieces.push({ x: r.x, y: r.y, w: r.w, h: y - r.y })
        if (y + s < r.y + r.h) pieces.push({ x: r.x, y: y + s, w: r.w, h: r.y + r.h - (y + s) })
        for (const p of pieces) {
          if (next.some((q) => inside(p, q))) continue
          next = next.filter((q) => !inside(q, p))
          next.push(p)
        }
      }
      free = next
    }
    return out
  }
  let lo = 0
  let hi = Math.min(1, W / items[0].side, H / items[0].side)
  let found = []
  for (let i = 0; i < 14; i++) {
    const mid = (lo + hi) / 2
    const t = attempt(mid)
    if (t) { lo = mid; found = t } else hi = mid
  }
  return found
}

describe('packSectorSquares', () => {
  const six = [9e8, -4e8, 1e8, 0, undefined, 2.5e7].map((v, i) => ({ code: String(i + 1), name: '板块' + (i + 1), main_net: v }))

  it('places the six-sector example at its positions and sides', () => {
    expect(layout(packSectorSquares(six, 1000, 560))).toEqual([
      ['1', 0, 0, 559.97], ['2', 559.97, 0, 373.31], ['3', 559.97, 373.31, 186.66],
      ['6', 746.62, 373.31, 93.33], ['4', 933.28, 0, 49.82], ['5', 933.28, 49.82, 49.82]
    ])
  })

  it('gives one sector a tile just short of the canvas height, and four empty amounts a two-by-two block', () => {
    const [one] = packSectorSquares([{ code: 'A', name: 'a', main_net: 3 }], 1000, 560)
    expect([one.x, one.y]).toEqual([0, 0])
    expect(one.width).toBeCloseTo(560 * (1 - 2 ** -14), 9)
    const four = [1, 2, 3, 4].map((i) => ({ code: String(i), name: 'z', main_net: i % 2 ? 0 : null }))
    expect(layout(packSectorSquares(four, 1000, 560))).toEqual([
      ['1', 0, 0, 279.98], ['2', 0, 279.98, 279.98], ['3', 279.98, 0, 279.98], ['4', 279.98, 279.98, 279.98]
    ])
  })

  it.each([[[], 1000, 560], [[{ code: '1', name: 'a', main_net: 1 }], 0, 560], [[{ code: '1', name: 'a', main_net: 1 }], 1000, NaN]])(
    'gives no tiles for rows %j on %s x %s', (rows, w, h) => {
      expect(packSectorSquares(rows, w, h)).toEqual([])
    })

  // The packer keeps one flat free list and tries only the rectangles that touch a tile for
  // holding its pieces; the plain packing above is the rule as written, with every rectangle
  // tried. They must agree exactly, whatever the amounts, ties and canvas.
  const cases = []
  for (let k = 0; k < 60; k++) {
    const r = seeded(k + 11)
    const n = 1 + Math.floor(r() * (k < 50 ? 120 : 320))
    cases.push([`random ${k}`, Array.from({ length: n }, (_, i) => ({
      code: 'BK' + Math.floor(r() * 40),
      name: '板块' + i,
      main_net: r() < 0.1 ? 0 : r() < 0.1 ? null : Math.round((r() - 0.5) * 10 ** (6 + r() * 4) / 1e6) * 1e6
    })), 200 + Math.floor(r() * 1200), 300 + Math.floor(r() * 460)])
  }
  const sectors = (amounts) => amounts.map((v, i) => ({ code: 'BK' + (1000 + i), name: '板块' + i, main_net: v }))
  cases.push(
    ['equal amounts', sectors(Array(97).fill(5e8)), 1000, 560],
    ['all empty', sectors(Array(40).fill(null)), 733, 300],
    ['one giant and many at the floor', sectors([9e12, ...Array(150).fill(1)]), 1200, 640],
    ['powers of two', sectors(Array.from({ length: 30 }, (_, i) => 2 ** (i % 12) * 1e6)), 1024, 512],
    ['a narrow canvas', sectors(Array.from({ length: 60 }, (_, i) => (i % 7 + 1) * 1e7)), 90, 760],
    ['a tiny canvas', sectors([3, 2, 2, 1, 1, 1]), 1.5, 0.75]
  )
  // Canvases whose sides are not whole pixels: rounding there can push a piece a hair past the
  // rectangle it was cut from, so that a kept rectangle lies inside it, or make a rectangle only
  // graze a tile. Each of these inputs placed a tile elsewhere than the rule before that was mended.
  for (const k of [24, 85, 265, 295, 300, 771]) {
    const r = seeded(k * 31 + 7)
    const n = 1 + Math.floor(r() * (k % 5 === 0 ? 400 : 150))
    const inOrder = r() < 0.5
    const rows = Array.from({ length: n }, (_, i) => ({
      code: inOrder ? 'BK' + (1000 + i) : 'BK' + Math.floor(r() * 40),
      name: '板块' + i,
      main_net: r() < 0.1 ? 0 : r() < 0.05 ? null : Math.round((r() - 0.5) * 10 ** (3 + r() * 7))
    }))
    const W = [1000 / 3, 200 + Math.floor(r() * 1200), 0.1 + r() * 1500][k % 3]
    const H = [700 / 3, 300 + Math.floor(r() * 460), 0.1 + r() * 900][(k >> 1) % 3]
    cases.push([`fractional canvas ${k}`, rows, W, H])
  }

  it.each(cases)('places exactly as the plain packing: %s', (name, rows, W, H) => {
    const tiles = packSectorSquares(rows, W, H)
    expect(tiles).toEqual(referencePack(rows, W, H))
    expect(tiles).toHaveLength(rows.length)
    for (const t of tiles) expect(t.x >= 0 && t.y >= 0 && t.x + t.width <= W + 1e-9 && t.y + t.height <= H + 1e-9).toBe(true)
    for (let i = 0; i < tiles.length; i++) {
      for (let j = i + 1; j < tiles.length; j++) {
        const a = tiles[i]
        const b = tiles[j]
        expect(a.x + a.width <= b.x + 1e-9 || b.x + b.width <= a.x + 1e-9 || a.y + a.height <= b.y + 1e-9 || b.y + b.height <= a.y + 1e-9).toBe(true)
      }
    }
  })
})

// Rows the page keeps frozen are weighed once and packed again at every canvas size; a list that
// can change is weighed anew on every pack, so a row changed in place changes the tiles.
describe('packing the same rows again', () => {
  const freeze = (rows) => Object.freeze(rows.map((row) => Object.freeze({ ...row })))
  const sample = () => {
    const r = seeded(4711)
    return Array.from({ length: 120 }, (_, i) => ({ code: 'BK' + (1000 + (i * 37) % 120), name: '板块' + i, main_net: Math.round((r() - 0.4) * 10 ** (5 + r() * 5)) }))
  }

  it('gives frozen rows the tiles of the plain packing at every size, and in or out of sector order', () => {
    for (const rows of [sample(), [...sample()].sort((a, b) => a.code.localeCompare(b.code, 'en', { numeric: true }))]) {
      const frozen = freeze(rows)
      for (const [W, H] of [[1000, 560], [960, 560], [1000, 560], [733.3, 301], [90, 760]]) {
        expect(layout(packSectorSquares(frozen, W, H))).toEqual(layout(referencePack(rows, W, H)))
      }
    }
  })

  it('weighs a list that can change again on every pack', () => {
    const rows = sample()
    const before = layout(packSectorSquares(rows, 1000, 560))
    rows[0] = { ...rows[0], main_net: 9e12 }
    rows[5].code = 'BK0001'
    const after = layout(packSectorSquares(rows, 1000, 560))
    expect(after).not.toEqual(before)
    expect(after).toEqual(layout(referencePack(rows, 1000, 560)))
    // a frozen list of rows that are not frozen themselves is weighed anew too
    const list = Object.freeze(sample())
    packSectorSquares(list, 1000, 560)
    list[3].main_net = -8e12
    expect(layout(packSectorSquares(list, 1000, 560))).toEqual(layout(referencePack(list, 1000, 560)))
  })
})

describe('tile box and colour', () => {
  const tileStyle = (tile, largest) => ({ ...tileBox(tile), background: tileColour(tile.row, largest) })
  const six = [9e8, -4e8, 1e8, 0, undefined, 2.5e7].map((v, i) => ({ code: String(i + 1), name: 'x', main_net: v }))
  const largest = largestMagnitude(six)
  const styles = Object.fromEntries(packSectorSquares(six, 1000, 560).map((t) => [t.row.code, tileStyle(t, largest)]))

  it('colours inflows red and outflows green by size, empty amounts grey', () => {
    expect(styles['1'].background).toBe('rgba(205, 65, 79, 0.98)')
    expect(styles['2'].background).toBe(`rgba(18, 139, 116, ${0.68 + 0.3 * Math.sqrt(4 / 9)})`)
    expect(styles['4'].background).toBe('#718096')
    expect(styles['5'].background).toBe('#718096')
  })

  it('insets each tile by at most 1.5 px and keeps a visible box for tiny tiles', () => {
    expect(styles['1']).toMatchObject({ left: '1.5px', top: '1.5px' })
    expect(parseFloat(styles['1'].width)).toBeCloseTo(559.966 - 3, 2)
    const tiny = tileStyle({ row: { main_net: 1 }, x: 10, y: 20, width: 1, height: 1 }, 1)
    expect(tiny).toMatchObject({ left: '10.08px', top: '20.08px', width: '0.84px', background: 'rgba(205, 65, 79, 0.98)' })
    expect(tileStyle({ row: { main_net: 5 }, x: 0, y: 0, width: 0.05, height: 0.05 }, 5).width).toBe('0.1px')
  })
})
