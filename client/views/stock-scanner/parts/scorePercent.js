// A score as its circle draws it: the fill from 0 to 100 (none for what is not a number), and the
// number in plain digits, or "-" without one.
import { finiteNumber, plainNumber } from '@/core/utils/numberReads'

export function scorePercent (value) {
  const n = finiteNumber(value)
  return n === null ? 0 : Math.max(0, Math.min(100, n))
}

export function scoreText (value) {
  const n = finiteNumber(value)
  return n === null ? '-' : plainNumber(n)
}
