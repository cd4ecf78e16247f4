// Shared by the API modules' tests: every request over `request` is answered with an empty
// success, and its config is kept in the returned list (emptied before each test).
import { beforeEach, afterEach } from 'vitest'
import MockAdapter from 'axios-mock-adapter'
import request from '@/core/request'

export function recordRequests () {
  const seen = []
  let mock
  beforeEach(() => {
    seen.length = 0
    mock = new MockAdapter(request)
    mock.onAny().reply((config) => {
      seen.push(config)
      return [200, { code: 1, msg: 'ok', data: null }]
    })
  })
  afterEach(() => mock.restore())
  return seen
}
