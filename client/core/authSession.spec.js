import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'

vi.mock('ant-design-vue/es/notification', () => ({ default: { error: vi.fn() } }))
vi.mock('ant-design-vue/es/notification/style', () => ({}))

const { default: notification } = await import('ant-design-vue/es/notification')
const session = await import('@/core/authSession')
const { appStorage } = await import('@/core/storage')

const tick = () => new Promise((resolve) => setTimeout(resolve, 0))
let hashChanges = 0
const countHash = () => { hashChanges++ }

async function goTo (route) {
  window.location.hash = route
  await tick() // let the hash change of the set-up pass before the case runs
  hashChanges = 0
}

function storeLogin () {
  for (const key of ['Access-Token', 'User-Info', 'User-Roles', 'PHPSESSID']) appStorage.set(key, 'x')
}
const loginCleared = () => ['Access-Token', 'User-Info', 'User-Roles', 'PHPSESSID'].every((k) => appStorage.get(k) === undefined)

beforeEach(() => {
  localStorage.clear()
  storeLogin()
  notification.error.mockClear()
  session.setTranslator(null)
  window.addEventListener('hashchange', countHash)
})
afterEach(async () => {
  window.removeEventListener('hashchange', countHash)
  await tick()
})

describe('handleUnauthorizedReply', () => {
  const rows = [
    // location, url, method, cleared, loud
    ['/user/login', '/api/auth/info', 'get', true, false],
    ['/user/login?redirect=%2Fbilling', '/api/auth/info', 'post', true, false],
    ['/user/login', '/api/auth/login', 'post', false, false],
    ['/daily-funds', '/api/auth/info', 'post', true, false],
    ['/daily-funds', '/api/portfolio/positions', 'get', true, false],
    ['/daily-funds', '/api/portfolio/positions', 'post', true, true],
    ['/ai-asset-analysis', '/api/market/watchlist/get?userid=1', 'GET', true, false],
    ['/ai-asset-analysis', '/api/market/watchlist/prices', undefined, true, false],
    ['/ai-asset-analysis', '/api/market/watchlist/add', 'post', true, true],
    ['/stock-scanner', '/api/strategies/notifications/unread-count', 'get', true, true],
    ['/billing', '/api/auth/info', 'get', true, true],
    ['/profile', '/api/portfolio/positions', 'get', true, true],
    ['/', '/api/auth/info', 'get', true, true],
    // a public path inside the query does not make the route public
    ['/profile?from=/daily-funds', '/api/auth/info', 'get', true, true],
    // nor does the sign-in path inside another route's query make it the sign-in page
    ['/billing?next=/user/login', '/api/billing/orders', 'get', true, true]
  ]
  it.each(rows)('at %s, %s %s', async (location, url, method, cleared, loud) => {
    await goTo(location)
    session.handleUnauthorizedReply({ reqUrl: url, method, description: '' })
    expect(loginCleared()).toBe(cleared)
    expect(notification.error).toHaveBeenCalledTimes(loud ? 1 : 0)
    await tick()
    expect(hashChanges).toBe(loud ? 1 : 0)
    expect(window.location.hash).toBe(loud ? '#/user/login?redirect=' + encodeURIComponent(location) : '#' + location)
  })

  it('sends a page without a hash back to the start page', async () => {
    history.replaceState(null, '', window.location.pathname)
    session.handleUnauthorizedReply({ reqUrl: '/api/auth/info', method: 'get' })
    expect(window.location.hash).toBe('#/user/login?redirect=%2Fai-asset-analysis')
  })

  it('gives one notification and one navigation for a burst, and notifies again after the hash changed', async () => {
    await goTo('/billing')
    for (let i = 0; i < 3; i++) session.handleUnauthorizedReply({ reqUrl: '/api/billing/orders', method: 'get' })
    session.handleUnauthorized({ force: true, description: 'again' })
    expect(notification.error).toHaveBeenCalledTimes(1)
    await tick()
    expect(hashChanges).toBe(1)
    await goTo('/profile')
    storeLogin()
    session.handleUnauthorizedReply({ reqUrl: '/api/users/profile', method: 'get' })
    expect(notification.error).toHaveBeenCalledTimes(2)
    expect(loginCleared()).toBe(true)
  })

  it('takes the reply\'s description, else the catalogue\'s text through the translator', async () => {
    await goTo('/billing')
    session.setTranslator({ t: (k) => ({ 'request.unauthorizedTitle': '未登录', 'request.unauthorizedDesc': '请重新登录' })[k] || k })
    session.handleUnauthorizedReply({ reqUrl: '/api/a', description: '会话已过期' })
    await goTo('/billing')
    session.handleUnauthorizedReply({ reqUrl: '/api/a', description: '' })
    expect(notification.error.mock.calls).toEqual([
      [{ message: '未登录', description: '会话已过期' }],
      [{ message: '未登录', description: '请重新登录' }]
    ])
  })
})

describe('handleUnauthorized', () => {
  it('without force keeps a quiet read quiet on a public page', async () => {
    await goTo('/daily-funds')
    session.handleUnauthorized({ reqUrl: '/api/portfolio/positions', method: 'get' })
    expect(loginCleared()).toBe(true)
    expect(notification.error).not.toHaveBeenCalled()
  })

  it('with force is loud on a public page even for a quiet read', async () => {
    await goTo('/ai-asset-analysis')
    session.handleUnauthorized({ reqUrl: '/api/market/watchlist/get', method: 'get', force: true, description: 'x' })
    expect(notification.error).toHaveBeenCalledTimes(1)
    expect(window.location.hash).toBe('#/user/login?redirect=%2Fai-asset-analysis')
  })

  it('with force on the sign-in page only clears the stored login', async () => {
    await goTo('/user/login')
    session.handleUnauthorized({ force: true })
    expect(loginCleared()).toBe(true)
    expect(notification.error).not.toHaveBeenCalled()
    expect(window.location.hash).toBe('#/user/login')
  })
})

describe('isUnauthorizedError', () => {
  it.each([
    ['HTTP 401 whatever the body', { response: { status: 401, data: { result: { isLogin: true } } } }, true],
    ['envelope 401', { response: { status: 200, data: { code: 401 } } }, true],
    ['envelope "401"', { response: { status: 200, data: { code: '401' } } }, true],
    ['envelope 401 in another notation', { response: { status: 200, data: { code: '0x191' } } }, false],
    ['envelope 401 in a list', { response: { status: 200, data: { code: [401] } } }, false],
    ['envelope 401 exempted', { response: { status: 200, data: { code: 401, result: { isLogin: true } } } }, false],
    ['HTTP 403', { response: { status: 403, data: { code: 403 } } }, false],
    ['no response', new Error('Network Error'), false],
    ['no error', undefined, false]
  ])('%s', (_n, error, expected) => {
    expect(session.isUnauthorizedError(error)).toBe(expected)
  })
})

describe('translateOr', () => {
  it.each([
    ['no translator', null, 'fallback'],
    ['a text', () => 'Text', 'Text'],
    ['the key itself', (k) => k, 'fallback'],
    ['an empty text', () => '', 'fallback'],
    ['a failure', () => { throw new Error('x') }, 'fallback']
  ])('%s', (_n, t, expected) => {
    session.setTranslator(t)
    expect(session.translateOr('request.forbiddenTitle', 'fallback')).toBe(expected)
  })
})
