// Two-tone icons through the build's icon subset (the test run uses the same build plugins).
import { describe, it, expect } from 'vitest'
import { mount } from '@vue/test-utils'
import Icon from 'ant-design-vue/es/icon'

const fills = (wrapper) => wrapper.findAll('path').wrappers.map((p) => p.attributes('fill'))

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
