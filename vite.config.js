// Client build: client/ -> dist-client/. The build settings CLIENT, SERVER_URL, API_BASE_URL and
// CLIENT_ALLOW_HTTP are read from the environment here, at build time only, and compiled in.
import { defineConfig } from 'vite'
import vue2 from '@vitejs/plugin-vue2'
import { fileURLToPath } from 'node:url'
import path from 'node:path'
import fs from 'node:fs'
import { createRequire } from 'node:module'

const root = fileURLToPath(new URL('./client', import.meta.url))
const here = fileURLToPath(new URL('.', import.meta.url))

function buildSettings (env = process.env) {
  const pick = (name) => (env[name] === undefined ? undefined : String(env[name]))
  return {
    CLIENT: pick('CLIENT'),
    SERVER_URL: pick('SERVER_URL'),
    API_BASE_URL: pick('API_BASE_URL'),
    CLIENT_ALLOW_HTTP: pick('CLIENT_ALLOW_HTTP'),
    // browser builds only: the service's cookie domain for the re-written session cookie
    SESSION_COOKIE_DOMAIN: pick('SESSION_COOKIE_DOMAIN')
  }
}

// The UI kit registers its whole icon set (about 90 KB brotli) from '@ant-design/icons/lib/dist'.
// That module is replaced by the icons the client names: the kit's own internal icons, and every
// icon name written as a literal in the client's sources (`type="..."`, `icon="..."`, `icon: '...'`,
// literals inside a bound `:type`/`:icon`). An icon only named at run time must be listed below.
const KIT_ICONS = [
  'close', 'close-circle', 'check', 'check-circle', 'exclamation-circle', 'info-circle',
  'question-circle', 'loading', 'left', 'right', 'up', 'down', 'search', 'file', 'caret-down',
  'caret-up', 'calendar', 'clock-circle', 'star', 'redo', 'plus', 'minus', 'picture', 'filter',
  'eye', 'eye-invisible', 'ellipsis', 'download', 'double-left', 'double-right', 'delete', 'bars',
  'arrow-left', 'arrow-right', 'paper-clip', 'upload', 'inbox', 'reload', 'menu-fold',
  'menu-unfold', 'setting', 'logout', 'user', 'global', 'bell', 'home', 'warning', 'copy', 'edit'
]
const ICONS_DIST = '@ant-design/icons/lib/dist'
const ICONS_VIRTUAL = '\0orvanti-icon-subset'

function clientSourceFiles (dir, out = []) {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    if (entry.name === 'node_modules' || entry.name === '__tests__' || entry.name.startsWith('.')) continue
    const full = path.join(dir, entry.name)
    if (entry.isDirectory()) clientSourceFiles(full, out)
    else if (/\.(vue|js|mjs)$/.test(entry.name) && !/\.(spec|test)\.js$/.test(entry.name)) out.push(full)
  }
  return out
}

export function iconNamesInSource (code) {
  const names = new Set()
  const word = '([a-z][a-z0-9]*(?:-[a-z0-9]+)*)'
  const patterns = [
    new RegExp(`(?:^|[\\s{,(])(?:type|icon|iconType)\\s*=\\s*"${word}"`, 'g'),
    new RegExp(`(?:^|[\\s{,(])(?:type|icon|iconType)\\s*:\\s*['"]${word}['"]`, 'g')
  ]
  for (const re of patterns) for (const m of code.matchAll(re)) names.add(m[1])
  for (const m of code.matchAll(/:(?:type|icon)="([^"]*)"/g)) {
    for (const lit of m[1].matchAll(new RegExp(`'${word}'`, 'g'))) names.add(lit[1])
  }
  return names
}

// A few icon drawings (plus, login, rest) carry an empty <defs><style/></defs>: it styles nothing,
// and under the shell's style nonce each one is a refused inline style. Dropped from the drawing.
export function withoutStyleElements (node) {
  if (!node || !Array.isArray(node.children)) return node
  const children = node.children
    .filter((child) => child.tag !== 'style')
    .map(withoutStyleElements)
    .filter((child) => !(child.tag === 'defs' && (!child.children || child.children.length === 0)))
  return { ...node, children }
}

// A two-tone drawing is a function of its two colours, which JSON cannot carry: it is drawn once
// with stand-in colours and written back as a function that puts the real colours in their place.
const TWO_TONE_STAND_INS = { primaryColor: '\u0001orvanti-primary\u0001', secondaryColor: '\u0001orvanti-secondary\u0001' }

export function iconDefinitionSource (definition) {
  if (typeof definition.icon !== 'function') {
    return JSON.stringify({ ...definition, icon: withoutStyleElements(definition.icon) })
  }
  const { icon, ...rest } = definition
  let drawing = JSON.stringify(withoutStyleElements(icon(TWO_TONE_STAND_INS.primaryColor, TWO_TONE_STAND_INS.secondaryColor)))
  for (const [name, standIn] of Object.entries(TWO_TONE_STAND_INS)) {
    drawing = drawing.split(JSON.stringify(standIn)).join(name)
  }
  if (drawing.includes('orvanti-primary') || drawing.includes('orvanti-secondary')) {
    throw new Error(`icon ${definition.name} (${definition.theme}) uses its colours inside a longer value`)
  }
  return JSON.stringify(rest).replace(/}$/, `,"icon":function (primaryColor, secondaryColor) { return ${drawing} }}`)
}

// The module that stands in for the kit's icon set: every drawing of every theme of the wanted names.
function iconSubsetSource (wanted, libDir, load) {
  const lines = []
  for (const theme of ['outline', 'fill', 'twotone']) {
    for (const file of fs.readdirSync(path.join(libDir, theme)).sort()) {
      if (!file.endsWith('.js')) continue
      const definition = load(path.join(libDir, theme, file)).default
      if (definition && wanted.has(definition.name)) {
        lines.push(`export const ${file.slice(0, -3)} = ${iconDefinitionSource(definition)}`)
      }
    }
  }
  return lines.join('\n') + '\n'
}

function iconSubsetPlugin () {
  const require = createRequire(import.meta.url)
  const libDir = path.dirname(require.resolve('@ant-design/icons/lib/dist'))
  return {
    name: 'orvanti-icon-subset',
    enforce: 'pre',
    resolveId (id) {
      return id === ICONS_DIST ? ICONS_VIRTUAL : null
    },
    load (id) {
      if (id !== ICONS_VIRTUAL) return null
      const wanted = new Set(KIT_ICONS)
      for (const file of clientSourceFiles(root)) {
        this.addWatchFile(file)
        for (const name of iconNamesInSource(fs.readFileSync(file, 'utf8'))) wanted.add(name)
      }
      return iconSubsetSource(wanted, libDir, require)
    }
  }
}

// Under the shell's style nonce two library habits break: markup `style` attributes are ignored
// (the kit's auto-sized TextArea sets its measuring textarea's style that way and then measures
// wrong; `style.cssText` goes through the DOM and keeps working), and a `<style>` element without
// the nonce is refused (the resize detector inside the pro layout's container query injects one;
// it gets the entry page's nonce, read from the property since browsers hide the attribute).
const CSP_PATCHES = [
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

function cspPatches () {
  return {
    name: 'orvanti-csp-patches',
    enforce: 'pre',
    transform (code, id) {
      const patch = CSP_PATCHES.find((p) => p.file.test(id))
      if (!patch) return null
      if (!code.includes(patch.from)) {
        this.warn(`${id}: the line to patch was not found`)
        return null
      }
      return { code: code.replace(patch.from, patch.to), map: null }
    }
  }
}

// The view library and the UI kit, as far as the entry page needs them, go in one script of their
// own, which the entry page preloads. Packages that only pages load stay with those pages.
const UI_KIT_PACKAGES = /[\\/]node_modules[\\/](vue|vue-router|vuex|vue-i18n|ant-design-vue|@ant-design|@ant-design-vue|babel-runtime|babel-helper-vue-jsx-merge-props|vue-ref|vue-container-query|element-resize-detector|batch-processor|classnames|dom-align|dom-scroll-into-view|resize-observer-polyfill|lodash|omit\.js|shallowequal|warning|raf|performance-now|async-validator|tinycolor2|enquire\.js|is-mobile|component-classes|component-indexof|dom-matches|dom-closest|add-dom-event-listener|mutationobserver-shim|core-js|moment|intersperse|ismobilejs|array-tree-filter)[\\/]/

function staticallyReachedFromEntry (id, getModuleInfo, seen = new Set()) {
  if (seen.has(id)) return false
  seen.add(id)
  const info = getModuleInfo(id)
  if (!info) return false
  if (info.isEntry) return true
  return info.importers.some((importer) => staticallyReachedFromEntry(importer, getModuleInfo, seen))
}

function uiKitChunk (id, { getModuleInfo }) {
  if (!UI_KIT_PACKAGES.test(id) && id !== ICONS_VIRTUAL) return undefined
  if (/\.(css|less)(\?|$)/.test(id)) return undefined
  return staticallyReachedFromEntry(id, getModuleInfo) ? 'ui-kit' : undefined
}

export default defineConfig({
  root,
  base: './',
  publicDir: path.join(root, 'public'),
  plugins: [iconSubsetPlugin(), cspPatches(), vue2()],
  define: {
    __BUILD_SETTINGS__: JSON.stringify(buildSettings())
  },
  resolve: {
    alias: [
      { find: '@', replacement: root },
      // one copy of moment for the UI kit's date code and our locale imports
      { find: /^moment$/, replacement: path.join(here, 'node_modules/moment/moment.js') },
      // Less imports written as "~pkg/..." resolve from node_modules
      { find: /^~(.*)$/, replacement: '$1' }
    ]
  },
  css: {
    // Less in worker threads fails now and then while importing the UI kit's shared mixins
    // ("Cannot read properties of undefined (reading 'message')"); on the main thread it does not
    preprocessorMaxWorkers: 0,
    preprocessorOptions: {
      less: { javascriptEnabled: true, math: 'always' }
    }
  },
  build: {
    outDir: path.join(here, 'dist-client'),
    emptyOutDir: true,
    chunkSizeWarningLimit: 2000,
    commonjsOptions: { transformMixedEsModules: true },
    rollupOptions: { output: { manualChunks: uiKitChunk } }
  },
  test: {
    root: here,
    environment: 'jsdom',
    include: ['client/**/__tests__/**/*.{test,spec}.js', 'client/**/*.spec.js', 'dev-service/**/*.spec.js']
  }
})
