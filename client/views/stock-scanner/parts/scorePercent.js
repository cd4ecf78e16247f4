// A score as the circle's fill: 0 to 100, none for what is not a number.
export function scorePercent (value) {
  const n = Number(value)
  return Number.isFinite(n) ? Math.max(0, Math.min(100, n)) : 0
}
