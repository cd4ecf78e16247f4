import { describe, it, expect, vi, afterEach } from 'vitest'
import { Manager } from 'socket.io-client'
import { socketOptions, createScannerFeed, withoutToken } from './scannerSocket'

// A manager with the page's options whose every connection attempt fails: the delays it waits
// between retries, and how many retries it makes before it gives up.
function failingManager () {
  const manager = new Manager('http://127.0.0.1:9', { ...socketOptions(false), autoConnect: false })
  const delays = []
  const due = []
  manager.setTimeoutFn = (fn, delay) => { delays.push(delay); due.push(fn); return 0 }
  manager.clearTimeoutFn = () => {}
  manager.open = (callback) => { if (callback) callback(new Error('refused')); return manager }
  let gaveUp = 0
  manager.on('reconnect_failed', () => { gaveUp++ })
  const run = () => {
    manager.reconnect()
    for (let i = 0; i < 100 && due.length; i++) due.shift()()
  }
  return { manager, delays, run, gaveUp: () => gaveUp }
}

describe('the event socket', () => {
  afterEach(() => vi.restoreAllMocks())

  it('opens over WebSocket first, with credentials only as the build says', () => {
    expect(socketOptions(true)).toEqual({ transports: ['websocket', 'polling'], reconnection: true, reconnectionDelay: 3000, reconnectionAttempts: 20, withCredentials: true })
    expect(socketOptions(false).withCredentials).toBe(false)
  })

  it.each([
    ['no jitter', 0, [3000, 5000, 5000]],
    ['the most below', 0.8999, [1651, 3301, 5000]],
    ['the most above', 0.9999, [4499, 5000, 5000]]
  ])('retries after 3 s, doubling, capped at 5 s (%s)', (name, random, firstThree) => {
    vi.spyOn(Math, 'random').mockReturnValue(random)
    const { delays, run } = failingManager()
    run()
    expect(delays.slice(0, 3)).toEqual(firstThree)
  })

  it('keeps every first retry within 1.5-4.5 s and every second within 3-5 s, and gives up after 20', () => {
    for (let r = 0; r < 1; r += 0.05) {
      vi.spyOn(Math, 'random').mockReturnValue(r)
      const { delays, run, gaveUp } = failingManager()
      run()
      expect(delays).toHaveLength(20)
      expect(gaveUp()).toBe(1)
      expect(delays[0]).toBeGreaterThanOrEqual(1500)
      expect(delays[0]).toBeLessThanOrEqual(4500)
      expect(delays[1]).toBeGreaterThanOrEqual(3000)
      expect(delays[1]).toBeLessThanOrEqual(5000)
      expect(delays.slice(2).every((d) => d === 5000)).toBe(true)
    }
  })

  it('makes no socket when the feed was closed or opened again while the library loaded', async () => {
    const made = []
    const io = vi.fn(() => { const s = { on: vi.fn(), close: vi.fn(), connected: false, connect: vi.fn() }; made.push(s); return s })
    let release
    const gate = new Promise((resolve) => { release = resolve })
    const feed = createScannerFeed({ url: 'http://x', withCredentials: false, handlers: { connect () {} }, load: () => gate.then(() => ({ io })) })
    const first = feed.open()
    const second = feed.open()
    release()
    expect(await first).toBe(null)
    expect(await second).toBe(made[0])
    expect(io).toHaveBeenCalledTimes(1)
    expect(made[0].on).toHaveBeenCalledWith('connect', expect.any(Function))

    const late = feed.open()
    feed.close()
    expect(await late).toBe(null)
    expect(made[0].close).toHaveBeenCalled()
    expect(io).toHaveBeenCalledTimes(1)
    expect(feed.socket).toBe(null)
  })

  it('asks a socket that is not connected to connect again on resume, and warns when the library fails', async () => {
    const socket = { on () {}, close () {}, connected: false, connect: vi.fn() }
    const feed = createScannerFeed({ url: 'u', handlers: {}, load: async () => ({ io: () => socket }) })
    await feed.open()
    feed.resume()
    socket.connected = true
    feed.resume()
    expect(socket.connect).toHaveBeenCalledTimes(1)

    const warn = vi.fn()
    const broken = createScannerFeed({ url: 'u', handlers: {}, warn, load: () => Promise.reject(new Error('chunk')) })
    expect(await broken.open()).toBe(null)
    expect(warn).toHaveBeenCalledWith('WebSocket 初始化失败，将使用轮询模式:', expect.any(Error))
  })

  it('blanks the token out of texts, lists and records', () => {
    expect(withoutToken({ rooms: ['user:tok-1', 'scanner'], deep: { m: 'a tok-1 b' }, n: 3 }, 'tok-1'))
      .toEqual({ rooms: ['user:***', 'scanner'], deep: { m: 'a *** b' }, n: 3 })
    expect(withoutToken('tok-1', '')).toBe('tok-1')
  })
})
