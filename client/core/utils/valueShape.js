// Shapes of the service's fields and of stored values: a record is a plain object; a value is
// present unless absent or null, and set when it is not the empty text either.

export function isPlainRecord (value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value)
}

export function isPresent (value) {
  return value !== undefined && value !== null
}

export function isSet (value) {
  return isPresent(value) && value !== ''
}

// The entry of a lookup table under a key from outside, or undefined: a key such as
// "constructor" or "toString" finds nothing the table does not hold itself.
export function ownValue (table, key) {
  return typeof key === 'string' && Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined
}
