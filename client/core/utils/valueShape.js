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
