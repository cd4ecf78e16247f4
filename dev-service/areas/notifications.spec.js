// @vitest-environment node
import { describe, it, expect, beforeAll, afterAll } from 'vitest'
import { startTestService } from '../lib/testService.js'

describe('notifications area', () => {
  let svc
  let token
  const call = (p, { auth = true, ...options } = {}) => svc.call(p, { ...options, token: auth ? token : undefined })
  beforeAll(async () => {
    svc = await startTestService()
    await call('/__dev__/reset', { method: 'POST', body: {}, auth: false })
    token = await svc.signIn()
  })
  afterAll(() => svc.service.close())

  it('lists one notification of every kind, newest first, and counts the unread ones', async () => {
    const list = (await call('/api/strategies/notifications?limit=50')).body.data.items
    const kinds = new Set(list.map(n => n.signal_type))
    for (const k of ['ai_monitor', 'price_alert', 'signal', 'buy', 'sell', 'hold', 'trade', 'system']) expect(kinds.has(k)).toBe(true)
    expect(list.some(n => n.message.includes('<div class="tv-report">'))).toBe(true)
    const times = list.map(n => n.created_at)
    expect([...times].sort((a, b) => b - a)).toEqual(times)
    const unread = list.filter(n => !n.is_read).length
    expect((await call('/api/strategies/notifications/unread-count')).body).toMatchObject({ code: 1, data: { unread } })
  })

  it('marks one and all read, clears, and refuses a guest', async () => {
    const first = (await call('/api/strategies/notifications')).body.data.items.find(n => !n.is_read)
    const before = (await call('/api/strategies/notifications/unread-count')).body.data.unread
    await call('/api/strategies/notifications/read', { method: 'POST', body: { id: first.id } })
    expect((await call('/api/strategies/notifications/unread-count')).body.data.unread).toBe(before - 1)
    await call('/api/strategies/notifications/read-all', { method: 'POST' })
    expect((await call('/api/strategies/notifications/unread-count')).body.data.unread).toBe(0)
    await call('/api/strategies/notifications/clear', { method: 'DELETE' })
    expect((await call('/api/strategies/notifications')).body.data.items).toEqual([])
    expect((await call('/api/strategies/notifications/unread-count', { auth: false })).status).toBe(401)
  })

  it('adds a notification through the control path', async () => {
    await call('/__dev__/notifications/add', { method: 'POST', body: { title: 'x', signal_type: 'buy' }, auth: false })
    expect((await call('/api/strategies/notifications/unread-count')).body.data.unread).toBe(1)
  })
})
