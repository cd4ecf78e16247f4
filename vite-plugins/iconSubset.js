// Build plugin: the UI kit's icon set trimmed to the icons the client names.
import fs from 'node:fs'
import path from 'node:path'
import { createRequire } from 'node:module'

// The UI kit registers its whole icon set (about 90 KB brotli) from '@ant-design/icons/lib/dist'.
// That module is replaced by the icons the client names: the kit's own internal icons, and every
// icon name written as a literal in the client's sources (`type="..."`, `icon="..."`, `icon: '...'`,
// literals inside a bound `:type`/`:icon`). An icon only named at run time must be listed below.
export const KIT_ICONS = [
  'close', 'close-circle', 'check', 'check-circle', 'exclamation-circle', 'info-circle',
  'question-circle', 'loading', 'left', 'right', 'up', 'down', 'search', 'file', 'caret-down',
  'caret-up', 'calendar', 'clock-circle', 'star', 'redo', 'plus', 'minus', 'picture', 'filter',
  'eye', 'eye-invisible', 'ellipsis', 'download', 'double-left', 'double-right', 'delete', 'bars',
  'arrow-left', 'arrow-right', 'paper-clip', 'upload', 'inbox', 'reload', 'menu-fold',
  'menu-unfold', 'setting', 'logout', 'user', 'global', 'bell', 'home', 'warning', 'copy', 'edit'
]
export const ICONS_DIST = '@ant-design/icons/lib/dist'
export const ICONS_VIRTUAL = '\0orvanti-icon-subset'

export function clientSourceFiles (dir, out = []) {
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
export function iconSubsetSource (wanted, libDir, load) {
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

// `sourceRoot` is the client's folder, whose sources name the icons.
export function iconSubsetPlugin (sourceRoot) {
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
      for (const file of clientSourceFiles(sourceRoot)) {
        this.addWatchFile(file)
        for (const name of iconNamesInSource(fs.readFileSync(file, 'utf8'))) wanted.add(name)
      }
      return iconSubsetSource(wanted, libDir, require)
    }
  }
}
