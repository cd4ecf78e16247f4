// The event calendar's server date-times read one way whatever the device's zone.
import { describe, it, expect, beforeEach } from 'vitest'
import { fetchedLabel } from './eventModel'
import { deviceZone } from '@test/zoneReads'

beforeEach(() => { localStorage.clear() })

describe(`event date-times in the device zone ${deviceZone}`, () => {
  it.each([
    ['event fetch time, zone-less', fetchedLabel({ fetched_at: '2026-12-15T16:30:05' }), '采集于 12-16 00:30:05'],
    ['event fetch time across the year', fetchedLabel({ fetched_at: '2026-12-31T16:30:05' }), '采集于 01-01 00:30:05'],
    ['event fetch time with its own zone', fetchedLabel({ fetched_at: '2026-12-15T16:30:05-05:00' }), '采集于 12-16 05:30:05'],
    ['event fetch time unreadable', fetchedLabel({ fetched_at: 'soon' }), '等待数据源更新']
  ])('%s', (name, text, expected) => {
    expect(text).toBe(expected)
  })
})
