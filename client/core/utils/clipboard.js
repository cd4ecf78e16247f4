// Writes a text to the clipboard: the asynchronous clipboard first, else the copy command of
// a hidden text area. Resolves with whether the text was copied: a copy command that answers
// false copied nothing.
export async function copyText (value, doc = document, nav = navigator) {
  try {
    if (nav && nav.clipboard && typeof nav.clipboard.writeText === 'function') {
      await nav.clipboard.writeText(value)
      return true
    }
  } catch (e) {
    // refused: the copy command below may still work
  }
  const area = doc.createElement('textarea')
  area.value = value
  area.setAttribute('readonly', '')
  area.style.position = 'fixed'
  area.style.left = '-9999px'
  doc.body.appendChild(area)
  try {
    area.select()
    return doc.execCommand('copy') === true
  } catch (e) {
    return false
  } finally {
    doc.body.removeChild(area)
  }
}
