import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import MockAdapter from 'axios-mock-adapter'

vi.mock('ant-design-vue/es/notification', () => ({ default: { error: vi.fn() } }))
vi.mock('ant-design-vue/es/notification/style', () => ({}))

const { default: notification } = await import('ant-design-vue/es/notification')
const { request } = await import('@/core/request')
const { appStorage } = await import('@/core/storage')
const { setTranslator } = await import('@/core/authSession')

let mock
function clearCookies () {
  for (const c of document.cookie.split(';')) {
    const name = c.split('=')[0].trim()
    if (name) document.cookie = name + '=; expires=Thu, 01 Jan 1970 00:00:00 GMT; path=/'
  }
}

beforeEach(() => {
  localStorage.clear()
  clearCookies()
  window.location.hash = '#/billing'
  notification.error.mockClear()
  setTranslator((key) => ({ 'request.forbiddenTitle': '无权操作' })[key] || key)
  mock = new MockAdapter(request)
})
afterEach(() => { mock.restore(); vi.useRealTimers() })

describe('request headers', () => {
  it('sends en-US, no token headers and the no-cache headers when nothing is stored', async () => {
    mock.onGet('/api/x').reply(200, { code: 1 })
    await request({ url: '/api/x' })
    const h = mock.history.get[0].headers
    expect(h['X-App-Lang']).toBe('en-US')
    expect(h['Accept-Language']).toBe('en-US')
    expect(h.Authorization).toBeUndefined()
    expect(h['Access-Token']).toBeUndefined()
    expect(h.token).toBeUndefined()
    expect(h['Cache-Control']).toBe('no-cache')
    expect(h.Pragma).toBe('no-cache')
    expect(h['If-Modified-Since']).toBe('0')
  })

  it('sends the stored language and token', async () => {
    appStorage.set('lang', 'zh-TW')
    appStorage.set('Access-Token', 'abc')
    mock.onPost('/api/x').reply(200, { code: 1 })
    await request({ url: '/api/x', method: 'POST', data: { a: 1 } })
    const h = mock.history.post[0].headers
    expect([h['X-App-Lang'], h['Accept-Language']]).toEqual(['zh-TW', 'zh-TW'])
    expect([h.Authorization, h['Access-Token'], h.token]).toEqual(['Bearer abc', 'abc', 'abc'])
  })

  it('warns without printing anything stored when the user-info read has no token', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    mock.onGet('/api/auth/info').reply(200, { code: 1, data: {} })
    await request({ url: '/api/auth/info' })
    expect(warn).toHaveBeenCalledWith('Token missing for /api/auth/info request')
    warn.mockRestore()
  })
})

describe('_t', () => {
  it('is added last to a GET, replacing a caller\'s own, and never to a POST', async () => {
    vi.useFakeTimers({ now: 1767225600000, toFake: ['Date'] })
    mock.onAny().reply(200, { code: 1 })
    await request({ url: '/api/x', params: { _t: 5, a: 'b' } })
    await request({ url: '/api/x', method: 'post', params: { a: 'b' } })
    expect(Object.entries(mock.history.get[0].params)).toEqual([['a', 'b'], ['_t', 1767225600000]])
    expect(mock.history.post[0].params).toEqual({ a: 'b' })
  })
})

describe('replies', () => {
  it('resolves with the envelope whatever its code but 401', async () => {
    mock.onGet('/api/ok').reply(200, { code: 1, msg: 'ok', data: [1] })
    mock.onGet('/api/refused').reply(200, { code: 0, msg: 'no' })
    mock.onGet('/api/text').reply(200, 'plain')
    mock.onGet('/api/exempt').reply(200, { code: 401, result: { isLogin: true } })
    expect(await request({ url: '/api/ok' })).toEqual({ code: 1, msg: 'ok', data: [1] })
    expect(await request({ url: '/api/refused' })).toEqual({ code: 0, msg: 'no' })
    expect(await request({ url: '/api/text' })).toBe('plain')
    expect(await request({ url: '/api/exempt' })).toEqual({ code: 401, result: { isLogin: true } })
    expect(appStorage.get('lang', 'kept')).toBe('kept')
  })

  it('rejects an envelope 401 (also as text) with its msg and runs the session end', async () => {
    appStorage.set('Access-Token', 'abc')
    mock.onGet('/api/billing/orders').reply(200, { code: '401', msg: '会话已过期' })
    const err = await request({ url: '/api/billing/orders' }).catch((e) => e)
    expect(err.message).toBe('会话已过期')
    expect(err.response.status).toBe(200)
    expect(err.response.data.code).toBe('401')
    expect(appStorage.get('Access-Token')).toBeUndefined()
    expect(window.location.hash).toBe('#/user/login?redirect=%2Fbilling')
    window.dispatchEvent(new HashChangeEvent('hashchange'))
  })

  it('an HTTP 401 exempted by result.isLogin rejects without the session end', async () => {
    appStorage.set('Access-Token', 'abc')
    mock.onGet('/api/x').reply(401, { code: 401, result: { isLogin: true } })
    const err = await request({ url: '/api/x' }).catch((e) => e)
    expect(err.response.status).toBe(401)
    expect(appStorage.get('Access-Token')).toBe('abc')
    expect(window.location.hash).toBe('#/billing')
  })

  it('shows one forbidden notification per 403, with the reply text or the catalogue text', async () => {
    mock.onPost('/api/a').reply(403, { msg: '余额不足' })
    mock.onPost('/api/b').reply(403, '<html>forbidden</html>')
    await expect(request({ url: '/api/a', method: 'post' })).rejects.toMatchObject({ response: { status: 403 } })
    await expect(request({ url: '/api/b', method: 'post' })).rejects.toBeTruthy()
    expect(notification.error.mock.calls).toEqual([
      [{ message: '无权操作', description: '余额不足' }],
      [{ message: '无权操作', description: 'You do not have permission to perform this action.' }]
    ])
  })

  it('rejects time-outs, network failures and other statuses quietly', async () => {
    mock.onGet('/api/slow').timeout()
    mock.onGet('/api/down').networkError()
    mock.onGet('/api/broken').reply(500, { msg: 'boom' })
    const slow = await request({ url: '/api/slow' }).catch((e) => e)
    const down = await request({ url: '/api/down' }).catch((e) => e)
    const broken = await request({ url: '/api/broken' }).catch((e) => e)
    expect(slow.response).toBeUndefined()
    expect(down.response).toBeUndefined()
    expect(broken.response.data).toEqual({ msg: 'boom' })
    expect(notification.error).not.toHaveBeenCalled()
    expect(mock.history.get).toHaveLength(3) // no retry
  })

  it('uses 30 s by default and the caller\'s own time-out when given', async () => {
    mock.onAny().reply(200, { code: 1 })
    await request({ url: '/api/a' })
    await request({ url: '/api/b', timeout: 300000 })
    expect(mock.history.get.map((c) => c.timeout)).toEqual([30000, 300000])
  })
})

describe('session-cookie copy (browser build)', () => {
  it('keeps the page cookie for 24 hours and writes it back from the copy when it is gone', async () => {
    mock.onAny().reply(200, { code: 1 })
    document.cookie = 'phpsessid=  s1 ; path=/'
    const before = Date.now()
    await request({ url: '/api/x' })
    expect(appStorage.get('PHPSESSID')).toBe('s1')
    const expiry = JSON.parse(localStorage.getItem('__storejs_expire_mixin_PHPSESSID'))
    expect(expiry).toBeGreaterThanOrEqual(before + 86400000)
    expect(expiry).toBeLessThan(before + 86400000 + 5000)

    const writes = []
    const desc = Object.getOwnPropertyDescriptor(Document.prototype, 'cookie')
    vi.spyOn(document, 'cookie', 'set').mockImplementation((v) => { writes.push(v); desc.set.call(document, v) })
    clearCookies()
    writes.length = 0
    await request({ url: '/api/x' })
    expect(writes[0]).toBe('PHPSESSID=s1; path=/; SameSite=None; Secure')
    vi.restoreAllMocks()
  })
})
