// The futures page's server date-times read one way whatever the device's zone.
import { describe, it, expect, beforeEach } from 'vitest'
import { timestamp, parseMarketTime } from './futuresModel'
import { deviceZone, readsServerInstants } from '@test/zoneReads'

beforeEach(() => { localStorage.clear() })

describe(`futures date-times in the device zone ${deviceZone}`, () => {
  it.each([
    ['futures, zone-less', timestamp('2026-03-04T16:05:09'), '2026/3/5 00:05:09'],
    ['futures, milliseconds', timestamp(1772674260000), '2026/3/5 09:31:00'],
    ['futures, empty', timestamp(''), '尚未更新']
  ])('%s', (name, text, expected) => {
    expect(text).toBe(expected)
  })

  it('reads the service\'s instants as every page does', () => {
    readsServerInstants(parseMarketTime)
  })
})
