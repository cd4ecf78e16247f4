// @vitest-environment node
import { describe, it, expect, beforeAll, afterAll, beforeEach } from 'vitest'
import { io } from 'socket.io-client'
import { startTestService } from '../lib/testService.js'

function waitFor (socket, event, timeout = 5000) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no ' + event)), timeout)
    socket.once(event, (payload) => { clearTimeout(timer); resolve(payload) })
  })
}

describe('scanner area', () => {
  let svc
  let token
  const sockets = []
  const call = (p, { auth = true, ...options } = {}) => svc.call(p, { ...options, token: auth ? token : undefined })
  const control = (p, body) => svc.call('/__dev__/scanner' + p, { method: 'POST', body })
  async function connect (subscribeWith) {
    const socket = io(svc.base, { transports: ['websocket'], reconnection: false, extraHeaders: { Origin: 'app://localhost' } })
    sockets.push(socket)
    await waitFor(socket, 'connect')
    socket.emit('subscribe_scanner', { token: subscribeWith })
    const ack = await waitFor(socket, 'scanner_subscribed')
    return { socket, ack }
  }

  beforeAll(async () => { svc = await startTestService() })
  afterAll(async () => {
    for (const s of sockets) s.close()
    await svc.service.close()
  })
  beforeEach(async () => {
    await svc.call('/__dev__/reset', { method: 'POST' })
    token = await svc.signIn()
  })

  it('answers the status in its own envelope: a guest, a stale token and the signed-in user', async () => {
    const guest = (await call('/api/stock-scanner/status', { auth: false })).body
    expect(guest).toMatchObject({ code: 0, message: 'success', data: { authenticated: false, can_manage: false, daemon_enabled: true } })
    expect(guest.data.quota).toBeUndefined()
    const stale = (await svc.call('/api/stock-scanner/status', { token: 'not-a-token' })).body
    expect(stale).toMatchObject({ code: 0, data: { authenticated: false } })
    const user = (await call('/api/stock-scanner/status')).body.data
    expect(user).toMatchObject({ authenticated: true, can_manage: true, quota: { remaining: 5, daily_limit: 5, can_scan: true } })
    expect(user.scheduled_scan.latest).toMatchObject({ status: 'done', signal_count: 24 })
    expect(user.last_scan_time).toMatch(/^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/)
  })

  it('pages and filters the signal history by Beijing date and code', async () => {
    const first = (await call('/api/stock-scanner/signals?page=1&page_size=20', { auth: false })).body.data
    expect(first.signals).toHaveLength(20)
    expect(first.total).toBe(45)
    const again = (await call('/api/stock-scanner/signals?page=1&page_size=20', { auth: false })).body.data
    expect(again.signals).toEqual(first.signals)
    const day = first.signals[0].indicators.scan_date
    const onDay = (await call(`/api/stock-scanner/signals?page=1&page_size=50&date_from=${day}&date_to=${day}`)).body.data
    expect(onDay.total).toBe(24)
    const symbol = first.signals[0].symbol
    const bySymbol = (await call(`/api/stock-scanner/signals?page=1&page_size=50&symbol=${symbol}`)).body.data
    expect(bySymbol.signals.every((s) => s.symbol === symbol)).toBe(true)
  })

  it('runs a scan as a job that ends over the socket, counts the quota down and then refuses with the offer', async () => {
    await control('/pace', { job_ms: 50, new_signals: 2 })
    await control('/quota', { daily_limit: 1 })
    const { socket, ack } = await connect(token)
    expect(ack.rooms).toEqual(['scanner', 'user:1'])
    const ended = waitFor(socket, 'scanner_scan_status')
    const body = { tech_threshold: 60, ai_threshold: 70, hot_pool_size: 100, timeframe: '1D' }
    const start = (await call('/api/stock-scanner/scan', { method: 'POST', body })).body.data
    expect(start).toMatchObject({ status: 'running', job_id: 'job-1', quota: { remaining: 0, can_scan: false } })
    expect(await ended).toMatchObject({ job_id: 'job-1', status: 'done', analyzed_count: 112, signal_count: 2 })
    expect((await call('/api/stock-scanner/scan/job-1')).body.data).toMatchObject({ status: 'done', signal_count: 2 })
    const own = (await call('/api/stock-scanner/signals?page=1&page_size=20')).body.data
    expect(own.total).toBe(47)
    const refused = (await call('/api/stock-scanner/scan', { method: 'POST', body })).body.data
    expect(refused).toMatchObject({ status: 'quota_exhausted', upsell: { price_cny: 29.9 } })
    expect(refused.signals.length).toBeGreaterThan(0)
    const bad = await call('/api/stock-scanner/scan', { method: 'POST', body: { ...body, ai_threshold: 70.5 } })
    expect(bad.status).toBe(400)
    expect((await call('/api/stock-scanner/scan', { method: 'POST', body, auth: false })).status).toBe(401)
  })

  it('pushes what the control path asks to every subscriber and records the subscriptions with their transport', async () => {
    const { socket: guest } = await connect(null)
    const signal = waitFor(guest, 'stock_signal')
    const log = waitFor(guest, 'scanner_log')
    const pushed = (await control('/signal', { signal: { id: 4242, symbol: '600519' } })).body.signal
    expect(await signal).toMatchObject({ id: 4242, symbol: '600519', name: expect.any(String) })
    expect(pushed.id).toBe(4242)
    await control('/emit', { event: 'scanner_log', payload: { message: 'hello' } })
    expect(await log).toEqual({ message: 'hello' })
    const state = (await svc.call('/__dev__/scanner/state')).body
    expect(state.subscriptions).toEqual([expect.objectContaining({ token: null, user: null, transport: 'websocket' })])
    expect((await call('/api/stock-scanner/signals?page=1&page_size=1', { auth: false })).body.data.signals[0].id).toBe(4242)
  })

  it('lets only managers toggle and edit the settings, and keeps fields the client sends back', async () => {
    const stop = (await call('/api/stock-scanner/toggle', { method: 'POST', body: { action: 'stop' } })).body
    expect(stop).toMatchObject({ code: 0, message: '后台扫描已停止', data: { running: false } })
    const config = (await call('/api/stock-scanner/config')).body.data
    const saved = (await call('/api/stock-scanner/config', { method: 'PUT', body: { ...config, scan_interval_sec: 600, extra: 'x' } })).body
    expect(saved).toMatchObject({ code: 0, data: { scan_interval_sec: 600, extra: 'x', max_per_cycle: 50 } })
    expect((await call('/api/stock-scanner/config', { method: 'PUT', body: { ...config, timeframe: '5m' } })).body).toMatchObject({ code: 1, message: '配置无效' })
    await control('/status', { can_manage: 'true' })
    expect((await call('/api/stock-scanner/status')).body.data.can_manage).toBe('true')
    expect((await call('/api/stock-scanner/toggle', { method: 'POST', body: { action: 'start' } })).status).toBe(403)
  })
})
