import { it, expect, vi } from 'vitest'
import MockAdapter from 'axios-mock-adapter'

vi.mock('ant-design-vue/es/notification', () => ({ default: { error: vi.fn() } }))
vi.mock('ant-design-vue/es/notification/style', () => ({}))
vi.mock('@/core/serverConfig', async () => {
  const { resolveServerConfig } = await vi.importActual('@/core/serverConfig')
  const serverConfig = resolveServerConfig({ CLIENT: 'true', CLIENT_ALLOW_HTTP: 'true', SERVER_URL: 'http://127.0.0.1:8730' })
  return { resolveServerConfig, serverConfig, default: serverConfig }
})

const { request } = await import('@/core/request')
const { appStorage } = await import('@/core/storage')

it('a client build calls its fixed origin without cookies and never touches the session cookie', async () => {
  localStorage.clear()
  document.cookie = 'PHPSESSID=page; path=/'
  appStorage.set('PHPSESSID', 'copy')
  const cookie = Object.getOwnPropertyDescriptor(Document.prototype, 'cookie')
  const get = vi.spyOn(document, 'cookie', 'get').mockImplementation(() => cookie.get.call(document))
  const set = vi.spyOn(document, 'cookie', 'set').mockImplementation((v) => cookie.set.call(document, v))
  const mock = new MockAdapter(request)
  mock.onAny().reply(200, { code: 1 })
  await request({ url: '/api/x' })
  expect(mock.history.get[0].baseURL).toBe('http://127.0.0.1:8730')
  expect(mock.history.get[0].withCredentials).toBe(false)
  expect(get).not.toHaveBeenCalled()
  expect(set).not.toHaveBeenCalled()
  expect(appStorage.get('PHPSESSID')).toBe('copy')
})
