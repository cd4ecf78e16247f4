// The money-flow page's server date-times read one way whatever the device's zone.
import { describe, it, expect, beforeEach } from 'vitest'
import { beijingDateTime, beijingTimeOfDay, parseServiceTime } from './beijingTime.js'
import { deviceZone, readsServerInstants } from '@test/zoneReads'

beforeEach(() => { localStorage.clear() })

describe(`money-flow date-times in the device zone ${deviceZone}`, () => {
  it.each([
    ['money flow, zone-less', beijingDateTime('2026-03-05 01:31:00'), '2026/3/5 09:31:00'],
    ['money flow, Beijing offset', beijingDateTime('2026-03-05T09:31:00+08:00'), '2026/3/5 09:31:00'],
    ['money flow, seconds', beijingTimeOfDay(1772674260), '09:31:00']
  ])('%s', (name, text, expected) => {
    expect(text).toBe(expected)
  })

  it('reads the service\'s instants as every page does', () => {
    readsServerInstants(parseServiceTime)
  })
})
