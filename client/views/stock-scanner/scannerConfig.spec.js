import { describe, it, expect } from 'vitest'
import { defaultScannerConfig, mergeScannerConfig, typedConfigValue } from './scannerConfig'

describe('the site-wide settings read', () => {
  const base = defaultScannerConfig()
  it.each([
    ['the server\'s record over the client values, extra fields kept', { scan_interval_sec: 600, timeframe: '1W', max_per_cycle: 80, extra: 'kept' },
      { ...base, scan_interval_sec: 600, timeframe: '1W', max_per_cycle: 80, extra: 'kept' }],
    ['values beyond the controls\' limits, brought into them', { scan_interval_sec: 1e21, non_trading_scan_interval_sec: 1e-7, tech_threshold: '95', ai_threshold: -1e30 },
      { ...base, scan_interval_sec: 3600, non_trading_scan_interval_sec: 30, tech_threshold: 90, ai_threshold: 50 }],
    ['values no control can show leave the form\'s own', { tech_threshold: null, ai_threshold: 'abc', hot_pool_size: [], scan_interval_sec: {}, timeframe: 5 }, base],
    ['values the controls cannot hold as they come: more decimals than a box writes, off a slider\'s step',
      { scan_interval_sec: 1e-101, non_trading_scan_interval_sec: 90.00000001, tech_threshold: 62, ai_threshold: 5e-324, hot_pool_size: 120.5 },
      { ...base, scan_interval_sec: 60, non_trading_scan_interval_sec: 90.00000001, tech_threshold: 60, ai_threshold: 50, hot_pool_size: 120.5 }],
    ['a -0 and a slider\'s half step', { hot_pool_size: -0, tech_threshold: 62.5 }, { ...base, hot_pool_size: 50, tech_threshold: 65 }],
    ['no record', ['x'], base]
  ])('%s', (name, data, expected) => {
    expect(mergeScannerConfig(base, data)).toEqual(expected)
  })
})

describe('what the settings form keeps of the user\'s input', () => {
  it.each([
    ['a typed number', 'scan_interval_sec', 600, 600],
    ['a typed number beyond the limits, which the box brings in once it loses the focus', 'hot_pool_size', 5000, 5000],
    ['a typed number of more decimals than the box writes', 'non_trading_scan_interval_sec', 1e-101, 0],
    ['a cleared box', 'hot_pool_size', null, null],
    ['a number half typed', 'hot_pool_size', '1.', null],
    ['a slider\'s point', 'tech_threshold', 65, 65]
  ])('%s', (name, field, value, expected) => {
    expect(typedConfigValue(field, value)).toBe(expected)
  })
})
