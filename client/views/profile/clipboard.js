// Copies a text: the asynchronous clipboard when the web view offers it, else a selected text
// area and the document's copy command. Resolves true only when the text was copied; a copy
// command that answers false copied nothing.
function fallbackCopy (text) {
  const area = document.createElement('textarea')
  area.value = text
  area.setAttribute('readonly', '')
  area.style.position = 'fixed'
  area.style.top = '-1000px'
  document.body.appendChild(area)
  try {
    area.select()
    return document.execCommand('copy') === true
  } catch (e) {
    return false
  } finally {
    area.remove()
  }
}

export async function copyText (text) {
  const clipboard = typeof navigator !== 'undefined' ? navigator.clipboard : null
  if (clipboard && typeof clipboard.writeText === 'function') {
    try {
      await clipboard.writeText(text)
      return true
    } catch (e) {
      // refused (no permission, no focus): the copy command may still work
    }
  }
  return fallbackCopy(text)
}
