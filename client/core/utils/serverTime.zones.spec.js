// Server date-times read one way whatever the device's zone: scripts/test runs this file and each
// page's *.zones.spec.js again with TZ=Asia/Shanghai and TZ=America/New_York.
import { describe, it, expect, beforeEach } from 'vitest'
import { serverTimeMs, zonedDateTimeFields, formatUserDateTimeSeconds, formatLocalDateTime } from './userTime'
import { isFreeAccessActive } from '@/core/freeAccessClock'
import { deviceZone, readsServerInstants } from '@test/zoneReads'

beforeEach(() => { localStorage.clear() })

describe(`server date-times in the device zone ${deviceZone}`, () => {
  it('runs in the zone the run asked for', () => {
    if (process.env.TZ) expect(deviceZone).toBe(process.env.TZ)
  })

  it.each([
    ['scanner, explicit zone', formatUserDateTimeSeconds('2024-01-05 08:30:15', { locale: 'zh-CN', timeZone: 'Asia/Shanghai' }), '2024/01/05 16:30:15']
  ])('%s', (name, text, expected) => {
    expect(text).toBe(expected)
  })

  it('reads the service\'s instants as every page does', () => {
    readsServerInstants(serverTimeMs)
    expect(zonedDateTimeFields('2026-03-05 01:31:00', 'America/New_York')).toEqual({ year: 2026, month: 3, day: 4, hour: 20, minute: 31, second: 0 })
  })

  it.each([
    ['single-digit month, day and hour', '2024-1-5 8:30', Date.UTC(2024, 0, 5, 8, 30)],
    ['slashes and seconds', '2024/1/5 8:30:05', Date.UTC(2024, 0, 5, 8, 30, 5)],
    ['a single-digit day only, with T', '2024-01-5T08:30', Date.UTC(2024, 0, 5, 8, 30)],
    ['a fraction', '2024-1-05 8:30:00.5', Date.UTC(2024, 0, 5, 8, 30, 0, 500)],
    ['the last minute of a year', '2024-12-31 23:59:59', Date.UTC(2024, 11, 31, 23, 59, 59)],
    ['no month 13', '2024-13-5 8:30', NaN],
    ['no hour 24 and a half', '2024-1-5 24:30', NaN],
    ['no minute 60', '2024-1-5 8:60', NaN]
  ])('reads a zone-less server time with %s as UTC', (name, text, at) => {
    expect(serverTimeMs(text)).toBe(at)
    expect(serverTimeMs(' ' + text + ' ')).toBe(at)
  })

  it('shows a single-digit server time in the user\'s zone', () => {
    expect(zonedDateTimeFields('2024-1-5 8:30', 'Asia/Shanghai')).toEqual({ year: 2024, month: 1, day: 5, hour: 16, minute: 30, second: 0 })
    expect(formatUserDateTimeSeconds('2024/1/5 8:30:05', { locale: 'zh-CN', timeZone: 'America/New_York' })).toBe('2024/01/05 03:30:05')
  })

  // the brand configuration writes its offer zone-less ("2026-01-08 00:00:00"): read in the
  // device's zone, an offer ended eight hours early in Beijing and began five late in New York
  it.each([
    ['zone-less', '2026-01-01 00:00:00', '2026-01-08 00:00:00'],
    ['with its own zone', '2026-01-01T08:00:00+08:00', '2026-01-07T19:00:00-05:00'],
    ['in seconds', Date.UTC(2026, 0, 1) / 1000, Date.UTC(2026, 0, 8) / 1000]
  ])('holds a free-access offer %s from its UTC start to its UTC end', (name, startsAt, endsAt) => {
    const offer = { active: true, starts_at: startsAt, ends_at: endsAt }
    for (const [at, active] of [
      [Date.UTC(2026, 0, 1) - 1, false], [Date.UTC(2026, 0, 1), true], [Date.UTC(2026, 0, 1, 6), true],
      [Date.UTC(2026, 0, 7, 20), true], [Date.UTC(2026, 0, 8) - 1, true], [Date.UTC(2026, 0, 8), false]
    ]) expect([new Date(at).toISOString(), isFreeAccessActive(offer, at)]).toEqual([new Date(at).toISOString(), active])
  })

  it('keeps the device-zone reading where a zone-less text is local time', () => {
    const local = new Date(2024, 0, 5, 8, 30)
    expect(formatLocalDateTime('2024-01-05T08:30', { locale: 'zh-CN' })).toBe(formatLocalDateTime(local, { locale: 'zh-CN' }))
  })
})
