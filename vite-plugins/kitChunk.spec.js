// @vitest-environment node
// The kit chunk: kit packages the entry reaches statically go in "ui-kit"; the rest stays with its page.
import { describe, it, expect } from 'vitest'
import { uiKitChunk } from './kitChunk.js'
import { ICONS_VIRTUAL } from './iconSubset.js'

const kit = '/r/node_modules/ant-design-vue/es/button/index.js'
const kitStyle = '/r/node_modules/ant-design-vue/es/button/style/index.less'
const pageKit = '/r/node_modules/ant-design-vue/es/pagination/index.js'
const echarts = '/r/node_modules/echarts/core.js'
const graph = {
  '/r/client/main.js': { isEntry: true, importers: [] },
  '/r/client/views/page/Page.vue': { isEntry: false, importers: [] }, // loaded lazily: no static importer
  [kit]: { isEntry: false, importers: ['/r/client/main.js'] },
  [kitStyle]: { isEntry: false, importers: ['/r/client/main.js'] },
  [pageKit]: { isEntry: false, importers: ['/r/client/views/page/Page.vue'] },
  [echarts]: { isEntry: false, importers: ['/r/client/main.js'] },
  [ICONS_VIRTUAL]: { isEntry: false, importers: [kit] },
  // an import cycle that never reaches the entry
  '/r/node_modules/lodash/a.js': { isEntry: false, importers: ['/r/node_modules/lodash/b.js'] },
  '/r/node_modules/lodash/b.js': { isEntry: false, importers: ['/r/node_modules/lodash/a.js'] }
}
const meta = { getModuleInfo: (id) => graph[id] || null }

describe('kit chunk', () => {
  it.each([
    [kit, 'ui-kit'],
    [ICONS_VIRTUAL, 'ui-kit'],
    [kitStyle, undefined],
    [pageKit, undefined],
    [echarts, undefined],
    ['/r/node_modules/lodash/a.js', undefined],
    ['/r/node_modules/vue/unknown.js', undefined]
  ])('%s -> %s', (id, chunk) => { expect(uiKitChunk(id, meta)).toBe(chunk) })
})
