// The style nonce of the entry page's policy, which the shell writes into the entry page's style
// element. Read through the `nonce` property: browsers hide the attribute's value once parsed.
export function pageStyleNonce () {
  if (typeof document === 'undefined') return ''
  const el = document.querySelector('head style[nonce]')
  if (!el) return ''
  return el.nonce || el.getAttribute('nonce') || ''
}
