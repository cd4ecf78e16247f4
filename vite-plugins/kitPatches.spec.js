// @vitest-environment node
// The kit patches: each one still finds its line in the installed package, and the plugin rewrites it.
import { describe, it, expect } from 'vitest'
import fs from 'node:fs'
import { createRequire } from 'node:module'
import { CSP_PATCHES, cspPatches } from './kitPatches.js'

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
})
