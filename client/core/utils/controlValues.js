// The values the UI kit's controls can hold. A page gives a control a value from a reply, from
// storage or from the control itself only in a form the control can draw and give back unchanged;
// these functions bring a number to that form or answer the caller's fallback.
//
// The kit's number box writes its value with `precision` decimals, or, without a precision, with
// as many as the value's own text has (the step's when it has more). It reads them off the text
// String() gives, and for a number below 1e-6 that text is in exponent form: "1e-101" asks for
// 101 decimals, which throws ("toFixed() digits argument must be between 0 and 100"), and
// "1.5e-7" for 7, so the box shows 0.0000001 and gives back 1e-7 once it loses the focus. Given
// no bounds, the box keeps to ±(2^53 - 1). Its slider shows a value on the grid of its step from
// its minimum, within its bounds (0 to 100 unless given). A select or a radio group shows one of
// its options.
import { fixedDigits, plainNumber } from './numberReads'
import { isPlainRecord } from './valueShape'

// the bounds of a number box that is given none
export const BOX_LIMIT = Number.MAX_SAFE_INTEGER
// below it the platform writes a number in exponent form; at six decimals every number is plain
const PLAIN_DIGITS_FROM = 1e-6
const PLAIN_DECIMALS = 6

const isFiniteNumber = (value) => typeof value === 'number' && Number.isFinite(value)
const rounded = (n, decimals) => {
  const r = Number(fixedDigits(n, decimals))
  return r === 0 ? 0 : r
}
const decimalsOf = (n) => (plainNumber(n).split('.')[1] || '').length

// The value a number box can hold for `value`, which must be a finite number (anything else,
// a text included, gives `fallback`). `box` is what the box is given: `min`, `max`, `precision`;
// and `clamp`: a number beyond the bounds is brought into them, as the box does once it loses the
// focus, or else is no value of the box and gives `fallback`. The number is first rounded, in
// decimal, to the decimals the box writes: its precision, else the sixth where the number's own
// text would be in exponent form. A -0 is 0.
export function numberBoxValue (value, box = {}, fallback = null) {
  if (!isFiniteNumber(value)) return fallback
  const { min = -BOX_LIMIT, max = BOX_LIMIT, precision, clamp = false } = box
  let n = value
  if (isFiniteNumber(precision)) n = rounded(n, Math.max(0, Math.min(100, Math.floor(precision))))
  else if (Math.abs(n) < PLAIN_DIGITS_FROM) n = rounded(n, PLAIN_DECIMALS)
  if (n >= min && n <= max) return n === 0 ? 0 : n
  return clamp ? (n < min ? min : max) : fallback
}

// What a number box holds of what the user types into it: the kit's box reports a number, or a
// text while one is half typed ("1."), or '' or null once emptied. A number keeps the decimals the
// box writes (a typed "1e-101" reaches the page as 0, not as a value the box throws on); its bounds
// are the box's to apply once it loses the focus. null for no number.
export function typedBoxValue (value, box = {}) {
  return numberBoxValue(value, { precision: box.precision, clamp: true }, null)
}

// The value a slider can hold for `value`: a finite number within `min` and `max` (brought into
// them with `clamp`, else `fallback`), moved to the nearest point of the step's grid from `min`
// (half a step up), as the slider draws it; the grid's last point where `max` is off the grid.
export function sliderValue (value, slider = {}, fallback = null) {
  if (!isFiniteNumber(value)) return fallback
  const { min = 0, max = 100, step = 1, clamp = false } = slider
  if (value < min || value > max) {
    if (!clamp) return fallback
    value = value < min ? min : max
  }
  const steps = Math.min(Math.round((value - min) / step), Math.floor((max - min) / step + 1e-9))
  return rounded(min + steps * step, Math.max(decimalsOf(step), decimalsOf(min)))
}

// `value` when it is one of `options` (values, or records with a `value`), else `fallback`.
export function optionValue (value, options, fallback) {
  const list = Array.isArray(options) ? options : []
  return list.some((option) => (isPlainRecord(option) ? option.value : option) === value) ? value : fallback
}
