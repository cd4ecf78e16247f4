import { describe, it, expect, vi } from 'vitest'

const core = vi.hoisted(() => ({ stored: {} }))
// the login keys' expiry is the core's own
vi.mock('@/core/storage', async (importOriginal) => (await import('@test/memoryStorage')).memoryStorage(await importOriginal(), core))
vi.mock('@/core/store/modules/user', async (importOriginal) => ({ ...(await importOriginal()), timeFix: () => 'Good morning' }))

const { applySignInResult, notifyWelcome } = await import('./signInResult')

function fakeStore () {
  const state = { roles: [] }
  return {
    commit: vi.fn((name, value) => { if (name === 'SET_ROLES') state.roles = value }),
    getters: { get roles () { return state.roles } }
  }
}

describe('applySignInResult', () => {
  it.each([
    ['no userinfo: the token, then the default roles', { token: 't1' }, ['Access-Token', 'User-Roles'], [{ id: 'default', permissionList: [] }]],
    ['an empty role list: the default roles after the render', { token: 't2', userinfo: { nickname: 'N', role: [] } }, ['Access-Token', 'User-Info', 'User-Roles'], [{ id: 'default', permissionList: [] }]],
    ['a role record is wrapped', { token: 't3', userinfo: { username: 'u', role: { id: 2, permissions: ['x'] } } }, ['Access-Token', 'User-Info', 'User-Roles'], [{ id: 2, permissions: ['x'] }]]
  ])('%s', async (_name, data, keys, roles) => {
    core.stored = {}
    const store = fakeStore()
    const router = { push: vi.fn(() => Promise.resolve()) }
    await applySignInResult(data, { store, router })
    expect(Object.keys(core.stored).sort()).toEqual(keys.slice().sort())
    expect(core.stored['User-Roles'].value).toEqual(roles)
    expect(store.getters.roles).toEqual(roles)
    if (!data.userinfo) expect(store.commit.mock.calls.map((c) => c[0])).toEqual(['SET_TOKEN', 'SET_ROLES'])
    expect(router.push).toHaveBeenCalledWith('/')
  })

  it('a refused navigation still ends the sign-in', async () => {
    core.stored = {}
    const router = { push: vi.fn(() => Promise.reject(new Error('redundant navigation'))) }
    await expect(applySignInResult({ token: 't4' }, { store: fakeStore(), router })).resolves.toBe(undefined)
    expect(core.stored['Access-Token'].value).toBe('t4')
  })
})

describe('notifyWelcome', () => {
  it('greets with the time of day before the tail', () => {
    const notification = { success: vi.fn() }
    notifyWelcome(notification, 'welcome back.')
    expect(notification.success).toHaveBeenCalledWith({ message: 'Welcome', description: 'Good morning, welcome back.' })
  })
})
