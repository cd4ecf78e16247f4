// The service's own tests: a development service in test mode on a free loopback port, and a
// small client for it.
import { createDevService } from './app.js'

export const TEST_PASSWORD = 'pw-for-tests'

export async function startTestService (options = {}) {
  const service = await createDevService({ testMode: true, demoPassword: TEST_PASSWORD, ...options })
  const { port } = await service.listen(0)
  const base = `http://127.0.0.1:${port}`
  // call(path, { method, body, headers, token }) -> { status, headers, body (parsed JSON, else text) }
  const call = async (p, { method = 'GET', body, headers = {}, token } = {}) => {
    const res = await fetch(base + p, {
      method,
      headers: {
        ...(body !== undefined ? { 'Content-Type': 'application/json' } : {}),
        ...(token ? { Authorization: 'Bearer ' + token } : {}),
        ...headers
      },
      body: body !== undefined ? JSON.stringify(body) : undefined
    })
    const text = await res.text()
    let parsed
    try { parsed = JSON.parse(text) } catch (e) { parsed = text }
    return { status: res.status, headers: res.headers, body: parsed }
  }
  // the demo user's token
  const signIn = async () =>
    (await call('/api/auth/login', { method: 'POST', body: { username: 'demo', password: TEST_PASSWORD } })).body.data.token
  return { service, base, call, signIn }
}
