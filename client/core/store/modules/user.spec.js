import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import Vue from 'vue'
import Vuex from 'vuex'
import MockAdapter from 'axios-mock-adapter'

vi.mock('ant-design-vue/es/notification', () => ({ default: { error: vi.fn() } }))
vi.mock('ant-design-vue/es/notification/style', () => ({}))

Vue.use(Vuex)
const { request } = await import('@/core/request')
const { appStorage, LOGIN_TTL_MS } = await import('@/core/storage')
const { default: userModule, timeFix, initialUserState, welcome, WELCOME_PHRASES } = await import('@/core/store/modules/user')

const companion = (key) => JSON.parse(localStorage.getItem('__storejs_expire_mixin_' + key))
const makeStore = () => new Vuex.Store({ modules: { user: userModule } })
let mock

beforeEach(() => {
  localStorage.clear()
  window.location.hash = '#/user/login'
  vi.spyOn(console, 'warn').mockImplementation(() => {}) // user-info reads without a token warn
  mock = new MockAdapter(request)
})
afterEach(() => { mock.restore(); vi.useRealTimers(); vi.restoreAllMocks() })

describe('Login', () => {
  it('stores token, record and roles with 7 days from the reply, and fills the store', async () => {
    vi.useFakeTimers({ now: 1767225600000, toFake: ['Date'] })
    const userinfo = { id: 7, username: 'demo', nickname: 'Demo', avatar: '/a.png', role: { id: 3, permissions: [] } }
    mock.onPost('/api/auth/login').reply(200, { code: 1, msg: 'ok', data: { token: 'tok', userinfo } })
    const store = makeStore()
    const reply = await store.dispatch('Login', { username: 'demo', password: 'pw', turnstile_token: null })
    expect(reply.data.token).toBe('tok')
    expect(JSON.parse(mock.history.post[0].data)).toEqual({ username: 'demo', password: 'pw', turnstile_token: null })
    expect(store.state.user).toEqual({
      token: 'tok', name: 'Demo', avatar: '/a.png', info: userinfo, roles: [{ id: 3, permissionList: ['dashboard'] }],
      welcome: expect.any(String)
    })
    expect(WELCOME_PHRASES).toContain(store.state.user.welcome)
    expect(appStorage.get('Access-Token')).toBe('tok')
    expect(appStorage.get('User-Info')).toEqual(userinfo)
    expect(appStorage.get('User-Roles')).toEqual([{ id: 3, permissionList: ['dashboard'] }])
    for (const key of ['Access-Token', 'User-Info', 'User-Roles']) expect(companion(key)).toBe(1767225600000 + LOGIN_TTL_MS)
  })

  it.each([
    ['no name and no avatar', {}, 'User', '/avatar2.jpg', [{ id: 'default', permissionList: [] }]],
    ['username only, role as text', { username: 'u1', role: 'admin' }, 'u1', '/avatar2.jpg', [{ id: 'admin', permissionList: ['dashboard'] }]],
    ['role with permissions', { role: { id: 'm', permissions: ['a'] } }, 'User', '/avatar2.jpg', [{ id: 'm', permissionList: ['a'] }]]
  ])('%s', async (_n, userinfo, name, avatar, roles) => {
    mock.onPost('/api/auth/login').reply(200, { code: 1, data: { token: 't', userinfo } })
    const store = makeStore()
    await store.dispatch('Login', {})
    expect([store.state.user.name, store.state.user.avatar, store.state.user.roles]).toEqual([name, avatar, roles])
  })

  it('a refusal rejects with the reply\'s msg and stores nothing', async () => {
    mock.onPost('/api/auth/login').reply(200, { code: 0, msg: '密码错误', data: { failed_attempts: 2 } })
    const store = makeStore()
    await expect(store.dispatch('Login', {})).rejects.toThrow('密码错误')
    mock.onPost('/api/auth/login').reply(200, { code: 0 })
    await expect(store.dispatch('Login', {})).rejects.toThrow('Login failed')
    expect(localStorage.length).toBe(0)
  })

  it('an HTTP refusal rejects with the request\'s error', async () => {
    mock.onPost('/api/auth/login').reply(429, { msg: 'slow down', data: { captcha_required: true } })
    const err = await makeStore().dispatch('Login', {}).catch((e) => e)
    expect(err.response.data.data.captcha_required).toBe(true)
    expect(localStorage.length).toBe(0)
  })
})

describe('GetInfo and FetchUserInfo', () => {
  it('GetInfo fetches, stores the record and the roles as sent', async () => {
    appStorage.set('Access-Token', 'tok', Date.now() + 1000)
    const info = { id: 1, nickname: '', username: 'demo', avatar: '', role: { id: 'user', permissions: ['x'] }, is_demo: true }
    mock.onGet('/api/auth/info').reply(200, { code: 1, data: info })
    const store = makeStore()
    store.commit('SET_AVATAR', '/keep.png')
    expect(await store.dispatch('GetInfo')).toEqual(info)
    expect(mock.history.get[0].headers['Content-Type']).toBe('application/json;charset=UTF-8')
    expect(store.state.user.name).toBe('demo')
    expect(store.state.user.avatar).toBe('/keep.png')
    expect(store.state.user.roles).toEqual([{ id: 'user', permissions: ['x'] }])
    expect(appStorage.get('User-Roles')).toEqual([{ id: 'user', permissions: ['x'] }])
    expect(appStorage.get('Access-Token')).toBe('tok')
    expect(companion('Access-Token')).toBeLessThan(Date.now() + 2000) // the token is not renewed
  })

  it('GetInfo answers from a complete cached record without asking; an incomplete one asks', async () => {
    const store = makeStore()
    store.commit('SET_INFO', { id: 1, is_demo: false, must_change_initial_password: false })
    expect((await store.dispatch('GetInfo')).id).toBe(1)
    expect(mock.history.get).toHaveLength(0)
    expect(store.state.user.roles).toEqual([{ id: 'default', permissionList: [] }])
    store.commit('SET_INFO', { id: 1, is_demo: false })
    mock.onGet('/api/auth/info').reply(200, { code: 1, data: { id: 2, roles: [{ id: 'a' }] } })
    await store.dispatch('GetInfo')
    expect(mock.history.get).toHaveLength(1)
    expect(store.state.user.roles).toEqual([{ id: 'a' }])
  })

  it('GetInfo keeps the store on failure and passes the HTTP 401 on', async () => {
    const store = makeStore()
    store.commit('SET_NAME', { name: 'old' })
    mock.onGet('/api/auth/info').reply(200, { code: 0 })
    await expect(store.dispatch('GetInfo')).rejects.toThrow('用户信息不存在')
    mock.onGet('/api/auth/info').reply(401, { code: 401 })
    const err = await store.dispatch('GetInfo').catch((e) => e)
    expect(err.response.status).toBe(401)
    expect(store.state.user.name).toBe('old')
  })

  it('FetchUserInfo renews the record but leaves the roles', async () => {
    const store = makeStore()
    store.commit('SET_ROLES', [{ id: 'r' }])
    mock.onGet('/api/auth/info').reply(200, { code: 1, data: { id: 3, nickname: 'N', avatar: '/n.png', role: 'x' } })
    await store.dispatch('FetchUserInfo')
    expect(store.state.user).toMatchObject({ name: 'N', avatar: '/n.png', roles: [{ id: 'r' }] })
    expect(appStorage.get('User-Info').id).toBe(3)
    expect(appStorage.get('User-Roles')).toBeUndefined()
    mock.onGet('/api/auth/info').reply(200, { code: 5 })
    await expect(store.dispatch('FetchUserInfo')).rejects.toThrow('获取用户信息失败')
  })
})

describe('Logout', () => {
  function signedIn () {
    for (const key of ['Access-Token', 'User-Info', 'User-Roles', 'PHPSESSID']) appStorage.set(key, 'x')
    appStorage.set('lang', 'en-US')
    document.cookie = 'PHPSESSID=sess; path=/'
    const store = makeStore()
    store.commit('SET_TOKEN', 'tok')
    store.commit('SET_NAME', { name: 'Demo', welcome: 'Good morning' })
    store.commit('SET_AVATAR', '/a.png')
    store.commit('SET_ROLES', [{ id: 'r' }])
    store.commit('SET_INFO', { id: 1 })
    return store
  }
  const signedOut = { token: '', name: '', welcome: '', avatar: '', roles: [], info: {} }

  it.each([
    ['the service answers', (m) => m.onPost('/api/auth/logout').reply(200, { code: 1 })],
    ['the service is unreachable', (m) => m.onPost('/api/auth/logout').networkError()],
    ['the service answers 500', (m) => m.onPost('/api/auth/logout').reply(500, {})]
  ])('signs out completely when %s', async (_n, arrange) => {
    const store = signedIn()
    arrange(mock)
    await expect(store.dispatch('Logout')).resolves.toBeUndefined()
    expect(store.state.user).toEqual(signedOut)
    expect(Object.keys(localStorage)).toEqual(['lang'])
    expect(document.cookie).not.toMatch(/PHPSESSID=sess/)
    // the next request no longer carries the old session
    mock.onGet('/api/x').reply(200, { code: 1 })
    await request({ url: '/api/x' })
    expect(mock.history.get[0].headers.Authorization).toBeUndefined()
    expect(document.cookie).not.toMatch(/PHPSESSID/)
  })
})

describe('initial state', () => {
  it('reads the stored login; a record without is_demo starts without roles', () => {
    appStorage.set('Access-Token', { token: 'tok' })
    appStorage.set('User-Info', { nickname: 'N', avatar: '/a.png', is_demo: false })
    appStorage.set('User-Roles', { id: 'r' })
    expect(initialUserState()).toEqual({ token: 'tok', name: 'N', welcome: '', avatar: '/a.png', roles: [{ id: 'r' }], info: { nickname: 'N', avatar: '/a.png', is_demo: false } })
    appStorage.set('User-Info', { username: 'u' })
    expect(initialUserState()).toMatchObject({ name: 'u', roles: [] })
  })

  it('reads expired login keys as missing', () => {
    appStorage.set('Access-Token', 'tok', Date.now() - 1)
    appStorage.set('User-Info', { is_demo: true }, Date.now() - 1)
    expect(initialUserState()).toEqual({ token: '', name: '', welcome: '', avatar: '', roles: [], info: {} })
  })
})

describe('welcome text', () => {
  it('is one of four fixed phrases, whatever the random draw', () => {
    expect(WELCOME_PHRASES).toHaveLength(4)
    expect([0, 0.26, 0.51, 0.76, 0.999999].map((r) => welcome(() => r))).toEqual([...WELCOME_PHRASES, WELCOME_PHRASES[3]])
  })

  it('SET_NAME keeps the greeting when only the name is refreshed', () => {
    const store = makeStore()
    store.commit('SET_NAME', { name: 'neo', welcome: 'Good morning' })
    store.commit('SET_NAME', { name: 'Neo' })
    expect([store.state.user.name, store.state.user.welcome]).toEqual(['Neo', 'Good morning'])
  })
})

describe('timeFix', () => {
  it.each([['11:59', 'Good morning'], ['12:00', 'Good afternoon'], ['17:59', 'Good afternoon'], ['18:00', 'Good evening'], ['00:00', 'Good morning']])('%s', (hm, text) => {
    const [h, m] = hm.split(':').map(Number)
    expect(timeFix(new Date(2026, 0, 1, h, m))).toBe(text)
  })
})
