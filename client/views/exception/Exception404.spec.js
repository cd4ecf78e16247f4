import { describe, it, expect, vi } from 'vitest'
import { mount, createLocalVue } from '@vue/test-utils'
import Result from 'ant-design-vue/es/result'
import Button from 'ant-design-vue/es/button'
import Exception404 from './Exception404.vue'

describe('Exception404', () => {
  it('shows the fixed texts and goes home', async () => {
    const localVue = createLocalVue()
    localVue.use(Result)
    localVue.use(Button)
    const push = vi.fn(() => Promise.resolve())
    const wrapper = mount(Exception404, { localVue, mocks: { $router: { push } } })
    expect(wrapper.text()).toContain('404')
    expect(wrapper.text()).toContain('Sorry, the page you visited does not exist.')
    const button = wrapper.find('button.ant-btn-primary')
    expect(button.text().replace(/\s/g, '')).toBe('BackHome')
    await button.trigger('click')
    expect(push).toHaveBeenCalledWith({ path: '/' })
  })
})
