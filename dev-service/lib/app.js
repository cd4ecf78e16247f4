// The development service: a small HTTP server on loopback that speaks the client's server
// API. Each API area is a module of ./areas/ (loaded in file-name order); in test mode a
// control path under /__dev__/ lets a test set up replies and read what was requested.
import http from 'node:http'
import { readdir } from 'node:fs/promises'
import { fileURLToPath, pathToFileURL } from 'node:url'
import path from 'node:path'
import { createSessions } from './sessions.js'
import { json, httpError } from './reply.js'

const AREAS_DIR = fileURLToPath(new URL('../areas/', import.meta.url))
const MAX_BODY_BYTES = 10 * 1024 * 1024
const MAX_RECORDED = 5000
const MAX_RECORDED_BODY = 64 * 1024
export const DEFAULT_DEMO_PASSWORD = 'orvanti-demo'

const ALLOWED_HEADERS = [
  'X-App-Lang', 'Accept-Language', 'Authorization', 'Access-Token', 'token', 'Cache-Control',
  'Pragma', 'If-Modified-Since', 'Content-Type', 'X-Requested-With'
]

// The shell's own origin and pages served from this machine; others get no CORS grant.
function isAllowedOrigin (origin, extra = []) {
  if (!origin) return false
  if (origin === 'app://localhost' || extra.includes(origin)) return true
  try {
    const url = new URL(origin)
    return (url.protocol === 'http:' || url.protocol === 'https:') &&
      ['127.0.0.1', 'localhost', '[::1]'].includes(url.hostname)
  } catch (e) {
    return false
  }
}

function parseCookies (header) {
  const cookies = {}
  for (const part of String(header || '').split(';')) {
    const eq = part.indexOf('=')
    if (eq > 0) cookies[part.slice(0, eq).trim()] = part.slice(eq + 1).trim()
  }
  return cookies
}

// Turns "/api/x/:id" into a matcher giving { id }.
function compilePath (pattern) {
  const names = []
  const source = pattern.split('/').map((seg) => {
    if (seg.startsWith(':')) { names.push(seg.slice(1)); return '([^/]+)' }
    return seg.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')
  }).join('/')
  const re = new RegExp('^' + source + '$')
  return (p) => {
    const m = re.exec(p)
    if (!m) return null
    const params = {}
    names.forEach((n, i) => { params[n] = decodeURIComponent(m[i + 1]) })
    return params
  }
}

function readBody (req) {
  return new Promise((resolve, reject) => {
    const chunks = []
    let size = 0
    req.on('data', (chunk) => {
      size += chunk.length
      if (size > MAX_BODY_BYTES) { reject(Object.assign(new Error('body too large'), { status: 413 })); req.destroy(); return }
      chunks.push(chunk)
    })
    req.on('end', () => resolve(Buffer.concat(chunks)))
    req.on('error', reject)
  })
}

function decodeBody (buf, contentType) {
  if (!buf.length) return undefined
  const text = buf.toString('utf8')
  if (/json/i.test(contentType || '') || /^[[{]/.test(text.trim())) {
    try { return JSON.parse(text) } catch (e) { /* kept as text below */ }
  }
  return text
}

function sleep (ms) {
  return new Promise((resolve) => setTimeout(resolve, Math.max(0, Math.min(Number(ms) || 0, 600000))))
}

export async function loadAreas (dir = AREAS_DIR) {
  const files = (await readdir(dir)).filter((f) => f.endsWith('.js') && !f.endsWith('.spec.js') && !f.startsWith('_')).sort()
  const areas = []
  for (const file of files) {
    const mod = await import(pathToFileURL(path.join(dir, file)).href)
    const area = mod.default
    if (!area || !Array.isArray(area.routes)) throw new Error(`dev-service area ${file} exports no routes`)
    areas.push({ name: area.name || path.basename(file, '.js'), ...area })
  }
  return areas
}

export async function createDevService (options = {}) {
  const opts = {
    testMode: false,
    demoPassword: DEFAULT_DEMO_PASSWORD,
    allowOrigins: [],
    log: () => {},
    ...options
  }
  const areas = opts.areas || await loadAreas()
  const sessions = createSessions({ demoPassword: opts.demoPassword })
  const ctx = { options: opts, sessions, log: opts.log, now: () => Date.now() }

  const routes = []
  const controlRoutes = []
  for (const area of areas) {
    for (const r of area.routes) routes.push({ ...r, method: r.method.toUpperCase(), match: compilePath(r.path), area: area.name })
    for (const r of area.control || []) controlRoutes.push({ ...r, method: r.method.toUpperCase(), match: compilePath('/__dev__/' + area.name + r.path) })
  }

  let record = []
  let seq = 0
  let scenarios = []

  function resetAll () {
    record = []
    scenarios = []
    sessions.reset()
    for (const area of areas) if (typeof area.reset === 'function') area.reset(ctx)
  }
  resetAll()

  function takeScenario (method, p) {
    const i = scenarios.findIndex((s) => s.path === p && (!s.method || s.method === method))
    if (i < 0) return null
    const s = scenarios[i]
    if (s.times > 0 && --s.times === 0) scenarios.splice(i, 1)
    return s
  }

  // The test-only control path.
  async function control (req) {
    const p = req.path
    if (p === '/__dev__/health') return json(200, { ok: true })
    if (p === '/__dev__/reset' && req.method === 'POST') { resetAll(); return json(200, { ok: true }) }
    if (p === '/__dev__/requests' && req.method === 'GET') {
      const { path: only, method } = req.query
      const list = record.filter((r) => (!only || r.path === only) && (!method || r.method === String(method).toUpperCase()))
      return json(200, { requests: list })
    }
    if (p === '/__dev__/requests' && req.method === 'DELETE') { record = []; return json(200, { ok: true }) }
    if (p === '/__dev__/next-reply' && req.method === 'POST') {
      const b = req.fields
      if (typeof b.path !== 'string' || !b.path.startsWith('/')) return json(400, { ok: false, error: 'path required' })
      const status = b.status === undefined ? undefined : Number(b.status)
      scenarios.push({
        path: b.path,
        method: b.method ? String(b.method).toUpperCase() : null,
        status,
        body: b.body !== undefined ? b.body : (status === undefined ? undefined : { code: status, msg: http.STATUS_CODES[status] || 'error', data: null }),
        headers: b.headers || {},
        delayMs: Number(b.delay_ms) || 0,
        times: b.times === undefined ? 1 : Number(b.times) // 0 or less: every reply until reset
      })
      return json(200, { ok: true, pending: scenarios.length })
    }
    for (const r of controlRoutes) {
      const params = r.method === req.method ? r.match(p) : null
      if (params) return r.handler({ ...req, params }, ctx)
    }
    return json(404, { ok: false, error: 'unknown control path' })
  }

  async function dispatch (req) {
    const scenario = takeScenario(req.method, req.path)
    if (scenario) {
      if (scenario.delayMs) await sleep(scenario.delayMs)
      if (scenario.status !== undefined || scenario.body !== undefined) {
        return { status: scenario.status || 200, body: scenario.body, headers: scenario.headers }
      }
    }
    for (const r of routes) {
      const params = r.method === req.method ? r.match(req.path) : null
      if (!params) continue
      // a handler that answers null leaves the request to the next area's route of the path
      const reply = await r.handler({ ...req, params }, ctx)
      if (reply !== null) return reply
    }
    return httpError(404, 'Not found')
  }

  function corsHeaders (origin) {
    if (!isAllowedOrigin(origin, opts.allowOrigins)) return { Vary: 'Origin' }
    return {
      'Access-Control-Allow-Origin': origin,
      'Access-Control-Allow-Credentials': 'true',
      'Access-Control-Allow-Methods': 'GET, POST, PUT, PATCH, DELETE, OPTIONS',
      'Access-Control-Allow-Headers': ALLOWED_HEADERS.join(', '),
      'Access-Control-Max-Age': '600',
      Vary: 'Origin'
    }
  }

  function send (res, reply, cors) {
    const headers = { ...cors, 'Cache-Control': 'no-store', ...(reply.headers || {}) }
    if (reply.cookies && reply.cookies.length) headers['Set-Cookie'] = reply.cookies
    let payload = ''
    if (reply.body !== undefined) {
      if (typeof reply.body === 'string' || Buffer.isBuffer(reply.body)) {
        payload = reply.body
        headers['Content-Type'] = headers['Content-Type'] || 'text/plain; charset=utf-8'
      } else {
        payload = JSON.stringify(reply.body)
        headers['Content-Type'] = 'application/json; charset=utf-8'
      }
    }
    res.writeHead(reply.status || 200, headers)
    res.end(payload)
  }

  const server = http.createServer(async (nodeReq, res) => {
    const url = new URL(nodeReq.url, 'http://127.0.0.1')
    const cors = corsHeaders(nodeReq.headers.origin)
    try {
      const isControl = url.pathname.startsWith('/__dev__/')
      if (isControl && !opts.testMode) { send(res, httpError(404, 'Not found'), cors); return }
      const buf = await readBody(nodeReq)
      const body = decodeBody(buf, nodeReq.headers['content-type'])
      const req = {
        method: nodeReq.method.toUpperCase(),
        path: url.pathname,
        query: Object.fromEntries(url.searchParams),
        headers: nodeReq.headers,
        cookies: parseCookies(nodeReq.headers.cookie),
        body,
        // the body's fields, or none when it is not a JSON object
        fields: body && typeof body === 'object' ? body : {}
      }
      if (isControl) { send(res, await control(req), cors); return }
      if (opts.testMode) {
        const recorded = buf.length > MAX_RECORDED_BODY ? buf.subarray(0, MAX_RECORDED_BODY).toString('utf8') : body
        record.push({ seq: ++seq, time: Date.now(), method: req.method, path: req.path, query: req.query, headers: { ...req.headers }, body: recorded })
        if (record.length > MAX_RECORDED) record.splice(0, record.length - MAX_RECORDED)
      }
      if (req.method === 'OPTIONS') { send(res, { status: 204 }, cors); return }
      send(res, await dispatch(req), cors)
    } catch (err) {
      opts.log(`dev-service: ${nodeReq.method} ${url.pathname} failed: ${err && err.stack ? err.stack : err}`)
      if (!res.headersSent) send(res, httpError(err.status || 500, 'Internal error'), cors)
      else res.destroy()
    }
  })

  for (const area of areas) if (typeof area.attach === 'function') area.attach(server, ctx)

  return {
    server,
    ctx,
    listen (port, host = '127.0.0.1') {
      return new Promise((resolve, reject) => {
        server.once('error', reject)
        server.listen(port, host, () => { server.off('error', reject); resolve(server.address()) })
      })
    },
    close () {
      return new Promise((resolve) => {
        server.close(() => resolve())
        if (server.closeAllConnections) server.closeAllConnections()
      })
    }
  }
}
