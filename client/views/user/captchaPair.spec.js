import { describe, it, expect, vi, afterEach } from 'vitest'

const api = vi.hoisted(() => ({ getCaptcha: vi.fn() }))
vi.mock('@/core/api/authApi', () => ({ getCaptcha: api.getCaptcha }))

const { fetchCaptcha } = await import('./captchaPair')

describe('fetchCaptcha', () => {
  afterEach(() => vi.restoreAllMocks())

  it.each([
    ['a pair', { code: 1, data: { captcha_enabled: true, captcha_id: 'c1', captcha_image: 'img' } }, { id: 'c1', image: 'img' }],
    ['missing fields are empty', { code: 1, data: { captcha_id: 'c2' } }, { id: 'c2', image: '' }],
    ['the captcha switched off', { code: 1, data: { captcha_enabled: false, captcha_id: 'c3', captcha_image: 'img' } }, { id: '', image: '' }],
    ['another code', { code: 0, msg: 'no', data: { captcha_id: 'c4' } }, { id: '', image: '' }],
    ['no data', { code: 1 }, { id: '', image: '' }]
  ])('%s', async (_name, reply, pair) => {
    api.getCaptcha.mockResolvedValue(reply)
    expect(await fetchCaptcha()).toEqual(pair)
  })

  it('a failed request gives an empty pair and says so on the console', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    api.getCaptcha.mockRejectedValue(new Error('Network Error'))
    expect(await fetchCaptcha()).toEqual({ id: '', image: '' })
    expect(error.mock.calls[0][0]).toBe('Failed to fetch captcha:')
  })
})
