import { describe, it, expect, beforeEach, afterEach } from 'vitest'
import MockAdapter from 'axios-mock-adapter'
import request from '@/core/request'
import * as api from './scannerApi'

describe('scanner calls', () => {
  let mock
  let seen
  beforeEach(() => {
    seen = []
    mock = new MockAdapter(request)
    mock.onAny().reply((config) => { seen.push(config); return [200, { code: 0, message: 'ok', data: null }] })
  })
  afterEach(() => mock.restore())

  it.each([
    ['getStatus', [], 'get', '/api/stock-scanner/status', undefined],
    ['toggleScanner', ['stop'], 'post', '/api/stock-scanner/toggle', { action: 'stop' }],
    ['getSignals', [{ page: 2, page_size: 20 }], 'get', '/api/stock-scanner/signals', undefined],
    ['startScan', [{ tech_threshold: 60, ai_threshold: 70, hot_pool_size: 0, timeframe: '1W', extra: 1 }], 'post', '/api/stock-scanner/scan', { tech_threshold: 60, ai_threshold: 70, hot_pool_size: 0, timeframe: '1W' }],
    ['getScanJob', ['job 7/x'], 'get', '/api/stock-scanner/scan/job%207%2Fx', undefined],
    ['getConfig', [], 'get', '/api/stock-scanner/config', undefined],
    ['updateConfig', [{ scan_interval_sec: 300, extra_field: 'kept' }], 'put', '/api/stock-scanner/config', { scan_interval_sec: 300, extra_field: 'kept' }]
  ])('%s', async (name, args, method, url, body) => {
    const reply = await api[name](...args)
    expect(reply).toEqual({ code: 0, message: 'ok', data: null })
    expect(seen[0].method).toBe(method)
    expect(seen[0].url).toBe(url)
    expect(seen[0].timeout).toBe(30000)
    if (body) expect(JSON.parse(seen[0].data)).toEqual(body)
    if (method === 'get') expect(seen[0].params._t).toEqual(expect.any(Number))
  })

  it('sends the list query as given', async () => {
    await api.getSignals({ page: 1, page_size: 20, date_from: '2026-12-01', date_to: '2026-12-02', symbol: '600519' })
    expect(seen[0].params).toMatchObject({ page: 1, page_size: 20, date_from: '2026-12-01', date_to: '2026-12-02', symbol: '600519' })
  })

  it.each([
    [{ code: 0 }, true], [{ code: 1 }, false], [{ code: '0' }, false], [null, false]
  ])('success of %o: %s', (reply, ok) => {
    expect(api.isScannerSuccess(reply)).toBe(ok)
  })
})
