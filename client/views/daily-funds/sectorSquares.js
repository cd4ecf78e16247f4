// The square-tile layout of the sector heatmap: every sector a square whose area stands for its
// absolute main-force net amount, packed into the canvas by a free-rectangle search at the
// largest scale that fits. Pure: equal rows in equal order on an equal canvas give equal tiles.
import { compareSectorOrder, finiteOrNull } from './sectorModel.js'

const SCALE_STEPS = 14

export function mainNetMagnitude (value) {
  const n = finiteOrNull(value)
  return n === null ? null : Math.abs(n)
}

// What the sides take from the rows alone, whatever the canvas: each row's weight over the sum
// of the weights, and whether the rows already come in sector order (which a collator decides,
// a cost of its own on every re-pack).
function weighRows (rows) {
  const magnitudes = rows.map((row) => mainNetMagnitude(row && row.main_net) || 0)
  const largest = Math.max(...magnitudes)
  const shares = magnitudes.map((m) => (largest > 0 ? m / largest : 0))
  const floor = largest > 0 ? Math.max(0.0005, 0.03 * (shares.reduce((s, c) => s + c, 0) / shares.length)) : 1
  const weights = shares.map((c) => Math.max(c, floor))
  let total = 0
  for (const w of weights) total += w
  const parts = weights.map((w) => w / total)
  let inOrder = true
  for (let i = 1; i < rows.length && inOrder; i++) inOrder = compareSectorOrder(rows[i - 1], rows[i]) <= 0
  return { parts, inOrder }
}

// Rows that cannot change (a frozen list of frozen rows, as the page keeps them) are weighed once:
// a new canvas size packs the same rows again.
const weighed = new WeakMap()
function weightsOf (rows) {
  if (!Object.isFrozen(rows) || !rows.every((row) => row === null || typeof row !== 'object' || Object.isFrozen(row))) return weighRows(rows)
  let found = weighed.get(rows)
  if (!found) weighed.set(rows, (found = weighRows(rows)))
  return found
}

// Sides at scale 1, largest first; equal sides in sector order, then input order.
function sidesOf (rows, width, height) {
  const { parts, inOrder } = weightsOf(rows)
  const items = rows.map((row, index) => ({ row, index, side: Math.sqrt(parts[index] * width * height) }))
  // rows that already come in sector order (as the page gives them) are ordered by index on a tie
  if (inOrder) items.sort((a, b) => (b.side - a.side) || (a.index - b.index))
  else items.sort((a, b) => (b.side - a.side) || compareSectorOrder(a.row, b.row) || (a.index - b.index))
  return items
}

// The packer of layouts, one attempt at a time. Its arrays are reused by every attempt and call
// and grow by doubling; nothing is made per rectangle or per tile.
//
// Free rectangles are numbered in the order they join the free list: a kept rectangle keeps its
// place and a piece goes to the end, so that number is the list order a full tie falls back to.
// A rectangle that leaves the list is marked so, and leaves the indexes below when next met.
//
// Two indexes hold a tile's work to its neighbourhood:
// - by size: buckets by short side, sixteen to each doubling. The best fit is sought from the
//   tile's own bucket upwards; a bucket whose least possible leftover already exceeds the best
//   found cannot hold a better one, nor can any above it. (Two different sides can round to one
//   leftover once the tile's side is taken off, so the search does not stop at the first bucket
//   that holds a fit.)
// - by place: grids whose cells grow eightfold in width or in height, the smallest about one
//   average tile. A rectangle is filed in the cells it meets on the grid of the narrowest cells
//   at least as wide and the lowest at least as tall as itself (so in at most four), and a tile
//   reads on each grid only the cells under it: a long strip is looked at only by tiles beside it.
// A rectangle that holds a new piece touches the tile (the piece lies beside it) or is a piece of
// this tile. No rectangle of the list lies inside another, so a kept rectangle can lie inside a
// new piece only where rounding has pushed the piece out past the rectangle it was cut from.
// Pieces narrower or lower than the smallest tile can never take one and are not kept.
const BUCKET_BITS = 4
const MAX_BUCKETS = 4096
const float = new Float64Array(1)
const floatBits = new Uint32Array(float.buffer)
const HIGH = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1 ? 1 : 0 // the word with the exponent

function createPacker () {
  let cap = 0
  let X, Y, W, H, SHORT, LONG, alive, gridOf, bucketNext, around
  let count = 0

  // buckets by short side, from the smallest tile's side up to the canvas's longer side
  const bucketHead = new Int32Array(MAX_BUCKETS)
  const bucketLow = new Float64Array(MAX_BUCKETS)
  const bucketMask = new Int32Array(MAX_BUCKETS >> 5)
  let bucketBase = 0
  let buckets = 1
  let maskWords = 1
  let pieces = new Float64Array(64)
  let hits = new Int32Array(64)
  let touching = new Int32Array(64)
  // the pieces a tile has added so far, in four lists by the side of the tile they lie on
  let addedRoom = 16
  let added = new Int32Array(4 * addedRoom)
  const addedN = new Int32Array(4)

  // grids by cell width (level lx) and cell height (level ly); grid lx * levelsY + ly
  const sizeX = new Float64Array(32)
  const sizeY = new Float64Array(32)
  const countX = new Int32Array(32)
  const countY = new Int32Array(32)
  let levelsX = 0
  let levelsY = 0
  const gridStart = new Int32Array(32 * 32)
  const gridAlive = new Int32Array(32 * 32)
  const filled = new Int32Array(32) // per cell width, a bit for each cell height whose grid holds any
  const fromX = new Int32Array(32)
  const toX = new Int32Array(32)
  const fromY = new Int32Array(32)
  const toY = new Int32Array(32)
  let cellHead = new Int32Array(256)
  let entryRect = new Int32Array(1024)
  let entryLink = new Int32Array(1024)
  let entries = 0
  let spare = -1
  let seen
  let stamp = 0

  function grow () {
    const size = Math.max(256, cap * 2)
    const more = (A, Kind) => { const b = new Kind(size); if (A) b.set(A); return b }
    X = more(X, Float64Array)
    Y = more(Y, Float64Array)
    W = more(W, Float64Array)
    H = more(H, Float64Array)
    SHORT = more(SHORT, Float64Array)
    LONG = more(LONG, Float64Array)
    alive = more(alive, Uint8Array)
    gridOf = more(gridOf, Int32Array)
    seen = more(seen, Int32Array)
    bucketNext = more(bucketNext, Int32Array)
    around = more(around, Int32Array)
    touching = more(touching, Int32Array)
    cap = size
  }
  grow()

  // The smallest short-side leftover, then the smallest long-side leftover, then the first.
  // Buckets are read upwards from the tile's own; a bucket whose least possible leftover is
  // already larger than the best found cannot hold a better one, nor can any above it.
  // Every comparison is made on every pass, also where the outcome is already decided: the
  // engine compiles a comparison it has never seen made into a bail-out, and a tie, which comes
  // seldom, would otherwise throw the compiled packer away the first time it came.
  function bestFit (s) {
    let best = -1
    let bestShort = 0
    let bestLong = 0
    let k = bucketOf(s)
    for (;;) {
      k = nextBucket(k)
      if (k < 0) break
      const beyond = bucketLow[k] - s > bestShort
      if (best >= 0 && beyond) break
      let prev = -1
      let r = bucketHead[k]
      while (r >= 0) {
        const following = bucketNext[r]
        if (!alive[r]) {
          if (prev < 0) bucketHead[k] = following
          else bucketNext[prev] = following
        } else {
          if (SHORT[r] >= s) {
            const short = SHORT[r] - s
            const long = LONG[r] - s
            const shorter = short < bestShort
            const tied = short === bestShort
            const shorterLong = long < bestLong
            const tiedLong = long === bestLong
            const earlier = r < best
            if (best < 0 || shorter || (tied && (shorterLong || (tiedLong && earlier)))) {
              best = r
              bestShort = short
              bestLong = long
            }
          }
          prev = r
        }
        r = following
      }
      if (bucketHead[k] < 0) bucketMask[k >> 5] &= ~(1 << (k & 31))
      k++
    }
    return best
  }
  // the first bucket from k on that may hold any, or -1
  function nextBucket (k) {
    if (k >= buckets) return -1
    let w = k >> 5
    let m = bucketMask[w] & (-1 << (k & 31))
    while (m === 0) {
      if (++w >= maskWords) return -1
      m = bucketMask[w]
    }
    return (w << 5) | (31 - Math.clz32(m & -m))
  }
  function bucketOf (v) {
    float[0] = v
    const k = (floatBits[HIGH] >>> (20 - BUCKET_BITS)) - bucketBase
    return k < 0 ? 0 : k >= buckets ? buckets - 1 : k
  }
  function layBuckets (smallest, largest) {
    float[0] = smallest
    bucketBase = floatBits[HIGH] >>> (20 - BUCKET_BITS)
    float[0] = largest
    buckets = Math.max(1, Math.min(MAX_BUCKETS, (floatBits[HIGH] >>> (20 - BUCKET_BITS)) - bucketBase + 1))
    maskWords = (buckets + 31) >> 5
    bucketMask.fill(0, 0, maskWords)
    bucketHead.fill(-1, 0, buckets)
    // the least value each bucket can hold; the first also takes anything below it
    bucketLow[0] = 0
    for (let k = 1; k < buckets; k++) {
      floatBits[1 - HIGH] = 0
      floatBits[HIGH] = (k + bucketBase) << (20 - BUCKET_BITS)
      bucketLow[k] = float[0]
    }
  }

  function levels (length, first, size, count) {
    let n = 0
    let cell = first
    for (;;) {
      size[n] = cell
      count[n] = Math.max(1, Math.ceil(length / cell))
      n++
      if (cell >= length || n === size.length) return n
      cell *= 8
    }
  }
  function layGrids (width, height, total) {
    const first = Math.sqrt(width * height / total)
    levelsX = levels(width, first, sizeX, countX)
    levelsY = levels(height, first, sizeY, countY)
    let cells = 0
    for (let lx = 0; lx < levelsX; lx++) {
      for (let ly = 0; ly < levelsY; ly++) {
        const g = lx * levelsY + ly
        gridStart[g] = cells
        gridAlive[g] = 0
        filled[lx] = 0
        cells += countX[lx] * countY[ly]
      }
    }
    if (cellHead.length < cells) cellHead = new Int32Array(cells)
    cellHead.fill(-1, 0, cells)
  }

  function add (x, y, w, h) {
    if (count === cap) grow()
    const r = count++
    X[r] = x
    Y[r] = y
    W[r] = w
    H[r] = h
    const short = Math.min(w, h)
    const long = Math.max(w, h)
    SHORT[r] = short
    LONG[r] = long
    alive[r] = 1
    let lx = 0
    while (lx < levelsX - 1 && w > sizeX[lx]) lx++
    let ly = 0
    while (ly < levelsY - 1 && h > sizeY[ly]) ly++
    const g = lx * levelsY + ly
    const cols = countX[lx]
    const cx0 = Math.min(cols - 1, Math.floor(x / sizeX[lx]))
    const cx1 = Math.min(cols - 1, Math.floor((x + w) / sizeX[lx]))
    const cy0 = Math.min(countY[ly] - 1, Math.floor(y / sizeY[ly]))
    const cy1 = Math.min(countY[ly] - 1, Math.floor((y + h) / sizeY[ly]))
    gridOf[r] = g
    if (gridAlive[g]++ === 0) filled[lx] |= 1 << ly
    seen[r] = 0
    for (let cy = cy0; cy <= cy1; cy++) {
      for (let cx = cx0; cx <= cx1; cx++) {
        let e = spare
        if (e >= 0) spare = entryLink[e]
        else {
          if (entries === entryRect.length) {
            const a = new Int32Array(entries * 2); a.set(entryRect); entryRect = a
            const b = new Int32Array(entries * 2); b.set(entryLink); entryLink = b
          }
          e = entries++
        }
        const c = gridStart[g] + cy * cols + cx
        entryRect[e] = r
        entryLink[e] = cellHead[c]
        cellHead[c] = e
      }
    }
    const k = bucketOf(short)
    bucketNext[r] = bucketHead[k]
    bucketHead[k] = r
    bucketMask[k >> 5] |= 1 << (k & 31)
    return r
  }
  function drop (r) {
    alive[r] = 0
    const g = gridOf[r]
    if (--gridAlive[g] === 0) filled[(g / levelsY) | 0] &= ~(1 << (g % levelsY))
  }

  // the rectangles in the list that meet the box x0..x1, y0..y1 (edges included), into `around`
  function within (x0, y0, x1, y1) {
    stamp++
    for (let lx = 0; lx < levelsX; lx++) {
      const size = sizeX[lx]
      fromX[lx] = Math.max(0, Math.floor(x0 / size))
      toX[lx] = Math.min(countX[lx] - 1, Math.floor(x1 / size))
    }
    for (let ly = 0; ly < levelsY; ly++) {
      const size = sizeY[ly]
      fromY[ly] = Math.max(0, Math.floor(y0 / size))
      toY[ly] = Math.min(countY[ly] - 1, Math.floor(y1 / size))
    }
    let n = 0
    for (let lx = 0; lx < levelsX; lx++) {
      const cols = countX[lx]
      for (let bits = filled[lx]; bits !== 0; bits &= bits - 1) {
        const ly = 31 - Math.clz32(bits & -bits)
        const g = lx * levelsY + ly
        for (let cy = fromY[ly]; cy <= toY[ly]; cy++) {
          for (let cx = fromX[lx]; cx <= toX[lx]; cx++) {
            const c = gridStart[g] + cy * cols + cx
            let prev = -1
            let e = cellHead[c]
            while (e >= 0) {
              const following = entryLink[e]
              const r = entryRect[e]
              if (!alive[r]) {
                if (prev < 0) cellHead[c] = following
                else entryLink[prev] = following
                entryLink[e] = spare
                spare = e
              } else {
                if (seen[r] !== stamp && X[r] <= x1 && X[r] + W[r] >= x0 && Y[r] <= y1 && Y[r] + H[r] >= y0) { seen[r] = stamp; around[n++] = r }
                prev = e
              }
              e = following
            }
          }
        }
      }
    }
    return n
  }

  // The rectangles of the list that lie inside a piece leave it. Only a piece that rounding has
  // pushed out past the rectangle it was cut from can hold any; that comes seldom, and is kept out
  // of the attempt's own code, which the engine would otherwise compile anew each time a part of
  // it ran for the first time.
  function dropInside (px, py, pw, ph) {
    const found = within(px, py, px + pw, py + ph)
    for (let k = 0; k < found; k++) {
      const r = around[k]
      if (X[r] >= px && Y[r] >= py && X[r] + W[r] <= px + pw && Y[r] + H[r] <= py + ph) drop(r)
    }
  }

  // One attempt at a scale: the tiles' corners into tileX / tileY, or false when one does not fit.
  return function attempt (sides, width, height, scale, tileX, tileY) {
    const total = sides.length
    const smallest = sides[total - 1] * scale
    const margin = (width + height) * 1e-9 // wider than any rounding of the canvas's coordinates
    count = 0
    layBuckets(smallest, Math.max(width, height))
    entries = 0
    spare = -1
    stamp = 0
    layGrids(width, height, total)
    add(0, 0, width, height)
    for (let i = 0; i < total; i++) {
      const s = sides[i] * scale
      const best = bestFit(s)
      if (best < 0) return false
      const x = X[best]
      const y = Y[best]
      tileX[i] = x
      tileY[i] = y

      // the rectangles the tile hits, in list order, and those it only touches (every other
      // rectangle met by the tile's box, widened by the margin)
      const near = within(x - margin, y - margin, x + s + margin, y + s + margin)
      if (hits.length < near) hits = new Int32Array(2 * near)
      let hitN = 0
      let touchN = 0
      for (let k = 0; k < near; k++) {
        const r = around[k]
        const rx = X[r]
        const ry = Y[r]
        const rw = W[r]
        const rh = H[r]
        if (!(x >= rx + rw || x + s <= rx || y >= ry + rh || y + s <= ry)) {
          let b = hitN++
          while (b > 0 && hits[b - 1] > r) { hits[b] = hits[b - 1]; b-- }
          hits[b] = r
        } else touching[touchN++] = r
      }

      // cut them into pieces, in order, each marked with its side of the tile and with whether
      // rounding has pushed it out past an edge of its hit rectangle
      if (pieces.length < 24 * hitN) pieces = new Float64Array(48 * hitN)
      let pn = 0
      let thin = false
      for (let k = 0; k < hitN; k++) {
        const r = hits[k]
        drop(r)
        const rx = X[r]
        const ry = Y[r]
        const rw = W[r]
        const rh = H[r]
        if (Math.min(rx + rw, x + s) - Math.max(rx, x) < margin || Math.min(ry + rh, y + s) - Math.max(ry, y) < margin) thin = true
        const first = pn
        if (x > rx) { pieces[pn++] = rx; pieces[pn++] = ry; pieces[pn++] = x - rx; pieces[pn++] = rh; pieces[pn++] = 0; pn++ }
        if (x + s < rx + rw) { pieces[pn++] = x + s; pieces[pn++] = ry; pieces[pn++] = rx + rw - (x + s); pieces[pn++] = rh; pieces[pn++] = 1; pn++ }
        if (y > ry) { pieces[pn++] = rx; pieces[pn++] = ry; pieces[pn++] = rw; pieces[pn++] = y - ry; pieces[pn++] = 2; pn++ }
        if (y + s < ry + rh) { pieces[pn++] = rx; pieces[pn++] = y + s; pieces[pn++] = rw; pieces[pn++] = ry + rh - (y + s); pieces[pn++] = 3; pn++ }
        for (let p = first; p < pn; p += 6) {
          const px = pieces[p]
          const py = pieces[p + 1]
          pieces[p + 5] = px >= rx && py >= ry && px + pieces[p + 2] <= rx + rw && py + pieces[p + 3] <= ry + rh ? 0 : 1
        }
      }

      // The pieces join the list unless a rectangle holds them, and those they hold leave it.
      // A kept rectangle never lies inside its hit rectangle, so it can lie inside a piece only
      // where rounding pushed the piece out; then the list near the piece is searched.
      // A piece reaches from one edge of the tile across the whole of its hit rectangle, and is
      // at least as wide and tall as the smallest tile, so a piece on one side of the tile cannot
      // hold one on another side, unless a hit rectangle only grazed the tile (within the
      // rounding margin): then every pair is tried. So the pieces are kept in one list per side,
      // and a piece is held against its own side's list only (against all four after a graze):
      // a tile that cuts many rectangles does not try each of its pieces against every other.
      if (addedRoom < pn / 6) { addedRoom = pn / 6; added = new Int32Array(4 * addedRoom) }
      addedN.fill(0)
      next: for (let p = 0; p < pn; p += 6) {
        const px = pieces[p]
        const py = pieces[p + 1]
        const pw = pieces[p + 2]
        const ph = pieces[p + 3]
        const side = pieces[p + 4]
        if (pw < smallest || ph < smallest) continue
        for (let k = 0; k < touchN; k++) {
          const r = touching[k]
          if (alive[r] && px >= X[r] && py >= Y[r] && px + pw <= X[r] + W[r] && py + ph <= Y[r] + H[r]) continue next
        }
        const firstSide = thin ? 0 : side
        const lastSide = thin ? 3 : side
        for (let q = firstSide; q <= lastSide; q++) {
          for (let k = q * addedRoom, end = k + addedN[q]; k < end; k++) {
            const r = added[k]
            if (alive[r] && px >= X[r] && py >= Y[r] && px + pw <= X[r] + W[r] && py + ph <= Y[r] + H[r]) continue next
          }
        }
        if (pieces[p + 5]) dropInside(px, py, pw, ph)
        for (let q = firstSide; q <= lastSide; q++) {
          let kept = q * addedRoom
          for (let k = kept, end = k + addedN[q]; k < end; k++) {
            const r = added[k]
            if (!alive[r]) continue
            if (X[r] >= px && Y[r] >= py && X[r] + W[r] <= px + pw && Y[r] + H[r] <= py + ph) drop(r)
            else added[kept++] = r
          }
          addedN[q] = kept - q * addedRoom
        }
        added[side * addedRoom + addedN[side]++] = add(px, py, pw, ph)
      }
    }
    return true
  }
}

const attemptAt = createPacker()

export function packSectorSquares (rows, width, height) {
  const list = Array.isArray(rows) ? rows : []
  if (!list.length || !Number.isFinite(width) || !Number.isFinite(height) || width <= 0 || height <= 0) return []
  const items = sidesOf(list, width, height)
  const sides = Float64Array.from(items, (item) => item.side)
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
    if (attemptAt(sides, width, height, mid, tileX, tileY)) {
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

// How far a tile is drawn inside its packed square on each side, so that the ground shows between tiles.
export function tileInset (tile) {
  return Math.min(1.5, 0.08 * tile.width, 0.08 * tile.height)
}

// The colour of a sector's tile, which follows its row alone; `largest` is largestMagnitude of
// the drawn rows.
export function tileColour (row, largest) {
  const m = mainNetMagnitude(row && row.main_net)
  const alpha = 0.68 + 0.3 * Math.sqrt((m || 0) / Math.max(1, largest || 1))
  const net = finiteOrNull(row && row.main_net)
  if (m !== null && net > 0) return `rgba(205, 65, 79, ${alpha})`
  if (m !== null && net < 0) return `rgba(18, 139, 116, ${alpha})`
  return GREY
}

// The box a tile is drawn in, inset in its packed square (CSS lengths).
export function tileBox (tile) {
  const inset = tileInset(tile)
  return {
    left: tile.x + inset + 'px',
    top: tile.y + inset + 'px',
    width: Math.max(0.1, tile.width - 2 * inset) + 'px',
    height: Math.max(0.1, tile.height - 2 * inset) + 'px'
  }
}
