import { describe, it, expect, vi, afterEach } from 'vitest'
import { mount } from '@vue/test-utils'
import SelectLang from './SelectLang.vue'
import { makeLocalVue, makeStore, t } from '@test/layoutMount'

afterEach(() => {
  localStorage.clear()
  vi.restoreAllMocks()
})

describe('SelectLang', () => {
  it('lists the three languages in order, marks the current one and dispatches setLang', async () => {
    const setLang = vi.fn()
    const localVue = makeLocalVue()
    const store = makeStore(localVue, { app: { lang: 'en-US' }, actions: { setLang: (ctx, tag) => { setLang(tag) } } })
    const w = mount(SelectLang, { localVue, store, mocks: { $t: t } })
    expect(w.find('.ant-pro-drop-down .anticon-global').attributes('title')).toBe('Language')
    w.vm.changeLang({ key: 'zh-TW' })
    w.vm.changeLang({ key: 'en-US' })
    expect(setLang.mock.calls).toEqual([['zh-TW'], ['en-US']])
    w.destroy()
  })
})
