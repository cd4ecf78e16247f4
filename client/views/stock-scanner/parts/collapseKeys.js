// The kit's collapse reports its open panels as a key or a list; the panels keep a list.
export function asPanelKeys (key) {
  if (Array.isArray(key)) return key
  return key ? [key] : []
}
