import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { appStorage, setLoginKey, clearAuthStorage, readAccessToken, LOGIN_TTL_MS, ACCESS_TOKEN, USER_INFO, USER_ROLES } from '@/core/storage'

const companion = (key) => '__storejs_expire_mixin_' + key

describe('appStorage', () => {
  beforeEach(() => { localStorage.clear(); vi.useRealTimers() })
  afterEach(() => vi.useRealTimers())

  it('keeps values as JSON under their bare keys', () => {
    appStorage.set('lang', 'zh-TW')
    appStorage.set(USER_INFO, { id: 1 })
    expect(localStorage.getItem('lang')).toBe('"zh-TW"')
    expect(localStorage.getItem(USER_INFO)).toBe('{"id":1}')
  })

  it('removes a value whose expiry has passed at the next read and returns the default', () => {
    appStorage.set(ACCESS_TOKEN, 'tok', Date.now() - 1)
    expect(localStorage.getItem(ACCESS_TOKEN)).toBe('"tok"')
    expect(appStorage.get(ACCESS_TOKEN, 'none')).toBe('none')
    expect(localStorage.getItem(ACCESS_TOKEN)).toBeNull()
    expect(localStorage.getItem(companion(ACCESS_TOKEN))).toBeNull()
  })

  it('writes login keys with 7 days from each write, each key on its own clock', () => {
    vi.useFakeTimers({ now: new Date('2026-01-01T00:00:00Z') })
    const t0 = Date.now()
    setLoginKey(ACCESS_TOKEN, 'tok')
    setLoginKey(USER_ROLES, [{ id: 'default', permissionList: [] }])
    expect(JSON.parse(localStorage.getItem(companion(ACCESS_TOKEN)))).toBe(t0 + LOGIN_TTL_MS)
    vi.setSystemTime(t0 + 3 * 24 * 3600 * 1000)
    setLoginKey(USER_ROLES, [{ id: 'default', permissionList: [] }]) // a user-info read renews the roles only
    vi.setSystemTime(t0 + LOGIN_TTL_MS)
    expect(appStorage.get(ACCESS_TOKEN)).toBeUndefined()
    expect(appStorage.get(USER_ROLES)).toEqual([{ id: 'default', permissionList: [] }])
  })

  it('a write without expiry removes the companion, so the value never expires', () => {
    appStorage.set('k', 1, Date.now() + 1000)
    appStorage.set('k', 2)
    expect(localStorage.getItem(companion('k'))).toBeNull()
    expect(appStorage.get('k')).toBe(2)
  })

  it('reads plain text written by other means as that text; empty text gives the default', () => {
    localStorage.setItem('raw', 'not json')
    localStorage.setItem('empty', '')
    expect(appStorage.get('raw')).toBe('not json')
    expect(appStorage.get('empty', 'd')).toBe('d')
  })

  it('remove takes the companion with it; setting undefined removes', () => {
    appStorage.set('k', 1, Date.now() + 1000)
    appStorage.remove('k')
    expect(localStorage.getItem(companion('k'))).toBeNull()
    appStorage.set('j', 1)
    appStorage.set('j', undefined)
    expect(localStorage.getItem('j')).toBeNull()
  })

  it.each([['null'], ['true'], ['[]'], ['"soon"']])('a companion holding %s never counts as expired', (raw) => {
    localStorage.setItem('k', '"v"')
    localStorage.setItem(companion('k'), raw)
    expect(appStorage.get('k')).toBe('v')
  })

  it('clearAuthStorage removes the login keys and the session-cookie copy only', () => {
    for (const key of [ACCESS_TOKEN, USER_INFO, USER_ROLES, 'PHPSESSID']) setLoginKey(key, 'x')
    appStorage.set('lang', 'en-US')
    clearAuthStorage()
    expect(Object.keys(localStorage).sort()).toEqual(['lang'])
  })

  it.each([
    ['a text', 'tok', 'tok'],
    ['a record with token', { token: 't1', value: 'v1' }, 't1'],
    ['a record with value only', { value: 'v1' }, 'v1'],
    ['an empty text', '', null],
    ['a number', 42, null],
    ['nothing', undefined, null]
  ])('readAccessToken from %s', (_n, stored, expected) => {
    if (stored !== undefined) localStorage.setItem('Access-Token', JSON.stringify(stored))
    expect(readAccessToken()).toBe(expected)
  })
})
