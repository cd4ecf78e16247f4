// @vitest-environment node
// Where the icons land in a build: a small app (fixtures/icon-pages) built with the icon plugin and
// the kit's chunk rule. A page's icon must be registered before the page draws: in the entry, or in
// the page's chunk or one it imports statically. Only the entry's own icons may be in the entry.
import { describe, it, expect } from 'vitest'
import path from 'node:path'
import { createRequire } from 'node:module'
import { fileURLToPath } from 'node:url'
import { build } from 'vite'
import vue2 from '@vitejs/plugin-vue2'
import { iconSubsetPlugin, ICON_MODULE, ICONS_VIRTUAL, KIT_ICONS } from './iconSubset.js'
import { uiKitChunk } from './kitChunk.js'

const require = createRequire(import.meta.url)
const libDir = path.dirname(require.resolve('@ant-design/icons/lib/dist'))
const fixture = fileURLToPath(new URL('./fixtures/icon-pages/', import.meta.url))

describe('icon chunks', () => {
  it('puts each icon in the chunks of the modules that name it', async () => {
    const { output } = await build({
      configFile: false,
      root: fixture,
      logLevel: 'silent',
      plugins: [iconSubsetPlugin(fixture), vue2()],
      build: {
        write: false,
        minify: false,
        rollupOptions: { input: path.join(fixture, 'main.js'), output: { manualChunks: uiKitChunk } }
      }
    })
    const chunks = new Map(output.filter((o) => o.type === 'chunk').map((c) => [c.fileName, c]))
    const registered = (chunk, seen = new Set()) => {
      if (seen.has(chunk.fileName)) return new Set()
      seen.add(chunk.fileName)
      const names = new Set(chunk.moduleIds.filter((id) => id.startsWith('\0' + ICON_MODULE)).map((id) => id.slice(ICON_MODULE.length + 1)))
      if (chunk.moduleIds.includes(ICONS_VIRTUAL)) for (const name of KIT_ICONS) names.add(name)
      for (const file of chunk.imports) for (const name of registered(chunks.get(file), seen)) names.add(name)
      return names
    }
    const byModule = (suffix) => [...chunks.values()].find((c) => c.moduleIds.some((id) => id.endsWith(suffix)))
    const entry = registered([...chunks.values()].find((c) => c.isEntry))
    expect([...entry].filter((n) => !KIT_ICONS.includes(n))).toEqual(['github'])
    expect(entry.has('close')).toBe(true)
    const pageA = registered(byModule('PageA.vue'))
    const pageB = registered(byModule('pageB.js'))
    expect([...pageA].filter((n) => !entry.has(n)).sort()).toEqual(['api', 'cloud'])
    expect([...pageB].filter((n) => !entry.has(n)).sort()).toEqual(['cloud', 'sound'])
    // the drawings themselves travel with the page: the outline path of "api" is in page A's chunks only
    const apiPath = require(path.join(libDir, 'outline/ApiOutline.js')).default.icon.children[0].attrs.d
    const holders = [...chunks.values()].filter((c) => c.code.includes(apiPath)).map((c) => c.fileName)
    expect(holders).toHaveLength(1)
    expect(byModule('PageA.vue').imports.concat(byModule('PageA.vue').fileName)).toContain(holders[0])
  }, 180000)

})
