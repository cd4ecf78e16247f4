// The background scanner's site-wide settings: the client's values before the first read (also
// what the form shows when the read fails) and the merge that keeps fields the server adds, so
// they go back unchanged with the next save.
import { finiteNumber } from '@/core/utils/numberReads'
import { isPlainRecord } from '@/core/utils/valueShape'
import { TIMEFRAME_OPTIONS } from './scanOptions'

export function defaultScannerConfig () {
  return {
    scan_interval_sec: 300,
    non_trading_scan_interval_sec: 60,
    tech_threshold: 60,
    ai_threshold: 70,
    hot_pool_size: 200,
    timeframe: '1D',
    max_per_cycle: 50
  }
}

// The fields the form shows take only what their controls can show: a number, brought within the
// control's limits as its number box would, and a known timeframe; any other value leaves the
// form's own. Fields the form does not show go back as they came.
export function mergeScannerConfig (config, data) {
  if (!isPlainRecord(data)) return { ...config }
  const out = { ...config }
  for (const [key, value] of Object.entries(data)) {
    if (value === undefined) continue
    if (CONFIG_FIELDS[key]) {
      const n = finiteNumber(value)
      if (n !== null) out[key] = Math.max(CONFIG_FIELDS[key].min, Math.min(CONFIG_FIELDS[key].max, n))
    } else if (key === 'timeframe') {
      if (TIMEFRAME_OPTIONS.some((option) => option.value === value)) out[key] = value
    } else {
      out[key] = value
    }
  }
  return out
}

// The settings form's controls and their limits.
export const CONFIG_FIELDS = {
  scan_interval_sec: { min: 60, max: 3600, step: 60 },
  non_trading_scan_interval_sec: { min: 30, max: 3600, step: 30 },
  tech_threshold: { min: 30, max: 90, step: 5 },
  ai_threshold: { min: 50, max: 95, step: 5 },
  hot_pool_size: { min: 50, max: 1000, step: 50 }
}
