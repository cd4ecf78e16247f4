import { pageStyleNonce } from '@/core/utils/styleNonce'

// Puts sanitised report markup into `el` so that its styles apply under the page's policy: style
// elements are recreated with the entry page's style nonce and style attributes are applied
// through the style object, which the policy allows, instead of as markup, which it blocks.
function insertStyledMarkup (el, html) {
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
