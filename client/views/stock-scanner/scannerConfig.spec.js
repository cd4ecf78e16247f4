import { describe, it, expect } from 'vitest'
import { defaultScannerConfig, mergeScannerConfig } from './scannerConfig'

describe('the site-wide settings read', () => {
  const base = defaultScannerConfig()
  it.each([
    ['the server\'s record over the client values, extra fields kept', { scan_interval_sec: 600, timeframe: '1W', max_per_cycle: 80, extra: 'kept' },
      { ...base, scan_interval_sec: 600, timeframe: '1W', max_per_cycle: 80, extra: 'kept' }],
    ['values beyond the controls\' limits, brought into them', { scan_interval_sec: 1e21, non_trading_scan_interval_sec: 1e-7, tech_threshold: '95', ai_threshold: -1e30 },
      { ...base, scan_interval_sec: 3600, non_trading_scan_interval_sec: 30, tech_threshold: 90, ai_threshold: 50 }],
    ['values no control can show leave the form\'s own', { tech_threshold: null, ai_threshold: 'abc', hot_pool_size: [], scan_interval_sec: {}, timeframe: 5 }, base],
    ['no record', ['x'], base]
  ])('%s', (name, data, expected) => {
    expect(mergeScannerConfig(base, data)).toEqual(expected)
  })
})
