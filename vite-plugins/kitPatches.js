// Build plugins: lines of the UI kit patched at build time, each found exactly once in its module or the build stops.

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

// The kit's reset gives every element's ::before and ::after `box-sizing` too. WebKit then resolves
// both pseudo-element styles of every element it restyles, generated or not: for the money-flow
// heatmap, whose 200 tile boxes restyle on every re-pack, about a third of the frame's style work
// in the window. An element marked `data-no-generated-content` (it never draws a ::before or
// ::after) is left out of that half of the reset; `:where` keeps the selector's weight what it was.
// The module is the kit's compiled stylesheet (this plugin runs after the stylesheets are compiled).
const NO_GENERATED_CONTENT = '[data-no-generated-content]'
export const STYLE_PATCHES = [
  {
    file: /ant-design-vue[\\/]es[\\/]style[\\/]index\.less$/,
    from: '*,\n*::before,\n*::after {\n  box-sizing: border-box;\n}',
    to: `*,\n:where(:not(${NO_GENERATED_CONTENT}))::before,\n:where(:not(${NO_GENERATED_CONTENT}))::after {\n  box-sizing: border-box;\n}`
  }
]

// A module's patch applied; a patch whose line is gone, or is there more than once, stops the
// build (a kit upgrade that moved it would ship a page broken under the nonce, or slow).
function applyPatch (context, patch, code, id) {
  const at = code.indexOf(patch.from)
  if (at < 0) {
    context.error(`${id}: the line to patch was not found (${patch.from}); the patch needs updating for this version`)
  }
  if (code.indexOf(patch.from, at + 1) >= 0) {
    context.error(`${id}: the line to patch is there more than once (${patch.from}); the patch needs updating for this version`)
  }
  return { code: code.replace(patch.from, patch.to), map: null }
}

// A plugin that applies a table of patches, each to the module its `file` names (`fileOf` the
// module's id), and stops a build in which a patch met no module: a kit upgrade that renamed or
// moved the module would otherwise ship it unpatched without a word. (The development server
// bundles nothing, so there a patch only applies.)
function patchTable (name, kind, patches, fileOf, options) {
  const met = new Set()
  return {
    name,
    ...options,
    buildStart () { met.clear() },
    transform (code, id) {
      const file = fileOf(id)
      const patch = patches.find((p) => p.file.test(file))
      if (!patch) return null
      met.add(patch)
      return applyPatch(this, patch, code, file)
    },
    generateBundle () {
      const missed = patches.filter((p) => !met.has(p))
      if (missed.length) this.error(`no module matched the ${kind} patch for ${missed.map((p) => p.file).join(', ')}; the patch needs updating for this version`)
    }
  }
}

// Before the other plugins, on the sources as the packages ship them; in the tests too. The module
// itself, not the wrappers the build makes of it (the same file with a query, such as a CommonJS
// module's "?commonjs-es-import", which hold none of its lines).
export function cspPatches (patches = CSP_PATCHES) {
  return patchTable('orvanti-csp-patches', 'CSP', patches, (id) => id, { enforce: 'pre' })
}

// Without `enforce`: it sees the kit's stylesheets as compiled CSS, before they are bundled, under
// the id of the stylesheet with a query. Builds only (the tests load no stylesheet).
export function kitStylePatches (patches = STYLE_PATCHES) {
  return patchTable('orvanti-kit-style-patches', 'style', patches, (id) => id.replace(/\?.*$/, ''), { apply: 'build' })
}
