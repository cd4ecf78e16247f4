// Build plugin: the UI kit's icon set trimmed to the icons the client names, each icon delivered
// with the code that names it.
import fs from 'node:fs'
import path from 'node:path'
import { createRequire } from 'node:module'

// The UI kit registers its whole icon set (about 90 KB brotli) from '@ant-design/icons/lib/dist'.
// That module is replaced by the kit's own internal icons and the icons only named at run time
// (they must be listed below). Every other icon is registered by the module that names it as a
// literal (`type="..."`, `icon="..."`, `icon: '...'`, literals inside a bound `:type`/`:icon`):
// the module imports one small module per icon, which adds the icon's drawings to the kit's icon
// registry when it loads. So an icon that only a page names loads with that page's chunk, and
// the entry carries only the icons the entry's own modules name.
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
// `import 'virtual:orvanti-icon/<name>'` registers every drawing of that icon.
export const ICON_MODULE = 'virtual:orvanti-icon/'
const ICON_MODULE_RESOLVED = '\0' + ICON_MODULE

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

// Every drawing (all themes) of every icon of the set, by icon name: the file of each drawing.
export function iconDrawingFiles (libDir, load) {
  const files = new Map()
  for (const theme of ['outline', 'fill', 'twotone']) {
    for (const file of fs.readdirSync(path.join(libDir, theme)).sort()) {
      if (!file.endsWith('.js')) continue
      const definition = load(path.join(libDir, theme, file)).default
      if (!definition) continue
      if (!files.has(definition.name)) files.set(definition.name, [])
      files.get(definition.name).push(path.join(libDir, theme, file))
    }
  }
  return files
}

// The module that stands in for the kit's icon set: every drawing of every theme of the wanted names.
export function iconSubsetSource (wanted, drawings, load) {
  const lines = []
  for (const name of [...wanted].sort()) {
    for (const file of drawings.get(name) || []) {
      lines.push(`export const ${path.basename(file, '.js')} = ${iconDefinitionSource(load(file).default)}`)
    }
  }
  return lines.join('\n') + '\n'
}

// The module of one icon: its drawings added to the registry the kit's icon component draws from.
export function iconModuleSource (name, drawings, load) {
  const definitions = (drawings.get(name) || []).map((file) => iconDefinitionSource(load(file).default))
  return `import VueIcon from '@ant-design/icons-vue'\nVueIcon.add(${definitions.join(',\n')})\n`
}

// The icon imports a client module gets: the icons it names that exist and are not in the kit's set.
export function iconImportsFor (source, drawings) {
  const entrySet = new Set(KIT_ICONS)
  return [...iconNamesInSource(source)]
    .filter((name) => drawings.has(name) && !entrySet.has(name))
    .sort()
    .map((name) => `import ${JSON.stringify(ICON_MODULE + name)}`)
}

// `sourceRoot` is the client's folder: its modules (.vue, .js, .mjs) get the imports of the icons
// they name. The imports are appended after the compiled module (imports are hoisted, so they run
// first, and no line of the module moves).
export function iconSubsetPlugin (sourceRoot) {
  const require = createRequire(import.meta.url)
  const libDir = path.dirname(require.resolve(ICONS_DIST))
  let drawings = null
  const iconDrawings = () => (drawings = drawings || iconDrawingFiles(libDir, require))
  const root = path.resolve(sourceRoot) + path.sep
  return [{
    name: 'orvanti-icon-subset',
    enforce: 'pre',
    resolveId (id) {
      if (id === ICONS_DIST) return ICONS_VIRTUAL
      if (id.startsWith(ICON_MODULE)) return '\0' + id
      return null
    },
    load (id) {
      if (id === ICONS_VIRTUAL) return iconSubsetSource(new Set(KIT_ICONS), iconDrawings(), require)
      if (id.startsWith(ICON_MODULE_RESOLVED)) return iconModuleSource(id.slice(ICON_MODULE_RESOLVED.length), iconDrawings(), require)
      return null
    }
  }, {
    name: 'orvanti-icon-imports',
    enforce: 'post',
    transform (code, id) {
      if (id.includes('?') || !id.startsWith(root) || id.includes(`${path.sep}node_modules${path.sep}`)) return null
      if (!/\.(vue|js|mjs)$/.test(id)) return null
      const imports = iconImportsFor(fs.readFileSync(id, 'utf8'), iconDrawings())
      return imports.length ? { code: code + '\n' + imports.join('\n') + '\n', map: null } : null
    }
  }]
}
