import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'

const warning = vi.fn()
vi.mock('@/core/router/initialPassword', () => ({ showInitialPasswordWarning: () => warning() }))

const { decideAccess, isPublicRoute, createAccessGuard, installAccessGuard } = await import('@/core/router/guard')
const { defaultRole } = await import('@/core/store/modules/user')
const { default: NProgress } = await import('nprogress')
const { resolveLoginRedirect } = await import('@/core/router/loginRedirect')
const { appStorage, ACCESS_TOKEN } = await import('@/core/storage')

describe('decideAccess', () => {
  it.each([
    // hasToken, isPublic, rolesKnown, path, outcome (row)
    [true, true, false, '/user/login', 'home'], // 1
    [true, true, true, '/user/login', 'home'], // 1
    [false, true, false, '/daily-funds', 'continue'], // 2
    [false, true, false, '/user/login', 'continue'], // 2
    [true, true, true, '/daily-funds', 'continue'], // 3
    [true, true, false, '/event-driven', 'fetch-public'], // 4
    [false, false, true, '/billing', 'login'], // 5
    [true, false, true, '/profile', 'continue'], // 6
    [true, false, false, '/profile', 'fetch-protected'] // 7
  ])('token %s, public %s, roles %s, %s -> %s', (hasToken, isPublic, rolesKnown, path, outcome) => {
    expect(decideAccess({ hasToken, isPublic, rolesKnown, path })).toBe(outcome)
  })
})

describe('isPublicRoute', () => {
  it.each([
    [{ path: '/daily-funds', meta: { public: true } }, true],
    [{ path: '/billing', meta: { requiresAuth: true } }, false],
    [{ path: '/user/login', name: 'login', meta: {} }, true],
    [{ path: '/ai-asset-analysis', meta: {} }, true],
    [{ path: '/404', meta: {} }, false]
  ])('%j -> %s', (route, expected) => { expect(isPublicRoute(route)).toBe(expected) })
})

describe('resolveLoginRedirect', () => {
  it.each([
    [undefined, '/ai-asset-analysis'],
    [['/stock-scanner'], '/ai-asset-analysis'],
    ['/stock-scanner?x=1', '/stock-scanner'],
    ['/event-driven#top', '/event-driven'],
    ['//host', '/ai-asset-analysis'],
    ['//elsewhere/path', '/ai-asset-analysis'],
    ['https://evil.example', '/ai-asset-analysis'],
    ['stock-scanner', '/ai-asset-analysis'],
    ['/user/login', '/ai-asset-analysis'],
    ['/user/anything', '/ai-asset-analysis'],
    ['/profile', '/ai-asset-analysis'],
    ['/profile/x', '/ai-asset-analysis'],
    ['/billing', '/ai-asset-analysis'],
    ['/billing/orders', '/ai-asset-analysis'],
    ['/billing?order_id=12', '/ai-asset-analysis'],
    ['/', '/ai-asset-analysis'],
    ['/ai-asset-analysis', '/ai-asset-analysis'],
    ['/billings', '/billings']
  ])('redirect %j -> %s', (redirect, expected) => {
    expect(resolveLoginRedirect({ query: redirect === undefined ? {} : { redirect } })).toBe(expected)
  })
})

function fakeStore ({ roles = [], getInfo } = {}) {
  const store = {
    getters: { roles },
    dispatched: [],
    committed: [],
    async dispatch (name) {
      store.dispatched.push(name)
      if (name === 'GetInfo') return getInfo()
      return undefined
    },
    commit (name, value) {
      store.committed.push([name, value])
      if (name === 'SET_ROLES') store.getters.roles = value
    }
  }
  return store
}

function route (path, meta = {}, extra = {}) {
  return { path, fullPath: extra.fullPath || path, meta, name: extra.name }
}

async function run (guard, to) {
  const next = vi.fn()
  await guard(to, route('/'), next)
  return next
}

const unauthorized = () => Object.assign(new Error('401'), { response: { status: 401 } })

// The guard's bar, standing in for NProgress, whose timers would outlive the test's environment.
const progress = { start: vi.fn(), done: vi.fn(), configure: vi.fn() }

describe('access guard', () => {
  beforeEach(() => {
    localStorage.clear()
    warning.mockClear()
    progress.start.mockClear()
    progress.done.mockClear()
    document.title = ''
  })

  it('a guest opening a protected page is sent to sign in, with the full path, and the title of that page', async () => {
    const guard = createAccessGuard(fakeStore(), progress)
    const next = await run(guard, route('/billing', { title: 'menu.billing', requiresAuth: true }, { fullPath: '/billing?order_id=12' }))
    expect(next).toHaveBeenCalledWith({ path: '/user/login', query: { redirect: '/billing?order_id=12' } })
    expect(progress.start).toHaveBeenCalledTimes(1)
    expect(progress.done).toHaveBeenCalledTimes(1)
    expect(document.title).toMatch(/ - Orvanti AI$/)
    expect(document.title).not.toBe('menu.billing - Orvanti AI')
  })

  it('a stored record token counts; a signed-in visitor of the sign-in page goes home', async () => {
    appStorage.set(ACCESS_TOKEN, { token: 'abc' })
    const next = await run(createAccessGuard(fakeStore(), progress), route('/user/login', {}, { name: 'login' }))
    expect(next).toHaveBeenCalledWith({ path: '/ai-asset-analysis' })
  })

  it.each([['', 'continue'], [42, 'continue']])('a stored %j is no token', async (value) => {
    appStorage.set(ACCESS_TOKEN, value)
    const store = fakeStore()
    const next = await run(createAccessGuard(store, progress), route('/daily-funds', { public: true }))
    expect(next).toHaveBeenCalledWith()
    expect(store.dispatched).toEqual([])
  })

  it('with a token and no roles the user is fetched first and the warning offered', async () => {
    appStorage.set(ACCESS_TOKEN, 'tok')
    const store = fakeStore({ getInfo: async () => ({ id: 1 }) })
    const next = await run(createAccessGuard(store, progress), route('/profile', { requiresAuth: true }))
    expect(store.dispatched).toEqual(['GetInfo'])
    expect(warning).toHaveBeenCalledTimes(1)
    expect(next).toHaveBeenCalledWith()
  })

  it('a failure other than HTTP 401 assumes the default role', async () => {
    appStorage.set(ACCESS_TOKEN, 'tok')
    const store = fakeStore({ getInfo: async () => { throw new Error('Network Error') } })
    const next = await run(createAccessGuard(store, progress), route('/profile', { requiresAuth: true }))
    expect(store.committed).toEqual([['SET_ROLES', [defaultRole()]]])
    expect(next).toHaveBeenCalledWith()
  })

  it('an envelope-level 401 (HTTP 200) also assumes the default role', async () => {
    appStorage.set(ACCESS_TOKEN, 'tok')
    const store = fakeStore({ getInfo: async () => { throw Object.assign(new Error('x'), { response: { status: 200, data: { code: 401 } } }) } })
    await run(createAccessGuard(store, progress), route('/event-driven', { public: true }))
    expect(store.dispatched).toEqual(['GetInfo'])
    expect(store.committed[0][0]).toBe('SET_ROLES')
  })

  it('HTTP 401 towards a public page signs out and continues as a guest', async () => {
    appStorage.set(ACCESS_TOKEN, 'tok')
    const store = fakeStore({ getInfo: async () => { throw unauthorized() } })
    const next = await run(createAccessGuard(store, progress), route('/event-driven', { public: true }))
    expect(store.dispatched).toEqual(['GetInfo', 'Logout'])
    expect(next).toHaveBeenCalledWith()
  })

  it('HTTP 401 towards a protected page signs out and then sends to sign in', async () => {
    appStorage.set(ACCESS_TOKEN, 'tok')
    const store = fakeStore({ getInfo: async () => { throw unauthorized() } })
    const next = await run(createAccessGuard(store, progress), route('/profile', { requiresAuth: true }))
    expect(store.dispatched).toEqual(['GetInfo', 'Logout'])
    expect(next).toHaveBeenCalledWith({ path: '/user/login', query: { redirect: '/profile' } })
  })

  it('known roles pass without fetching; /404 is protected', async () => {
    appStorage.set(ACCESS_TOKEN, 'tok')
    const store = fakeStore({ roles: [{ id: 'default', permissionList: [] }] })
    const next = await run(createAccessGuard(store, progress), route('/404'))
    expect(store.dispatched).toEqual([])
    expect(next).toHaveBeenCalledWith()
    localStorage.clear()
    const guestNext = await run(createAccessGuard(fakeStore(), progress), route('/404'))
    expect(guestNext).toHaveBeenCalledWith({ path: '/user/login', query: { redirect: '/404' } })
  })
})

describe('access guard with the real progress bar', () => {
  afterEach(() => { vi.useRealTimers() })

  it('a navigation leaves no timer once the router has finished it', async () => {
    vi.useFakeTimers()
    localStorage.clear()
    const hooks = {}
    installAccessGuard({ beforeEach: (f) => { hooks.before = f }, afterEach: (f) => { hooks.after = f } }, fakeStore())
    const next = vi.fn()
    await hooks.before(route('/daily-funds', { public: true }), route('/'), next)
    expect(next).toHaveBeenCalledWith()
    expect(NProgress.isStarted()).toBe(true)
    hooks.after()
    vi.runAllTimers()
    expect(vi.getTimerCount()).toBe(0)
    expect(NProgress.isStarted()).toBe(false)
  })
})
