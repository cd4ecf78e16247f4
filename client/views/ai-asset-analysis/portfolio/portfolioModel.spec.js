import { describe, it, expect } from 'vitest'
import {
  buildPositionSummary, watchlistTotals, monitorMeta, formatIntervalText, _parseInstantForDisplay, dailyRuns,
  batchDailyEstimateText, buildMonitorTask, buildTaskEdit, editFormFrom, positionFormFrom, _timePickerValue,
  linkedMonitors, editIntervalOptions, EDIT_INTERVALS
} from './portfolioModel'

const next = (text) => 'at ' + text

describe('position summary', () => {
  const positions = [
    { id: 1, market: 'CNStock', symbol: '600519', side: 'long', quantity: 10, entry_price: 1600, pnl: 1205, market_value: 17205 },
    { id: '2', market: 'CNStock', symbol: '600519', side: 'short', quantity: 5, entry_price: 1800, pnl: 397.5 },
    { id: 3, market: 'HKStock', symbol: '00700', side: 'long', quantity: 100, entry_price: null, pnl: 'n/a', market_value: 39260 }
  ]
  const monitors = [
    { id: 9, position_ids: [1, 2], is_active: false, next_run_at: '' },
    { id: 10, position_ids: [2], is_active: true, next_run_at: '2026-12-14 08:00:00' },
    { id: 11, position_ids: [99], is_active: true, next_run_at: '2026-12-15 08:00:00' }
  ]

  it('sums mixed sides and missing prices per stock, and counts every link', () => {
    const map = buildPositionSummary(positions, monitors, next)
    expect(Object.keys(map)).toEqual(['CNStock:600519', 'HKStock:00700'])
    expect(map['CNStock:600519']).toMatchObject({
      quantity: 15, weightedEntry: 25000, pnl: 1602.5, marketValue: 17205, monitorCount: 3, activeMonitorCount: 1,
      nextRunAtText: 'at 2026-12-14 08:00:00'
    })
    expect(map['CNStock:600519'].avgEntry).toBeCloseTo(1666.667, 3)
    expect(map['CNStock:600519'].pnlPercent).toBeCloseTo(6.41, 2)
    expect(map['HKStock:00700']).toMatchObject({ quantity: 100, weightedEntry: 0, pnl: 0, avgEntry: 0, pnlPercent: 0, monitorCount: 0 })
    expect(monitorMeta(map['HKStock:00700'])).toBe(null)
    expect(monitorMeta(map['CNStock:600519'])).toEqual({ activeCount: 1, nextRunAtText: 'at 2026-12-14 08:00:00' })
    expect(watchlistTotals(map)).toEqual({ totalPnl: 1602.5, positionCount: 2, taskCount: 3 })
    expect(linkedMonitors(monitors, [2]).map((m) => m.id)).toEqual([9, 10])
  })
})

describe('texts and estimates', () => {
  it.each([[59, '59m'], [60, '1h'], [90, '2h'], [1439, '24h'], [1440, '1d'], [2160, '2d'], [5, '5m']])('%s minutes read %s', (m, text) => {
    expect(formatIntervalText(m)).toBe(text)
  })

  it('reads a zone-less next run as UTC and keeps a given zone', () => {
    expect(_parseInstantForDisplay(' 2026-12-14 08:00:00 ').toISOString()).toBe('2026-12-14T08:00:00.000Z')
    expect(_parseInstantForDisplay('2026-12-14T08:00:00+08:00').toISOString()).toBe('2026-12-14T00:00:00.000Z')
    expect(_parseInstantForDisplay('2026-12-14T08:00:00+0800').toISOString()).toBe('2026-12-14T00:00:00.000Z')
    expect(_parseInstantForDisplay('')).toBe(null)
    expect(_parseInstantForDisplay('soon')).toBe(null)
    expect(_parseInstantForDisplay('abc 5')).toBe(null)
    expect(_parseInstantForDisplay('2026-02-30 08:00:00')).toBe(null)
    expect(_parseInstantForDisplay('Mon, 14 Dec 2026 08:00:00 GMT').toISOString()).toBe('2026-12-14T08:00:00.000Z')
  })

  it('sums only numbers as the core reads them, and links a task to a position by its id as a number', () => {
    const positions = [{ id: '26', market: 'CNStock', symbol: 'A', quantity: '10', entry_price: '0x1A', pnl: [5], market_value: ' 7 ' }]
    const monitors = [{ id: 1, position_ids: ['0x1A'] }, { id: 2, position_ids: [26] }]
    const map = buildPositionSummary(positions, monitors, () => '')
    expect(map['CNStock:A']).toMatchObject({ quantity: 10, weightedEntry: 0, pnl: 0, marketValue: 7, monitorCount: 1 })
    expect(linkedMonitors(monitors, ['26']).map((m) => m.id)).toEqual([2])
  })

  it.each([
    // interval, daily runs
    [240, 6],
    [60, 24],
    [5, 288],
    [undefined, 6],
    [2880, 1]
  ])('an interval of %s: %s runs a day', (interval, runs) => {
    expect(dailyRuns(interval)).toBe(runs)
  })

  it.each([
    [3, 6, 10, 100, '18 次（10 次免费 + 8 次 × 100 积分 = 800 积分/天）'],
    [1, 6, 10, 100, '6 次（全部免费）'],
    [0, 1, 0, 10, '1 次（0 次免费 + 1 次 × 10 积分 = 10 积分/天）']
  ])('estimates %s stocks × %s runs with %s free at %s credits', (count, runs, free, cost, text) => {
    expect(batchDailyEstimateText({ count, runs, free, cost })).toBe(text)
  })
})

describe('what the dialogs send', () => {
  it('creates a task with its window, days and channels, an empty choice as browser', () => {
    const form = { interval_min: 60, run_start_time: '09:30:00', run_end_time: null, run_days_of_week: [4, 0], notify_channels: [] }
    expect(buildMonitorTask(form, { symbol: '600519', market: 'CNStock', language: 'zh-CN', positionIds: [] })).toEqual({
      name: 'AI-600519-60m', position_ids: [], monitor_type: 'ai',
      config: { run_interval_minutes: 60, symbol: '600519', market: 'CNStock', language: 'zh-CN', run_start_time: '09:30', run_days_of_week: [0, 4] },
      notification_config: { channels: ['browser'] }, is_active: true
    })
  })

  it('edits the interval inside the whole stored schedule', () => {
    const task = { name: 'AI-600519-5m', config: { run_interval_minutes: 5, symbol: '600519', market: 'CNStock', run_start_time: '09:00' }, notification_config: {} }
    const form = editFormFrom(task)
    expect(form).toEqual({ name: 'AI-600519-5m', interval_min: 5, notify_channels: ['browser'] })
    expect(buildTaskEdit(task, { ...form, interval_min: 720 })).toEqual({
      name: 'AI-600519-5m',
      config: { run_interval_minutes: 720, symbol: '600519', market: 'CNStock', run_start_time: '09:00' },
      notification_config: { channels: ['browser'] }
    })
  })

  it.each([
    // the task's interval, the entry the edit dialog adds for it (none: the four choices alone)
    [240, null],
    [1440, null],
    [5, { value: 5, current: true, label: 'aiAssetAnalysis.batch.interval5m' }],
    [30, { value: 30, current: true, label: 'aiAssetAnalysis.batch.interval30m' }],
    [90, { value: 90, current: true, text: '2h' }],
    [2880, { value: 2880, current: true, text: '2d' }],
    [undefined, null],
    ['soon', null],
    [-5, null]
  ])('the edit dialog names an interval of %j it does not offer: %j', (interval, extra) => {
    const options = editIntervalOptions(interval)
    expect(options.slice(extra ? 1 : 0)).toEqual(EDIT_INTERVALS)
    if (extra) expect(options[0]).toEqual(extra)
  })

  it.each([
    [null, { side: 'long', quantity: null, entryPrice: null }],
    [{ quantity: -3, entry_price: 12 }, { side: 'short', quantity: 3, entryPrice: 12 }],
    [{ side: 'long', quantity: 0, entry_price: 0 }, { side: 'long', quantity: null, entryPrice: null }],
    // what the boxes cannot hold: more decimals than they write, beyond their bounds; a side they do not offer
    [{ side: 'short', quantity: 1e-101, entry_price: 5e-324 }, { side: 'short', quantity: null, entryPrice: null }],
    [{ side: 'LONG', quantity: -1e21, entry_price: 1e21 }, { side: 'short', quantity: null, entryPrice: null }],
    [{ side: {}, quantity: 0.12345678, entry_price: 0.0000125 }, { side: 'long', quantity: 0.12345678, entryPrice: 0.0000125 }]
  ])('starts the position dialog from %j', (position, form) => {
    expect(positionFormFrom(position)).toEqual(form)
  })

  it.each([[null, null], ['', null], ['17:05:00', '17:05'], [{ format: () => '08:15' }, '08:15']])('takes the picker value %j as %j', (v, text) => {
    expect(_timePickerValue(v)).toBe(text)
  })
})
