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

// The packer of one layout. The free list of an attempt lives in four typed arrays in list
// order, so no object is made per rectangle or per tile, and each tile costs one pass over it:
// the pass keeps, in order, the rectangles the tile misses, cuts the ones it hits into pieces,
// notes the kept ones that touch the tile, and finds the next tile's best fit among the kept
// ones; the pieces that join the list are then tried for that best fit too.
// A new piece lies inside the hit rectangle it was cut from and beside the tile, so a rectangle
// that holds it is either a piece of this tile or a kept rectangle whose edge meets the tile's
// edge: only those that touch the tile (within a rounding margin) are tried. No rectangle of the
// list lies inside another, so only this tile's own pieces can lie inside a new piece. Pieces
// narrower or lower than the smallest tile can never take one and are not kept.
function createPacker () {
  let cap = 64
  let X = new Float64Array(cap)
  let Y = new Float64Array(cap)
  let W = new Float64Array(cap)
  let H = new Float64Array(cap)
  const pieces = []
  const touching = []
  function grow () {
    cap *= 2
    const larger = (a) => { const b = new Float64Array(cap); b.set(a); return b }
    X = larger(X)
    Y = larger(Y)
    W = larger(W)
    H = larger(H)
  }

  // One attempt at a scale: the tiles' corners into tileX / tileY, or false when one does not fit.
  return function attempt (items, width, height, scale, tileX, tileY) {
    const count = items.length
    const smallest = items[count - 1].side * scale
    const margin = (width + height) * 1e-9 // wider than any rounding of the canvas's coordinates
    X[0] = 0
    Y[0] = 0
    W[0] = width
    H[0] = height
    let n = 1
    let s = items[0].side * scale
    let best = width >= s && height >= s ? 0 : -1
    for (let i = 0; i < count; i++) {
      if (best < 0) return false
      const x = X[best]
      const y = Y[best]
      tileX[i] = x
      tileY[i] = y
      const next = i + 1 < count ? items[i + 1].side * scale : Infinity
      // the smallest short-side leftover, then the smallest long-side leftover, then the first
      best = -1
      let bestShort = 0
      let bestLong = 0
      pieces.length = 0
      touching.length = 0
      let kept = 0
      for (let r = 0; r < n; r++) {
        const rx = X[r]
        const ry = Y[r]
        const rw = W[r]
        const rh = H[r]
        if (x >= rx + rw || x + s <= rx || y >= ry + rh || y + s <= ry) {
          if (kept !== r) { X[kept] = rx; Y[kept] = ry; W[kept] = rw; H[kept] = rh }
          if (rx <= x + s + margin && rx + rw >= x - margin && ry <= y + s + margin && ry + rh >= y - margin) touching.push(kept)
          if (rw >= next && rh >= next) {
            const short = Math.min(rw, rh) - next
            const long = Math.max(rw, rh) - next
            if (best < 0 || short < bestShort || (short === bestShort && long < bestLong)) { best = kept; bestShort = short; bestLong = long }
          }
          kept++
          continue
        }
        if (x > rx) pieces.push(rx, ry, x - rx, rh)
        if (x + s < rx + rw) pieces.push(x + s, ry, rx + rw - (x + s), rh)
        if (y > ry) pieces.push(rx, ry, rw, y - ry)
        if (y + s < ry + rh) pieces.push(rx, y + s, rw, ry + rh - (y + s))
      }
      n = kept
      next: for (let p = 0; p < pieces.length; p += 4) {
        const px = pieces[p]
        const py = pieces[p + 1]
        const pw = pieces[p + 2]
        const ph = pieces[p + 3]
        if (Math.min(pw, ph) < smallest) continue
        for (const r of touching) if (px >= X[r] && py >= Y[r] && px + pw <= X[r] + W[r] && py + ph <= Y[r] + H[r]) continue next
        for (let r = kept; r < n; r++) if (px >= X[r] && py >= Y[r] && px + pw <= X[r] + W[r] && py + ph <= Y[r] + H[r]) continue next
        let m = kept
        for (let r = kept; r < n; r++) {
          if (X[r] >= px && Y[r] >= py && X[r] + W[r] <= px + pw && Y[r] + H[r] <= py + ph) continue
          if (m !== r) { X[m] = X[r]; Y[m] = Y[r]; W[m] = W[r]; H[m] = H[r] }
          m++
        }
        n = m
        if (n === cap) grow()
        X[n] = px
        Y[n] = py
        W[n] = pw
        H[n] = ph
        n++
      }
      for (let r = kept; r < n; r++) {
        const rw = W[r]
        const rh = H[r]
        if (rw >= next && rh >= next) {
          const short = Math.min(rw, rh) - next
          const long = Math.max(rw, rh) - next
          if (best < 0 || short < bestShort || (short === bestShort && long < bestLong)) { best = r; bestShort = short; bestLong = long }
        }
      }
      s = next
    }
    return true
  }
}

export function packSectorSquares (rows, width, height) {
  const list = Array.isArray(rows) ? rows : []
  if (!list.length || !Number.isFinite(width) || !Number.isFinite(height) || width <= 0 || height <= 0) return []
  const items = sidesOf(list, width, height)
  const attempt = createPacker()
  let tileX = new Float64Array(items.length)
  let tileY = new Float64Array(items.length)
  let foundX = new Float64Array(items.length)
  let foundY = new Float64Array(items.length)
  const s0 = items[0].side
  let lo = 0
  let hi = Math.min(1, width / s0, height / s0)
  let foundScale = null
  for (let step = 0; step < SCALE_STEPS; step++) {
    const mid = (lo + hi) / 2
    if (attempt(items, width, height, mid, tileX, tileY)) {
      lo = mid
      foundScale = mid
      const [x, y] = [foundX, foundY] // the layout found so far; its arrays take the next attempt
      foundX = tileX
      foundY = tileY
      tileX = x
      tileY = y
    } else hi = mid
  }
  if (foundScale === null) return []
  return items.map((item, i) => {
    const s = item.side * foundScale
    return { row: item.row, x: foundX[i], y: foundY[i], width: s, height: s }
  })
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
