// The build's icon subset: which names it finds in a source, the drawings it hands the kit, and
// icons drawn through it (the test run uses the same build plugins).
import { describe, it, expect } from 'vitest'
import fs from 'node:fs'
import path from 'node:path'
import { createRequire } from 'node:module'
import { mount } from '@vue/test-utils'
import Icon from 'ant-design-vue/es/icon'
import 'virtual:orvanti-icon/bulb'
import {
  iconNamesInSource, withoutStyleElements, iconDefinitionSource, iconImportsFor, iconDrawingFiles, ICON_MODULE
} from './iconSubset.js'

const require = createRequire(import.meta.url)
const libDir = path.dirname(require.resolve('@ant-design/icons/lib/dist'))
const twoToneDir = path.join(libDir, 'twotone')

describe('icon subset', () => {
  it('finds icon names written as literals in templates and scripts', () => {
    const source = `
      <a-icon type="radar-chart" /> <a-button icon="download" /> <a-icon :type="open ? 'eye' : 'eye-invisible'" />
      meta: { title: 'menu.x', icon: 'shopping-cart' }, Modal.confirm({ iconType: 'warning' })
      <a-icon :type="item.icon" /> const text = 'not-an-icon-here'`
    expect([...iconNamesInSource(source)].sort()).toEqual(['download', 'eye', 'eye-invisible', 'radar-chart', 'shopping-cart', 'warning'])
  })

  it('gives a module the imports of the icons it names, leaving out the kit\'s own and non-icons', () => {
    const drawings = iconDrawingFiles(libDir, require)
    expect(drawings.get('api').map((f) => path.basename(f))).toEqual(['ApiOutline.js', 'ApiFill.js', 'ApiTwoTone.js'])
    const source = `<a-icon type="api" /> <a-icon type="close" /> <a-button type="primary" /> { icon: 'sound' }`
    expect(iconImportsFor(source, drawings)).toEqual([`import "${ICON_MODULE}api"`, `import "${ICON_MODULE}sound"`])
    expect(iconImportsFor('const a = 1', drawings)).toEqual([])
  })

  it('drops the empty style element some drawings carry', () => {
    const plus = {
      tag: 'svg',
      attrs: {},
      children: [{ tag: 'defs', attrs: {}, children: [{ tag: 'style', attrs: {} }] }, { tag: 'path', attrs: { d: 'M0' } }]
    }
    expect(withoutStyleElements(plus)).toEqual({ tag: 'svg', attrs: {}, children: [{ tag: 'path', attrs: { d: 'M0' } }] })
  })

  it('hands over every two-tone drawing as a function of its two colours', () => {
    const files = fs.readdirSync(twoToneDir).filter((f) => f.endsWith('.js'))
    expect(files.length).toBeGreaterThan(100)
    for (const file of files) {
      const original = require(path.join(twoToneDir, file)).default
      const copy = new Function(`return ${iconDefinitionSource(original)}`)()
      expect(copy.name).toBe(original.name)
      expect(copy.theme).toBe('twotone')
      expect(copy.icon('#123456', '#abcdef')).toEqual(withoutStyleElements(original.icon('#123456', '#abcdef')))
    }
  })
})

const fills = (wrapper) => wrapper.findAll('path').wrappers.map((p) => p.attributes('fill'))

// "bulb" is no icon of the kit's own set: this file's import of its module registers it.
describe('two-tone icons', () => {
  it.each([
    ['bulb', {}, ['#e6f7ff', '#1890ff']],
    ['warning', {}, ['#1890ff', '#e6f7ff', '#1890ff']],
    ['bulb', { twoToneColor: '#fa8c16' }, ['#fff7e6', '#fa8c16']]
  ])('%s drawn in two tones %o', (type, extra, expected) => {
    const wrapper = mount({ render: (h) => h(Icon, { props: { type, theme: 'twoTone', ...extra } }) })
    expect(wrapper.find('svg').attributes('data-icon')).toBe(type)
    expect(fills(wrapper)).toEqual(expected)
  })
})
