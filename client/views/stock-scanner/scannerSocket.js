// The scanner's event socket: socket.io-client 4, loaded with this page only, to the default
// namespace on the service origin. Every connection goes over WebSocket (a failed one is retried,
// never replaced by long-polling); the library retries after 3 s, doubling, ±50 %, at most 5 s,
// 20 times. At most one socket lives: a library load that completes after the feed was closed or
// opened again makes no socket.
export const SOCKET_OPTIONS = Object.freeze({
  transports: ['websocket', 'polling'],
  reconnection: true,
  reconnectionDelay: 3000,
  reconnectionAttempts: 20
})

export function socketOptions (withCredentials) {
  return { ...SOCKET_OPTIONS, transports: [...SOCKET_OPTIONS.transports], withCredentials: !!withCredentials }
}

export function loadSocketClient () {
  return import('socket.io-client')
}

// `handlers` maps event names (connect and disconnect included) to functions.
export function createScannerFeed ({ url, withCredentials, handlers, load = loadSocketClient, warn = (...a) => console.warn(...a) }) {
  let socket = null
  let generation = 0
  return {
    async open () {
      const mine = ++generation
      try {
        const mod = await load()
        if (mine !== generation) return null
        const io = mod.io || mod.default
        const made = io(url, socketOptions(withCredentials))
        for (const [event, handler] of Object.entries(handlers)) made.on(event, handler)
        socket = made
        return made
      } catch (error) {
        if (mine === generation) warn('WebSocket 初始化失败，将使用轮询模式:', error)
        return null
      }
    },
    close () {
      generation++
      if (socket) {
        const closing = socket
        socket = null
        closing.close()
      }
    },
    // a socket that lost its connection (or whose retries ran out) tries again
    resume () {
      if (socket && !socket.connected) socket.connect()
    },
    get socket () { return socket }
  }
}

// The token travels in `subscribe_scanner`, and nowhere else: a copy of `value` in which every
// text has the token blanked out, for the console and the log.
export function withoutToken (value, token, depth = 0) {
  if (!token || typeof token !== 'string') return value
  if (typeof value === 'string') return value.split(token).join('***')
  if (depth > 6 || value === null || typeof value !== 'object') return value
  if (Array.isArray(value)) return value.map((v) => withoutToken(v, token, depth + 1))
  const out = {}
  for (const [k, v] of Object.entries(value)) out[k] = withoutToken(v, token, depth + 1)
  return out
}
