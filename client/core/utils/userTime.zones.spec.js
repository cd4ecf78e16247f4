// The time readers give one instant for a text in every zone, or none: scripts/test runs this file
// again with TZ=Asia/Shanghai and TZ=America/New_York. The platform's own parser would make a date
// of many texts holding a digit ("abc 5" is 1 May 2001 in one engine), each moved by the zone.
import { describe, it, expect, beforeEach } from 'vitest'
import {
  parseServerDateTime, parseDateValue, dateFromMsOrText, serverTimeMs, zonedDateTimeFields, formatUserDateTime, formatLocalDateTime
} from './userTime'

const deviceZone = Intl.DateTimeFormat().resolvedOptions().timeZone
const AT = Date.UTC(2026, 2, 5, 1, 31)
const ms = (date) => (date ? date.getTime() : null)

beforeEach(() => { localStorage.clear() })

describe(`time texts in the device zone ${deviceZone}`, () => {
  it('runs in the zone the run asked for', () => {
    if (process.env.TZ) expect(deviceZone).toBe(process.env.TZ)
  })

  it.each([
    ['abc 5'], ['week 12'], ['Q1 2026'], ['2026年3月5日'], ['2026-03'], ['Thu Mar 05 2026'], ['March 5, 2026 09:31'], ['05/03/2026 09:31'],
    ['Thu Mar 05 2026 09:31:00 GMT+0800 (China Standard Time)'], ['2026-03-05 09:31 GMT+0800'], ['2026-02-30T09:31:00Z'],
    ['2026-02-29 09:31'], ['2026-03-05T24:00:00Z'], ['2026-03-05T09:60:00+08:00'], ['2026-03-05T09:31:00+24:00'],
    ['Thu, 32 Mar 2026 01:31:00 GMT'], ['Thu, 05 Foo 2026 01:31:00 GMT'], ['05 Mar 2026 01:31:00 EST'], ['1e12'], ['-5'], ['12.5'],
    ['NaN'], ['Invalid Date'], ['２０２６-03-05 09:31'], ['2026-03-05T09:31:00.5+08:00 extra']
  ])('reads %j as no time in every reader', (text) => {
    expect([parseServerDateTime(text), parseDateValue(text), dateFromMsOrText(text), zonedDateTimeFields(text, 'UTC')]).toEqual([null, null, null, null])
    expect(serverTimeMs(text)).toBeNaN()
    expect([formatUserDateTime(text, { fallback: '--' }), formatLocalDateTime(text, { fallback: '' })]).toEqual(['--', ''])
  })

  it.each([
    ['ISO with Z', '2026-03-05T01:31:00Z', AT],
    ['ISO with a lower-case z and a fraction', '2026-03-05T01:31:00.250z', AT + 250],
    ['ISO with an offset', '2026-03-05T09:31:00+08:00', AT],
    ['ISO with a four-digit offset', '2026-03-05T09:31:00+0800', AT],
    ['ISO with an hour offset, no seconds', '2026-03-05T09:31+08', AT],
    ['ISO with a western offset', '2026-03-04T20:31:00-05:00', AT],
    ['the server\'s looser form with a zone', '2026/3/5 9:31+08:00', AT],
    ['the HTTP date', 'Thu, 05 Mar 2026 01:31:00 GMT', AT],
    ['the e-mail date with an offset, no weekday, no seconds', '5 Mar 2026 09:31 +0800', AT],
    ['the HTTP date in lower case', 'thu, 05 mar 2026 01:31:00 utc', AT],
    ['a date alone, the start of its day in UTC', '2026-03-05', Date.UTC(2026, 2, 5)],
    ['a leap day', '2024-02-29T00:00:00Z', Date.UTC(2024, 1, 29)]
  ])('reads %s as the instant it names in every reader', (name, text, at) => {
    expect([serverTimeMs(text), ms(parseServerDateTime(text)), ms(parseDateValue(text)), ms(dateFromMsOrText(' ' + text + ' '))]).toEqual([at, at, at, at])
  })

  it('reads a zone-less date-time as UTC on the server\'s side and as local time on the device\'s', () => {
    const text = '2026-03-05 01:31:00'
    expect(serverTimeMs(text)).toBe(AT)
    expect(ms(parseDateValue(text))).toBe(new Date(2026, 2, 5, 1, 31).getTime())
    expect(ms(dateFromMsOrText(text))).toBe(new Date(2026, 2, 5, 1, 31).getTime())
    expect(zonedDateTimeFields(text, 'Asia/Shanghai')).toEqual({ year: 2026, month: 3, day: 5, hour: 9, minute: 31, second: 0 })
    expect(formatUserDateTime(text, { locale: 'zh-CN', timeZone: 'America/New_York', withSeconds: true })).toBe('2026/03/04 20:31:00')
    expect(formatLocalDateTime(text, { locale: 'zh-CN' })).toBe('2026/03/05 01:31')
  })

  it('reads a server date alone in the service\'s looser form as the start of that day in UTC', () => {
    expect([serverTimeMs('2026/3/5'), serverTimeMs('2026-3-5'), serverTimeMs('2026/2/30')]).toEqual([Date.UTC(2026, 2, 5), Date.UTC(2026, 2, 5), NaN])
    expect(parseDateValue('2026/3/5')).toBe(null)
  })

  it('reads numbers as the epoch, seconds below 1e12, on both sides; dateFromMsOrText takes ms', () => {
    expect([serverTimeMs(AT / 1000), ms(parseDateValue(String(AT / 1000))), ms(dateFromMsOrText(AT)), dateFromMsOrText(String(AT))]).toEqual([AT, AT, AT, null])
    // digits alone are an epoch number on the service's side, whatever they look like ("2026" is 2026 s)
    expect([serverTimeMs('2026'), serverTimeMs('5')]).toEqual([2026000, 5000])
    expect([parseDateValue(Infinity), dateFromMsOrText(NaN), parseDateValue(8.64e15 + 1), parseDateValue({}), dateFromMsOrText([AT])]).toEqual([null, null, null, null, null])
  })
})
