// @vitest-environment node
// The build's icon subset: which names it finds in a source, and the drawings it hands the kit.
import { describe, it, expect } from 'vitest'
import { iconNamesInSource, withoutStyleElements } from '../../../vite.config.js'

describe('icon subset', () => {
  it('finds icon names written as literals in templates and scripts', () => {
    const source = `
      <a-icon type="radar-chart" /> <a-button icon="download" /> <a-icon :type="open ? 'eye' : 'eye-invisible'" />
      meta: { title: 'menu.x', icon: 'shopping-cart' }, Modal.confirm({ iconType: 'warning' })
      <a-icon :type="item.icon" /> const text = 'not-an-icon-here'`
    expect([...iconNamesInSource(source)].sort()).toEqual(['download', 'eye', 'eye-invisible', 'radar-chart', 'shopping-cart', 'warning'])
  })

  it('drops the empty style element some drawings carry', () => {
    const plus = {
      tag: 'svg',
      attrs: {},
      children: [{ tag: 'defs', attrs: {}, children: [{ tag: 'style', attrs: {} }] }, { tag: 'path', attrs: { d: 'M0' } }]
    }
    expect(withoutStyleElements(plus)).toEqual({ tag: 'svg', attrs: {}, children: [{ tag: 'path', attrs: { d: 'M0' } }] })
  })
})
