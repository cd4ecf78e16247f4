// @vitest-environment node
// The kit patches: each one still finds its line in the installed package, and the plugin rewrites it.
import { describe, it, expect } from 'vitest'
import fs from 'node:fs'
import { createRequire } from 'node:module'
import less from 'less'
import { CSP_PATCHES, cspPatches, STYLE_PATCHES, kitStylePatches } from './kitPatches.js'

const require = createRequire(import.meta.url)
const installed = [
  require.resolve('ant-design-vue/es/input/calculateNodeHeight.js'),
  require.resolve('vue-container-query/dist/VueContainerQuery.common.js')
]

function transform (code, id) {
  const warnings = []
  const context = { warn: (m) => warnings.push(m), error: (m) => { throw new Error(m) } }
  return { result: cspPatches().transform.call(context, code, id), warnings }
}

describe('kit patches', () => {
  it.each(installed)('patches the installed %s', (file) => {
    const patch = CSP_PATCHES.find((p) => p.file.test(file))
    expect(patch).toBeTruthy()
    const code = fs.readFileSync(file, 'utf8')
    const { result } = transform(code, file)
    expect(result.code).toContain(patch.to)
    expect(result.code).toBe(code.replace(patch.from, patch.to))
    expect(result.code).not.toBe(code)
  })

  it.each(installed)('stops the build when %s no longer holds the patched line', (file) => {
    expect(() => transform('export default 1', file)).toThrow(/line to patch was not found/)
  })

  it('leaves every other module alone', () => {
    expect(transform('hiddenTextarea.setAttribute("style", x)', '/x/node_modules/other/index.js').result).toBeNull()
  })

  // the build's wrapper of a CommonJS module holds none of its lines
  it.each(installed)('leaves the wrappers of %s alone', (file) => {
    expect(transform('export * from "x"', file + '?commonjs-es-import').result).toBeNull()
  })
})

// The kit's stylesheet as the build compiles it, before the bundle's minifier.
async function compiledKitStylesheet () {
  const file = require.resolve('ant-design-vue/es/style/index.less')
  const { css } = await less.render(fs.readFileSync(file, 'utf8'), { filename: file, javascriptEnabled: true, math: 'always' })
  return { file, css }
}

function styleRun (modules) {
  const plugin = kitStylePatches()
  const context = { error: (m) => { throw new Error(m) } }
  plugin.buildStart.call(context)
  const results = modules.map(([code, id]) => plugin.transform.call(context, code, id))
  return { results, end: () => plugin.generateBundle.call(context) }
}

describe('kit style patches', () => {
  it('leaves marked elements out of the reset of pseudo-elements in the compiled kit stylesheet, whatever the query', async () => {
    const { file, css } = await compiledKitStylesheet()
    for (const id of [file, file + '?used']) {
      const { results, end } = styleRun([[css, id], ['a{}', '/x/client/views/page.less']])
      expect(results[1]).toBeNull()
      const patched = results[0].code
      expect(patched).toBe(css.replace(STYLE_PATCHES[0].from, STYLE_PATCHES[0].to))
      expect(patched).toContain(':where(:not([data-no-generated-content]))::before')
      expect(patched).not.toMatch(/\*::before|\*::after/)
      expect(end).not.toThrow()
    }
  })

  it('stops the build when the reset has moved, or when no module held it', async () => {
    const { file } = await compiledKitStylesheet()
    expect(() => styleRun([['*{box-sizing:border-box}', file]])).toThrow(/line to patch was not found/)
    const { end } = styleRun([['a{}', '/x/client/views/page.less']])
    expect(end).toThrow(/no module matched the style patch/)
  })
})

// Each table as a build runs it: the build's start, a transform of each module, the bundle.
const modulesOf = [...installed, require.resolve('ant-design-vue/es/style/index.less')]
const moduleFor = (patch) => modulesOf.find((id) => patch.file.test(id))
function build (plugin, modules) {
  const context = { error: (m) => { throw new Error(m) } }
  plugin.buildStart.call(context)
  for (const [code, id] of modules) plugin.transform.call(context, code, id)
  plugin.generateBundle.call(context)
}

describe('each patch table in a build', () => {
  const TABLES = [['CSP', cspPatches, CSP_PATCHES], ['style', kitStylePatches, STYLE_PATCHES]]

  it.each(TABLES)('the %s patches stop a build in which one of them met no module, and pass one that met each', (kind, plugin, patches) => {
    expect(patches.every(moduleFor)).toBe(true)
    for (const missing of patches) {
      const modules = patches.filter((p) => p !== missing).map((p) => [p.from, moduleFor(p)])
      expect(() => build(plugin(), [...modules, ['a{}', '/x/client/views/page.less']])).toThrow(`no module matched the ${kind} patch for ${missing.file}`)
    }
    expect(() => build(plugin(), patches.map((p) => [p.from, moduleFor(p)]))).not.toThrow()
  })

  it.each(TABLES)('the %s patches stop a build whose module holds the line twice', (kind, plugin, patches) => {
    for (const patch of patches) {
      expect(() => build(plugin(), [[patch.from + '\n' + patch.from, moduleFor(patch)]])).toThrow(/there more than once/)
    }
  })
})
