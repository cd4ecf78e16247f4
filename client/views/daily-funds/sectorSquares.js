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

// Free-list order by size: short side, then long side, then age. Kept rectangles keep their
// place in the list and new pieces go to its end, so age is the list order.
const bySize = (a, b) => (a.short - b.short) || (a.long - b.long) || (a.seq - b.seq)

function freeRect (x, y, w, h) {
  return { x, y, w, h, short: Math.min(w, h), long: Math.max(w, h), seq: 0, mark: 0, gone: false, level: 0, key: 0, slot: 0, at: 0 }
}

// The free rectangles of one attempt. A list sorted by size answers the best fit; a grid per size
// level answers which rectangles lie near a tile: a rectangle sits in the level whose cells are
// just large enough for it, in the cell of its top-left corner, so a tile meets only a few cells
// of each level. Pieces narrower or lower than the smallest tile can never take one and are not
// kept: the tiles placed are the same, and the list stays short.
function createFreeList (width, height, smallest) {
  const base = Math.max(smallest, 1e-6)
  const levels = []
  for (let size = base; ; size *= 2) {
    levels.push({ size, cells: new Map(), all: [] })
    if (size >= width && size >= height) break
  }
  const sorted = []
  let seq = 0
  let stamp = 0

  function position (r) {
    let lo = 0
    let hi = sorted.length
    while (lo < hi) {
      const mid = (lo + hi) >> 1
      if (bySize(sorted[mid], r) < 0) lo = mid + 1
      else hi = mid
    }
    return lo
  }
  function levelOf (r) {
    let i = 0
    while (i < levels.length - 1 && levels[i].size < r.long) i++
    return i
  }
  function add (r) {
    r.seq = seq++
    sorted.splice(position(r), 0, r)
    r.level = levelOf(r)
    const level = levels[r.level]
    r.key = Math.floor(r.y / level.size) * 1048576 + Math.floor(r.x / level.size)
    let cell = level.cells.get(r.key)
    if (!cell) { cell = []; level.cells.set(r.key, cell) }
    r.slot = cell.length
    cell.push(r)
    r.at = level.all.length
    level.all.push(r)
  }
  function takeOut (list, r, index) {
    const last = list.pop()
    if (last !== r) { list[r[index]] = last; last[index] = r[index] }
  }
  function remove (r) {
    sorted.splice(position(r), 1)
    r.gone = true
    const level = levels[r.level]
    const cell = level.cells.get(r.key)
    takeOut(cell, r, 'slot')
    if (!cell.length) level.cells.delete(r.key)
    takeOut(level.all, r, 'at')
  }
  // Calls visit with every rectangle of levels from `first` on that may reach into the box.
  function near (x0, y0, x1, y1, first, visit) {
    for (let i = first; i < levels.length; i++) {
      const level = levels[i]
      if (!level.all.length) continue
      const g = level.size
      const c0 = Math.max(0, Math.floor((x0 - g) / g))
      const c1 = Math.floor(x1 / g)
      const l0 = Math.max(0, Math.floor((y0 - g) / g))
      const l1 = Math.floor(y1 / g)
      if ((c1 - c0 + 1) * (l1 - l0 + 1) >= level.all.length) {
        for (const r of level.all) if (visit(r)) return true
        continue
      }
      for (let l = l0; l <= l1; l++) {
        for (let c = c0; c <= c1; c++) {
          const cell = level.cells.get(l * 1048576 + c)
          if (cell) for (const r of cell) if (visit(r)) return true
        }
      }
    }
    return false
  }
  // The smallest short-side leftover, then the smallest long-side leftover, then the first.
  function bestFit (s) {
    let lo = 0
    let hi = sorted.length
    while (lo < hi) {
      const mid = (lo + hi) >> 1
      if (sorted[mid].short < s) lo = mid + 1
      else hi = mid
    }
    if (lo >= sorted.length) return null
    let best = sorted[lo]
    const short = best.short - s
    for (let i = lo + 1; i < sorted.length && sorted[i].short - s === short; i++) {
      if (sorted[i].long - s < best.long - s) best = sorted[i]
    }
    return best
  }
  // Takes the tile's square out of the free rectangles it overlaps.
  function split (x, y, s) {
    const hit = []
    const mark = ++stamp
    near(x, y, x + s, y + s, 0, (r) => {
      if (r.mark !== mark && !(x >= r.x + r.w || x + s <= r.x || y >= r.y + r.h || y + s <= r.y)) {
        r.mark = mark
        hit.push(r)
      }
      return false
    })
    if (hit.length > 1) hit.sort((a, b) => a.seq - b.seq)
    const pieces = []
    for (const r of hit) {
      remove(r)
      if (x > r.x) pieces.push(freeRect(r.x, r.y, x - r.x, r.h))
      if (x + s < r.x + r.w) pieces.push(freeRect(x + s, r.y, r.x + r.w - (x + s), r.h))
      if (y > r.y) pieces.push(freeRect(r.x, r.y, r.w, y - r.y))
      if (y + s < r.y + r.h) pieces.push(freeRect(r.x, y + s, r.w, r.y + r.h - (y + s)))
    }
    // No rectangle of the list lies inside another, so only this tile's own pieces can lie
    // inside a new piece; a rectangle that holds a piece is at least as large and covers the
    // piece's top-left corner.
    const added = []
    for (const piece of pieces) {
      if (piece.short < smallest) continue
      if (near(piece.x, piece.y, piece.x, piece.y, levelOf(piece), (r) => inside(piece, r))) continue
      for (const earlier of added) if (!earlier.gone && inside(earlier, piece)) remove(earlier)
      add(piece)
      added.push(piece)
    }
  }
  add(freeRect(0, 0, width, height))
  return { bestFit, split }
}

// One attempt at a scale: the tiles, or null when one does not fit.
function place (items, width, height, scale) {
  const free = createFreeList(width, height, items[items.length - 1].side * scale)
  const tiles = []
  for (const item of items) {
    const s = item.side * scale
    const best = free.bestFit(s)
    if (!best) return null
    tiles.push({ row: item.row, x: best.x, y: best.y, width: s, height: s })
    free.split(best.x, best.y, s)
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
