// The style nonce of the entry page. The shell's policy carries a fresh nonce on the page's own
// style element; elements we add ourselves must carry it, or the policy drops them. The browser
// hides the attribute's value, so it is read from the element's `nonce` property.
export function pageStyleNonce () {
  if (typeof document === 'undefined') return ''
  const styled = document.querySelector('style[nonce]')
  return (styled && styled.nonce) || ''
}

// Puts sanitised report markup into `el` so that its styles apply under the page's policy: style
// elements are recreated with the nonce and style attributes are applied through the style object,
// which the policy allows, instead of as markup, which it blocks.
export function insertStyledMarkup (el, html) {
  const template = document.createElement('template')
  template.innerHTML = html
  const content = template.content
  const nonce = pageStyleNonce()
  for (const old of Array.from(content.querySelectorAll('style'))) {
    const fresh = document.createElement('style')
    if (nonce) fresh.nonce = nonce
    fresh.textContent = old.textContent
    old.replaceWith(fresh)
  }
  const inline = Array.from(content.querySelectorAll('[style]')).map(node => {
    const text = node.getAttribute('style')
    node.removeAttribute('style')
    return [node, text]
  })
  while (el.firstChild) el.removeChild(el.firstChild)
  el.appendChild(content)
  for (const [node, text] of inline) node.style.cssText = text
}

export const reportHtmlDirective = {
  inserted (el, binding) {
    el._reportHtml = binding.value
    insertStyledMarkup(el, binding.value || '')
  },
  update (el, binding) {
    if (el._reportHtml === binding.value) return
    el._reportHtml = binding.value
    insertStyledMarkup(el, binding.value || '')
  }
}
