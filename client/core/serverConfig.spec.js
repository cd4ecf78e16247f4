import { describe, it, expect } from 'vitest'
import { resolveServerConfig } from '@/core/serverConfig'

const ORIGIN_MSG = 'SERVER_URL must be an HTTP(S) origin, without a path or credentials'
const HTTP_MSG = 'HTTP client connections require CLIENT_ALLOW_HTTP=true'
const MISSING_MSG = 'Set SERVER_URL before building a native client'

describe('resolveServerConfig', () => {
  const accepted = [
    ['trailing slash', { SERVER_URL: 'https://api.example.com/' }, 'https://api.example.com'],
    ['trailing /api', { SERVER_URL: 'https://api.example.com/api' }, 'https://api.example.com'],
    ['trailing /api/', { SERVER_URL: 'https://api.example.com/api/' }, 'https://api.example.com'],
    ['white space around', { SERVER_URL: '  https://api.example.com  ' }, 'https://api.example.com'],
    ['default https port dropped', { SERVER_URL: 'https://api.example.com:443' }, 'https://api.example.com'],
    ['default http port dropped', { SERVER_URL: 'http://api.example.com:80' }, 'http://api.example.com'],
    ['other port kept', { SERVER_URL: 'http://127.0.0.1:8730' }, 'http://127.0.0.1:8730'],
    ['scheme and host lower-cased', { SERVER_URL: 'HTTPS://API.Example.COM' }, 'https://api.example.com'],
    ['API_BASE_URL when SERVER_URL empty', { SERVER_URL: '', API_BASE_URL: 'https://b.example.com' }, 'https://b.example.com'],
    ['SERVER_URL wins', { SERVER_URL: 'https://a.example.com', API_BASE_URL: 'https://b.example.com' }, 'https://a.example.com'],
    ['client build over https, no allowance', { CLIENT: 'true', SERVER_URL: 'https://a.example.com' }, 'https://a.example.com'],
    ['client build over https, allowance false', { CLIENT: 'true', CLIENT_ALLOW_HTTP: 'false', SERVER_URL: 'https://a.example.com' }, 'https://a.example.com'],
    ['client build over http with allowance', { CLIENT: 'true', CLIENT_ALLOW_HTTP: 'true', SERVER_URL: 'http://127.0.0.1:8730' }, 'http://127.0.0.1:8730'],
    ['browser build over http needs no allowance', { SERVER_URL: 'http://a.example.com' }, 'http://a.example.com'],
    ['browser build without origin', {}, ''],
    ['browser build with only /api', { SERVER_URL: '/api' }, ''],
    ['browser build with only slashes', { SERVER_URL: '///' }, '']
  ]
  it.each(accepted)('%s', (_name, settings, server) => {
    const cfg = resolveServerConfig(settings)
    expect(cfg.server).toBe(server)
    expect(cfg.client).toBe(settings.CLIENT === 'true')
    expect(cfg.withCredentials).toBe(settings.CLIENT !== 'true')
  })

  const refused = [
    ['other path', { SERVER_URL: 'https://a.example.com/v1' }, ORIGIN_MSG],
    ['path after /api', { SERVER_URL: 'https://a.example.com/api/v1' }, ORIGIN_MSG],
    ['upper-case /API kept and refused', { SERVER_URL: 'https://a.example.com/API' }, ORIGIN_MSG],
    ['query', { SERVER_URL: 'https://a.example.com?x=1' }, ORIGIN_MSG],
    ['fragment', { SERVER_URL: 'https://a.example.com#top' }, ORIGIN_MSG],
    ['credentials', { SERVER_URL: 'https://user:pw@a.example.com' }, ORIGIN_MSG],
    ['other scheme', { SERVER_URL: 'ftp://a.example.com' }, ORIGIN_MSG],
    ['client build over http without allowance', { CLIENT: 'true', SERVER_URL: 'http://a.example.com' }, HTTP_MSG],
    ['client build, allowance not exactly "true"', { CLIENT: 'true', CLIENT_ALLOW_HTTP: 'TRUE', SERVER_URL: 'http://a.example.com' }, HTTP_MSG],
    ['client build without origin', { CLIENT: 'true' }, MISSING_MSG],
    ['client build with only /api', { CLIENT: 'true', SERVER_URL: '/api/' }, MISSING_MSG],
    ['client build with only slashes', { CLIENT: 'true', API_BASE_URL: '//' }, MISSING_MSG]
  ]
  it.each(refused)('refuses %s', (_name, settings, message) => {
    expect(() => resolveServerConfig(settings)).toThrow(new Error(message))
  })

  it('stops with the platform URL error on a text that does not parse', () => {
    expect(() => resolveServerConfig({ SERVER_URL: 'not a url' })).toThrow(TypeError)
  })

  it('takes only an exact "true" as the client flag', () => {
    expect(resolveServerConfig({ CLIENT: 'TRUE' }).client).toBe(false)
    expect(resolveServerConfig({ CLIENT: '1' }).client).toBe(false)
  })

  it('apiUrl joins paths written with any number of leading slashes', () => {
    const cfg = resolveServerConfig({ SERVER_URL: 'https://a.example.com' })
    for (const p of ['api/x', '/api/x', '//api/x']) expect(cfg.apiUrl(p)).toBe('https://a.example.com/api/x')
    expect(resolveServerConfig({}).apiUrl('//api/x')).toBe('/api/x')
  })

  it('socketUrl falls back only when no origin is set', () => {
    expect(resolveServerConfig({ SERVER_URL: 'https://a.example.com' }).socketUrl('http://page')).toBe('https://a.example.com')
    expect(resolveServerConfig({}).socketUrl('http://page')).toBe('http://page')
  })

  it('is frozen', () => {
    expect(Object.isFrozen(resolveServerConfig({}))).toBe(true)
  })
})
