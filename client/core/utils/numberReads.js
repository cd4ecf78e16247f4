// The one reading of a reply's numbers, and their texts in plain digits at every magnitude.
//
// A number is a JSON number, or a text that is a plain decimal number (blanks around it, an
// optional sign, digits with an optional fraction, an optional exponent): "12.5", "-3", "1e21".
// No other notation counts ("0x1A", "0b11", "1_000", "Infinity", digits of other scripts), nor a
// list, record or boolean. A -0 reads as 0.
//
// A figure's digits are those of its double's shortest text (what String() gives), written out in
// plain digits and rounded in decimal, half away from zero: 12345678901234.56 at two places stays
// 12345678901234.56 and 1.005 is 1.01, whatever the binary value beneath. A text of more digits
// than a double holds reads as the nearest double: it keeps its magnitude and its first 15
// significant digits, and the digits after those are the double's, not the text's
// ("9007199254740993" reads as 9007199254740992). A count (a total, a page, a quota) above the largest integer a double holds
// exactly is no count: `countOf` gives its fallback, so no page shows a count it cannot write
// exactly. The platform writes numbers of 1e21 and above (and tiny ones) in exponent form, which no
// figure on screen shows.

const DECIMAL = /^[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?$/
// A decimal number at the start of a text that goes on with something no number notation
// continues with: "12.5%" and "3 元" read; "0x1A", "1_000", "12abc", "1.2.3", "1,000", "1/2" and
// "12:30" do not (they are another number than their first digits, or no number at all).
const LEADING_DECIMAL = /^[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?(?![0-9A-Za-z_.]|[,/:][0-9])/

// A number field of a reply as a finite number, or null (missing, null, "", "abc", "0x1A", a
// record, a list, a boolean, NaN, Infinity, "1e999"). With `leading`, a text that starts with a
// decimal number reads as that number, as the report's own texts are read.
export function finiteNumber (value, { leading = false } = {}) {
  let n = null
  if (typeof value === 'number') n = value
  else if (typeof value === 'string') {
    const text = value.trim()
    const match = leading ? LEADING_DECIMAL.exec(text) : DECIMAL.test(text) && [text]
    if (match) n = Number(match[0])
  }
  if (n === null || !Number.isFinite(n)) return null
  return n === 0 ? 0 : n
}

// A count of a reply (a total, a page number) as a whole number from 0 to the largest integer a
// double holds exactly; `fallback` for anything else, a count no page can hold included.
export function countOf (value, fallback = 0) {
  const n = finiteNumber(value)
  return n === null || n < 0 || n > Number.MAX_SAFE_INTEGER ? fallback : Math.floor(n)
}

// "1.5e+22" -> "15000000000000000000000", "-2e-7" -> "-0.0000002"; any other text unchanged.
function expandExponent (text) {
  const m = /^(-?)(\d)(?:\.(\d+))?e([+-]\d+)$/.exec(text)
  if (!m) return text
  const [, sign, lead, fraction = '', exponentText] = m
  const digits = lead + fraction
  const exponent = Number(exponentText)
  if (exponent < 0) return sign + '0.' + '0'.repeat(-exponent - 1) + digits
  const whole = exponent + 1
  return digits.length > whole
    ? sign + digits.slice(0, whole) + '.' + digits.slice(whole)
    : sign + digits.padEnd(whole, '0')
}

// A text of decimal digits plus one ("0999" -> "1000").
function increment (digits) {
  const out = digits.split('')
  let i = out.length - 1
  while (i >= 0 && out[i] === '9') out[i--] = '0'
  if (i < 0) out.unshift('1')
  else out[i] = String(Number(out[i]) + 1)
  return out.join('')
}

// The decimal digits of a finite number's magnitude times 10^`shift`, as [whole, fraction].
function decimalParts (n, shift) {
  const [whole, fraction = ''] = expandExponent(String(Math.abs(n))).split('.')
  if (shift === 0) return [whole, fraction]
  const digits = whole + fraction
  const point = whole.length + shift
  if (point <= 0) return ['0', '0'.repeat(-point) + digits]
  if (point >= digits.length) return [digits.padEnd(point, '0'), '']
  return [digits.slice(0, point), digits.slice(point)]
}

// A finite number times 10^`shift` with exactly `digits` decimals, rounded in decimal; no sign on
// a zero.
function roundedText (n, digits, shift = 0) {
  const [whole, fraction] = decimalParts(n, shift)
  let body
  if (fraction.length <= digits) body = whole + fraction.padEnd(digits, '0')
  else {
    body = whole + fraction.slice(0, digits)
    if (fraction[digits] >= '5') body = increment(body)
  }
  body = body.replace(/^0+(?=\d)/, '').padStart(digits + 1, '0')
  const point = body.length - digits
  const text = digits > 0 ? body.slice(0, point) + '.' + body.slice(point) : body
  return n < 0 && /[1-9]/.test(body) ? '-' + text : text
}

const placesOf = (digits) => Math.max(0, Math.min(100, Math.floor(finiteNumber(digits) || 0)))

// A number with exactly `digits` decimals (0 to 100), in plain digits. A value that is no number
// gives the platform's own text for it ("NaN", "Infinity"), as toFixed does; a text is read as a
// number field is.
export function fixedDigits (value, digits = 0) {
  const n = typeof value === 'number' ? value : finiteNumber(value) ?? NaN
  if (!Number.isFinite(n)) return String(n)
  return roundedText(n, placesOf(digits))
}

// `fixedDigits` of a number times 10^`power` (a figure in tens of thousands: -4), the point moved
// in decimal, so the digits stay those of the number.
export function scaledDigits (value, power, digits = 0) {
  const n = typeof value === 'number' ? value : finiteNumber(value) ?? NaN
  if (!Number.isFinite(n)) return String(n)
  return roundedText(n, placesOf(digits), Math.trunc(power))
}

// `fixedDigits` without the zeros that end its fraction: at most `digits` decimals, and at least
// `least` (the zeros up to them kept).
export function upToDigits (value, digits = 0, least = 0) {
  const text = fixedDigits(value, digits)
  if (!text.includes('.')) return text
  const point = text.indexOf('.')
  let end = text.length
  while (end > point + 1 + least && text[end - 1] === '0') end--
  return text.slice(0, end === point + 1 ? point : end)
}

// A plain-digit number text with a comma between every three digits of its whole part
// ("-1234567.891" -> "-1,234,567.891"); any other text unchanged.
export function groupedDigits (text) {
  return String(text).replace(/^([+-]?)(\d+)(?=\.\d+$|$)/, (m, sign, whole) => sign + whole.replace(/\B(?=(?:\d{3})+$)/g, ','))
}

// `String(n)` of a number without the exponent form; a missing value gives "" (as a template
// shows it), any other value its String() text.
export function plainNumber (value) {
  if (value === undefined || value === null) return ''
  if (typeof value !== 'number' || !Number.isFinite(value)) return String(value)
  return value === 0 ? '0' : expandExponent(String(value))
}

// `fixedDigits` of a number field, or `missing` ("--" unless given) when it holds no number.
export function digitsOr (value, digits = 0, missing = '--') {
  const n = finiteNumber(value)
  return n === null ? missing : fixedDigits(n, digits)
}

// What a number input shows for its value: plain digits where the value's own text is in exponent
// form (1e21 would show "1e+21"), anything else as it is, so a value being typed stays untouched.
export function plainInputNumber (value) {
  if (value === undefined || value === null) return ''
  const text = String(value)
  if (!/e/i.test(text)) return text
  const n = finiteNumber(text)
  return n === null ? text : plainNumber(n)
}
