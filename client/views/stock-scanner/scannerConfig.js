// The background scanner's site-wide settings: the client's values before the first read (also
// what the form shows when the read fails) and the merge that keeps fields the server adds, so
// they go back unchanged with the next save.
import { finiteNumber } from '@/core/utils/numberReads'
import { numberBoxValue, optionValue, sliderValue, typedBoxValue } from '@/core/utils/controlValues'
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

// The fields the form shows take only what their controls hold: a number, brought within the
// control's limits as the control does (and, on a slider, to its step), and a known timeframe; any
// other value leaves the form's own. Fields the form does not show go back as they came.
export function mergeScannerConfig (config, data) {
  if (!isPlainRecord(data)) return { ...config }
  const out = { ...config }
  for (const [key, value] of Object.entries(data)) {
    if (value === undefined) continue
    if (CONFIG_FIELDS[key]) out[key] = heldConfigValue(key, finiteNumber(value), out[key])
    else if (key === 'timeframe') out[key] = optionValue(value, TIMEFRAME_OPTIONS, out[key])
    else out[key] = value
  }
  return out
}

// The settings form's controls and their limits, as the panel gives them to the kit.
export const CONFIG_FIELDS = Object.freeze({
  scan_interval_sec: Object.freeze({ min: 60, max: 3600, step: 60 }),
  non_trading_scan_interval_sec: Object.freeze({ min: 30, max: 3600, step: 30 }),
  tech_threshold: Object.freeze({ min: 30, max: 90, step: 5 }),
  ai_threshold: Object.freeze({ min: 50, max: 95, step: 5 }),
  hot_pool_size: Object.freeze({ min: 50, max: 1000, step: 50 })
})
const SLIDERS = ['tech_threshold', 'ai_threshold']

// The value a control of the form holds for a number read from the service: brought within its
// limits and, on a slider, to its step; `fallback` for anything that is no number.
function heldConfigValue (key, value, fallback = null) {
  const control = { ...CONFIG_FIELDS[key], clamp: true }
  return SLIDERS.includes(key) ? sliderValue(value, control, fallback) : numberBoxValue(value, control, fallback)
}

// What a control of the form holds of what the user sets: a slider gives a point of its grid, a
// box what it holds of a typed number (null once cleared).
export function typedConfigValue (key, value) {
  return SLIDERS.includes(key) ? value : typedBoxValue(value, CONFIG_FIELDS[key])
}
