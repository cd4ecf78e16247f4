// Build plugin: the UI kit's lines that break under the shell's style nonce, patched at build time.

// Under the shell's style nonce two library habits break: markup `style` attributes are ignored
// (the kit's auto-sized TextArea sets its measuring textarea's style that way and then measures
// wrong; `style.cssText` goes through the DOM and keeps working), and a `<style>` element without
// the nonce is refused (the resize detector inside the pro layout's container query injects one;
// it gets the entry page's nonce, read from the property since browsers hide the attribute).
export const CSP_PATCHES = [
  {
    file: /ant-design-vue[\\/]es[\\/]input[\\/]calculateNodeHeight\.js$/,
    from: "hiddenTextarea.setAttribute('style', sizingStyle + ';' + HIDDEN_TEXTAREA_STYLE);",
    to: "hiddenTextarea.style.cssText = sizingStyle + ';' + HIDDEN_TEXTAREA_STYLE;"
  },
  {
    file: /vue-container-query[\\/]dist[\\/]VueContainerQuery\.common\.js$/,
    from: 'styleElement.id = styleId;',
    to: "styleElement.id = styleId; var pageStyle = document.querySelector('head style[nonce]'); if (pageStyle && pageStyle.nonce) styleElement.nonce = pageStyle.nonce;"
  }
]

export function cspPatches (patches = CSP_PATCHES) {
  return {
    name: 'orvanti-csp-patches',
    enforce: 'pre',
    transform (code, id) {
      const patch = patches.find((p) => p.file.test(id))
      if (!patch) return null
      // a kit upgrade that moved the line would ship a page broken under the nonce: stop the build
      if (!code.includes(patch.from)) {
        this.error(`${id}: the line to patch was not found (${patch.from}); the patch needs updating for this version`)
      }
      return { code: code.replace(patch.from, patch.to), map: null }
    }
  }
}
