import { describe, it, expect, vi, afterEach } from 'vitest'
import Vue from 'vue'
import { mount } from '@vue/test-utils'
import InputNumber from 'ant-design-vue/es/input-number'
import Slider from 'ant-design-vue/es/slider'
import { numberBoxValue, sliderValue, optionValue, BOX_LIMIT } from './controlValues'

Vue.use(InputNumber)
Vue.use(Slider)

const SCORE = { min: 0, max: 100 }
const WHOLE = { min: 0, max: 1000, precision: 0 }
const PRICE = { min: 0, precision: 4 }

describe('what a number box holds', () => {
  it.each([
    ['a number in range', 62.5, SCORE, 62.5],
    ['more decimals than a box writes (1e-101)', 1e-101, SCORE, 0],
    ['the smallest double', 5e-324, SCORE, 0],
    ['a tiny number of two digits', 1.5e-7, SCORE, 0],
    ['the sixth decimal, rounded in decimal', 0.0000005, SCORE, 0.000001],
    ['a plain number of many decimals', 0.30000000000000004, SCORE, 0.30000000000000004],
    ['-0', -0, SCORE, 0],
    ['just above the bound', 100.0000001, SCORE, null],
    ['a negative number below the bound', -3, SCORE, null],
    ['1e21 beyond a box of no bounds', 1e21, {}, null],
    ['the largest a box of no bounds holds', BOX_LIMIT, {}, BOX_LIMIT],
    ['a huge negative number', -1e308, {}, null],
    ['decimals past the precision', 70.5, WHOLE, 71],
    ['float noise at the precision', 1.005, { precision: 2 }, 1.01],
    ['a tiny price at the precision', 1e-101, PRICE, 0],
    ['-0.00004 at four decimals', -0.00004, { precision: 4 }, 0],
    ['off the step: a box keeps it (it holds what is typed)', 62, { min: 0, max: 100, step: 5 }, 62],
    ['a number written as text', '60', SCORE, null],
    ['NaN-like text', 'NaN', SCORE, null],
    ['NaN', NaN, SCORE, null],
    ['Infinity', Infinity, SCORE, null],
    ['null', null, SCORE, null],
    ['a boolean', true, SCORE, null],
    ['a record', {}, SCORE, null]
  ])('%s: %s', (name, value, box, expected) => {
    expect(numberBoxValue(value, box, null)).toBe(expected)
  })

  it.each([
    ['above', 1e21, 100], ['below', -1e30, 0], ['just above', 100.0000001, 100], ['above, past the precision', 1000.4, 1000]
  ])('brings a number %s the bounds into them when asked', (name, value, expected) => {
    expect(numberBoxValue(value, { ...SCORE, max: value === 1000.4 ? 1000 : 100, precision: 0, clamp: true }, 60)).toBe(expected)
  })

  it('gives the fallback it is given', () => {
    expect(numberBoxValue('abc', SCORE, 60)).toBe(60)
    expect(numberBoxValue(101, SCORE, 60)).toBe(60)
    expect(numberBoxValue(101, { ...SCORE, clamp: true }, 60)).toBe(100)
  })
})

describe('what a slider holds', () => {
  const TECH = { min: 30, max: 90, step: 5, clamp: true }
  it.each([
    ['a point of the grid', 65, TECH, 65],
    ['off the step, to the nearest point', 62, TECH, 60],
    ['half a step, up', 62.5, TECH, 65],
    ['below the bounds', 1e-101, TECH, 30],
    ['the smallest double', 5e-324, TECH, 30],
    ['above the bounds', 1e21, TECH, 90],
    ['-0', -0, { min: -10, max: 10, step: 5 }, 0],
    ['a decimal step', 0.30000000000000004, { min: 0, max: 1, step: 0.1 }, 0.3],
    ['a maximum off the grid: the grid\'s last point', 99, { min: 0, max: 99, step: 5 }, 95],
    ['beyond the bounds without clamping', 91, { ...TECH, clamp: false }, null],
    ['text', '65', TECH, null],
    ['NaN', NaN, TECH, null]
  ])('%s: %s', (name, value, slider, expected) => {
    expect(sliderValue(value, slider, null)).toBe(expected)
  })
})

describe('what a select or a radio group holds', () => {
  it.each([
    ['an option', '1H', '1H'],
    ['an option of records', 240, 240, [{ value: 60 }, { value: 240 }]],
    ['no option', '2D', '1D'],
    ['an option\'s value of another type', 240, '1D'],
    ['a record', {}, '1D'],
    ['missing', undefined, '1D']
  ])('%s', (name, value, expected, options = ['1D', '1H', '4H', '1W', '240']) => {
    expect(optionValue(value, options, '1D')).toBe(expected)
  })
})

// What the kit itself does with each value the rule gives: the box draws it without an error and
// gives it back unchanged once it has had the focus; the slider draws it and reports no change.
describe('the kit holds what the rule gives', () => {
  afterEach(() => vi.restoreAllMocks())
  const ODD = [1e-101, 5e-324, 1.5e-7, 3.552713678800501e-15, -0, 1e21, -1e30, 1e307, 100.0000001, 62, 62.5, 0.30000000000000004, 70.5, 1.005]
  const BOXES = [
    { min: 0, max: 100, step: 5 },
    { min: 0, max: 100, step: 5, precision: 0, clamp: true },
    { min: 0, step: 0.01 },
    { min: 0, step: 0.0001, precision: 4 },
    { min: 0.5, max: 10, step: 0.5 }
  ]

  it.each(BOXES.map((box) => [JSON.stringify(box), box]))('number box %s', async (name, box) => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {})
    for (const odd of ODD) {
      const value = numberBoxValue(odd, box, null)
      const changes = []
      const wrapper = mount({
        render (h) { return h('a-input-number', { props: { ...box, value }, on: { change: (v) => changes.push(v) } }) }
      }, { attachTo: document.body })
      await Vue.nextTick()
      const input = wrapper.find('input')
      await input.trigger('focus')
      await input.trigger('blur')
      expect(errors.mock.calls, `${odd} as ${value}`).toEqual([])
      if (value !== null) expect(changes.every((v) => v === value), `${odd} as ${value}: ${changes}`).toBe(true)
      wrapper.destroy()
    }
  })

  it('slider', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {})
    const slider = { min: 30, max: 90, step: 5, clamp: true }
    for (const odd of ODD) {
      const value = sliderValue(odd, slider, null)
      const changes = []
      const wrapper = mount({
        render (h) { return h('a-slider', { props: { min: slider.min, max: slider.max, step: slider.step, value }, on: { change: (v) => changes.push(v) } }) }
      }, { attachTo: document.body })
      await Vue.nextTick()
      await Vue.nextTick()
      expect(wrapper.find('[role="slider"]').attributes('aria-valuenow'), String(odd)).toBe(String(value))
      expect(changes).toEqual([])
      expect(errors.mock.calls, String(odd)).toEqual([])
      wrapper.destroy()
    }
  })
})
