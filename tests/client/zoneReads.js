// Shared by the *.zones.spec.js files, which scripts/test runs again with TZ=Asia/Shanghai and
// TZ=America/New_York: the zone of the run, and the instants every page reads alike.
import { expect } from 'vitest'

export const deviceZone = Intl.DateTimeFormat().resolvedOptions().timeZone

// One service instant in each form a reply gives it: zone-less (UTC), with its own offset, in
// seconds; an empty text is no instant.
export function readsServerInstants (read) {
  const at = Date.UTC(2026, 2, 5, 1, 31)
  expect(read('2026-03-05 01:31:00')).toBe(at)
  expect(read('2026-03-05T09:31:00+08:00')).toBe(at)
  expect(read(at / 1000)).toBe(at)
  expect(read('')).toBeNaN()
}
