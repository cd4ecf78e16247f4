import { describe, it, expect, beforeEach } from 'vitest'
import { appStorage, USER_INFO } from '@/core/storage'
import {
  resolveTimeZone, formatUserDateTime, formatUserDateTimeSeconds, formatLocalDateTime, parseServerDateTime
} from '@/core/utils/userTime'

const browserZone = Intl.DateTimeFormat().resolvedOptions().timeZone

beforeEach(() => { localStorage.clear() })

describe('resolveTimeZone', () => {
  it('takes a valid explicit zone, then the profile zone, then the browser zone', () => {
    appStorage.set(USER_INFO, { timezone: ' Europe/Berlin ' })
    expect(resolveTimeZone(' Asia/Tokyo ')).toBe('Asia/Tokyo')
    expect(resolveTimeZone('Not/AZone')).toBe('Europe/Berlin')
    appStorage.set(USER_INFO, { timezone: 'Mars/Base' })
    expect(resolveTimeZone()).toBe(browserZone)
    appStorage.set(USER_INFO, { nickname: 'x' })
    expect(resolveTimeZone()).toBe(browserZone)
    localStorage.setItem(USER_INFO, '{broken')
    expect(resolveTimeZone()).toBe(browserZone)
  })
})

describe('formatUserDateTime', () => {
  const sh = { locale: 'zh-CN', timeZone: 'Asia/Shanghai' }
  const seconds = 1704443400 // 2024-01-05T08:30:00Z

  it.each([
    ['zone-less text read as UTC', '2024-01-05 08:30', sh, '2024/01/05 16:30'],
    ['slashes and seconds', '2024/01/05 08:30:15', { ...sh, withSeconds: true }, '2024/01/05 16:30:15'],
    ['T separator with a fraction', '2024-01-05T08:30:00.250', sh, '2024/01/05 16:30'],
    ['own zone Z', '2024-01-05T08:30:00Z', sh, '2024/01/05 16:30'],
    ['own offset', '2024-01-05T08:30:00+08:00', sh, '2024/01/05 08:30'],
    ['seconds since the epoch', seconds, sh, '2024/01/05 16:30'],
    ['milliseconds', seconds * 1000, sh, '2024/01/05 16:30'],
    ['digits-only text', String(seconds), sh, '2024/01/05 16:30'],
    ['another zone', '2024-01-05 08:30', { locale: 'zh-CN', timeZone: 'America/New_York' }, '2024/01/05 03:30'],
    ['a date object', new Date(Date.UTC(2024, 0, 5, 8, 30)), sh, '2024/01/05 16:30']
  ])('%s', (label, value, options, expected) => {
    expect(formatUserDateTime(value, options)).toBe(expected)
  })

  it('a number just below 1e12 is still seconds', () => {
    expect(parseServerDateTime(999999999999).getTime()).toBe(999999999999000)
    expect(parseServerDateTime(1e12).getTime()).toBe(1e12)
  })

  it('an invalid explicit zone falls back to the profile zone', () => {
    appStorage.set(USER_INFO, { timezone: 'Asia/Shanghai' })
    expect(formatUserDateTime('2024-01-05 08:30', { locale: 'zh-CN', timeZone: 'Bad/Zone' })).toBe('2024/01/05 16:30')
  })

  it.each([
    [undefined, undefined, '-'], ['', undefined, '-'], ['not a date', undefined, '-'],
    [null, '--', '--'], ['garbage', '', ''], [{}, null, '-']
  ])('fallback for %j (given %j) is %j', (value, fallback, expected) => {
    expect(formatUserDateTime(value, { fallback })).toBe(expected)
  })

  it('formatUserDateTimeSeconds always shows seconds', () => {
    expect(formatUserDateTimeSeconds('2024-01-05 08:30:15', { locale: 'zh-CN', timeZone: 'UTC' })).toBe('2024/01/05 08:30:15')
  })
})

describe('formatLocalDateTime', () => {
  it('does not read a zone-less text as UTC', () => {
    const local = new Date(2024, 0, 5, 8, 30)
    expect(formatLocalDateTime('2024-01-05T08:30', { locale: 'zh-CN' }))
      .toBe(formatLocalDateTime(local, { locale: 'zh-CN' }))
    expect(formatLocalDateTime(local, { locale: 'zh-CN' })).toBe('2024/01/05 08:30')
  })

  it('gives the fallback for an unreadable value', () => {
    expect(formatLocalDateTime('nope', { fallback: '' })).toBe('')
    expect(formatLocalDateTime(undefined)).toBe('-')
  })
})
