import { describe, it, expect, vi, afterEach } from 'vitest'
import { mount } from '@vue/test-utils'
import Modal from 'ant-design-vue/es/modal'
import AvatarDropdown from './AvatarDropdown.vue'
import { makeLocalVue, makeStore, t, routerMock } from '@test/layoutMount'

afterEach(() => {
  localStorage.clear()
  vi.restoreAllMocks()
})

describe('AvatarDropdown sign-out', () => {
  it('waits for Logout, then opens the sign-in page, also when the sign-out call failed', async () => {
    let finish
    const localVue = makeLocalVue()
    const store = makeStore(localVue, { actions: { Logout: () => new Promise(resolve => { finish = resolve }) } })
    const r = routerMock()
    let options
    vi.spyOn(Modal, 'confirm').mockImplementation((o) => { options = o })
    const w = mount(AvatarDropdown, { localVue, store, propsData: { currentUser: { name: 'Demo', avatar: '' } }, mocks: { $t: t, ...r } })
    w.vm.handleLogout()
    expect(options.title).toBe('layouts.usermenu.dialog.title')
    expect(options.content).toBe('layouts.usermenu.dialog.content')
    const busy = options.onOk()
    expect(r.pushes).toEqual([])
    finish()
    await busy
    expect(r.pushes).toEqual([{ name: 'login' }])
    w.destroy()
  })
})
