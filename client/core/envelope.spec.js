import { describe, it, expect } from 'vitest'
import { isSuccess, successData, replyMessage } from './envelope.js'

describe('reply envelope', () => {
  it.each([
    [{ code: 1, data: {} }, true],
    [{ code: '1', data: {} }, false],
    [{ code: 0, data: {} }, false],
    [{ code: 401 }, false],
    [null, false],
    [undefined, false]
  ])('isSuccess(%j) is %s', (reply, ok) => {
    expect(isSuccess(reply)).toBe(ok)
  })

  it('gives data only for a success', () => {
    expect(successData({ code: 1, data: [1] })).toEqual([1])
    expect(successData({ code: 0, data: [1] }, [])).toEqual([])
    expect(successData({ code: 1, data: null }, 'none')).toBe('none')
  })

  it('reads the refusal text from msg, then message', () => {
    expect(replyMessage({ code: 0, msg: 'no' }, 'x')).toBe('no')
    expect(replyMessage({ code: 0, message: 'nope' }, 'x')).toBe('nope')
    expect(replyMessage({ code: 0, msg: '' }, 'x')).toBe('x')
    expect(replyMessage(null, 'x')).toBe('x')
  })
})
