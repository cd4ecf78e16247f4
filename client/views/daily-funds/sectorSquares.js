// The square-tile layout of the sector heatmap: every sector a square whose area stands for its
// absolute main-force net amount, packed into the canvas by a free-rectangle search at the
// largest scale that fits. Pure: equal rows in equal order on an equal canvas give equal tiles.
import { compareSectorOrder, finiteOrNull } from './sectorModel.js'

const SCALE_STEPS = 14

export function mainNetMagnitude (value) {
  const n = finiteOrNull(value)
  return n === null ? null : Math.abs(n)
}

// Sides at scale 1, largest first; equal sides in sector order, then input order.
function sidesOf (rows, width, height) {
  const magnitudes = rows.map((row) => mainNetMagnitude(row && row.main_net) || 0)
  const largest = Math.max(...magnitudes)
  const shares = magnitudes.map((m) => (largest > 0 ? m / largest : 0))
  const floor = largest > 0 ? Math.max(0.0005, 0.03 * (shares.reduce((s, c) => s + c, 0) / shares.length)) : 1
  const weights = shares.map((c) => Math.max(c, floor))
  let total = 0
  for (const w of weights) total += w
  const items = rows.map((row, index) => ({ row, index, side: Math.sqrt(weights[index] / total * width * height) }))
  items.sort((a, b) => (b.side - a.side) || compareSectorOrder(a.row, b.row) || (a.index - b.index))
  return items
}

const inside = (a, b) => a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h

// Adds a piece to the new free list unless a rectangle there already holds it; rectangles the
// piece holds are dropped.
function addPiece (list, piece) {
  for (const r of list) if (inside(piece, r)) return list
  const kept = list.filter((r) => !inside(r, piece))
  kept.push(piece)
  return kept
}

// Pieces narrower or lower than the smallest tile can never take one, so they are not kept:
// the tiles placed are the same, and the free list stays short.
function splitFree (free, x, y, s, smallest) {
  const kept = []
  const pieces = []
  for (const r of free) {
    if (x >= r.x + r.w || x + s <= r.x || y >= r.y + r.h || y + s <= r.y) { kept.push(r); continue }
    if (x > r.x) pieces.push({ x: r.x, y: r.y, w: x - r.x, h: r.h })
    if (x + s < r.x + r.w) pieces.push({ x: x + s, y: r.y, w: r.x + r.w - (x + s), h: r.h })
    if (y > r.y) pieces.push({ x: r.x, y: r.y, w: r.w, h: y - r.y })
    if (y + s < r.y + r.h) pieces.push({ x: r.x, y: y + s, w: r.w, h: r.y + r.h - (y + s) })
  }
  let list = kept
  for (const piece of pieces) if (piece.w >= smallest && piece.h >= smallest) list = addPiece(list, piece)
  return list
}

// One attempt at a scale: the tiles, or null when one does not fit.
function place (items, width, height, scale) {
  let free = [{ x: 0, y: 0, w: width, h: height }]
  const tiles = []
  const smallest = items[items.length - 1].side * scale
  for (const item of items) {
    const s = item.side * scale
    let best = null
    let bestShort = Infinity
    let bestLong = Infinity
    for (const r of free) {
      if (r.w < s || r.h < s) continue
      const short = Math.min(r.w, r.h) - s
      const long = Math.max(r.w, r.h) - s
      if (short < bestShort || (short === bestShort && long < bestLong)) {
        best = r
        bestShort = short
        bestLong = long
      }
    }
    if (!best) return null
    tiles.push({ row: item.row, x: best.x, y: best.y, width: s, height: s })
    free = splitFree(free, best.x, best.y, s, smallest)
  }
  return tiles
}

export function packSectorSquares (rows, width, height) {
  const list = Array.isArray(rows) ? rows : []
  if (!list.length || !Number.isFinite(width) || !Number.isFinite(height) || width <= 0 || height <= 0) return []
  const items = sidesOf(list, width, height)
  const s0 = items[0].side
  let lo = 0
  let hi = Math.min(1, width / s0, height / s0)
  let found = []
  for (let step = 0; step < SCALE_STEPS; step++) {
    const mid = (lo + hi) / 2
    const tiles = place(items, width, height, mid)
    if (tiles) { lo = mid; found = tiles } else hi = mid
  }
  return found
}

const GREY = '#718096'

// The largest magnitude of the rows' main_net, at least 1.
export function largestMagnitude (rows) {
  let m = 1
  for (const row of Array.isArray(rows) ? rows : []) m = Math.max(m, mainNetMagnitude(row && row.main_net) || 0)
  return m
}

// Colour and inset box of a tile; `largest` is largestMagnitude of the drawn rows.
export function tileStyle (tile, largest) {
  const m = mainNetMagnitude(tile.row && tile.row.main_net)
  const alpha = 0.68 + 0.3 * Math.sqrt((m || 0) / Math.max(1, largest || 1))
  const net = finiteOrNull(tile.row && tile.row.main_net)
  let background = GREY
  if (m !== null && net > 0) background = `rgba(205, 65, 79, ${alpha})`
  else if (m !== null && net < 0) background = `rgba(18, 139, 116, ${alpha})`
  const inset = Math.min(1.5, 0.08 * tile.width, 0.08 * tile.height)
  return {
    left: tile.x + inset + 'px',
    top: tile.y + inset + 'px',
    width: Math.max(0.1, tile.width - 2 * inset) + 'px',
    height: Math.max(0.1, tile.height - 2 * inset) + 'px',
    background
  }
}
