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

export function buildSettings (env = process.env) {
  const pick = (name) => (env[name] === undefined ? undefined : String(env[name]))
  return {
    CLIENT: pick('CLIENT'),
    SERVER_URL: pick('SERVER_URL'),
    API_BASE_URL: pick('API_BASE_URL'),
    CLIENT_ALLOW_HTTP: pick('CLIENT_ALLOW_HTTP')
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
    if (entry.name === 'node_modules' || entry.name === '__tests__') continue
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
      const lines = []
      for (const theme of ['outline', 'fill', 'twotone']) {
        for (const file of fs.readdirSync(path.join(libDir, theme))) {
          if (!file.endsWith('.js')) continue
          const definition = require(path.join(libDir, theme, file)).default
          if (definition && wanted.has(definition.name)) {
            lines.push(`export const ${file.slice(0, -3)} = ${JSON.stringify(definition)}`)
          }
        }
      }
      return lines.join('\n') + '\n'
    }
  }
}

export default defineConfig({
  root,
  base: './',
  publicDir: path.join(root, 'public'),
  plugins: [iconSubsetPlugin(), vue2()],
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
    preprocessorOptions: {
      less: { javascriptEnabled: true, math: 'always' }
    }
  },
  build: {
    outDir: path.join(here, 'dist-client'),
    emptyOutDir: true,
    assetsDir: 'assets',
    chunkSizeWarningLimit: 2000,
    commonjsOptions: { transformMixedEsModules: true }
  },
  test: {
    root: here,
    environment: 'jsdom',
    include: ['client/**/__tests__/**/*.{test,spec}.js', 'client/**/*.spec.js', 'dev-service/**/*.spec.js'],
    globals: false
  }
})
