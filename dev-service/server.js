#!/usr/bin/env node
// The development service: node dev-service/server.js [--port N] [--host 127.0.0.1]
//   [--test-mode] [--demo-password TEXT] [--allow-origin ORIGIN]...
// The demo user's password also comes from DEV_DEMO_PASSWORD; an option wins.
import { realpathSync } from 'node:fs'
import { pathToFileURL } from 'node:url'
import { createDevService, DEFAULT_DEMO_PASSWORD } from './lib/app.js'

const LOOPBACK = new Set(['127.0.0.1', '::1', 'localhost'])

export function parseArgs (argv, env = process.env) {
  const opts = {
    port: 8730,
    host: '127.0.0.1',
    testMode: false,
    demoPassword: env.DEV_DEMO_PASSWORD || DEFAULT_DEMO_PASSWORD,
    allowOrigins: []
  }
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i]
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${arg} needs a value`)
      return argv[++i]
    }
    if (arg === '--port') opts.port = Number(value())
    else if (arg === '--host') opts.host = value()
    else if (arg === '--test-mode') opts.testMode = true
    else if (arg === '--demo-password') opts.demoPassword = value()
    else if (arg === '--allow-origin') opts.allowOrigins.push(value())
    else throw new Error(`unknown option ${arg}`)
  }
  if (!Number.isInteger(opts.port) || opts.port < 0 || opts.port > 65535) throw new Error('--port must be a port number')
  if (!LOOPBACK.has(opts.host)) throw new Error('--host must be a loopback address')
  if (!opts.demoPassword) throw new Error('the demo password must not be empty')
  return opts
}

async function main () {
  let opts
  try {
    opts = parseArgs(process.argv.slice(2))
  } catch (err) {
    console.error(`dev-service: ${err.message}`)
    process.exit(2)
  }
  const service = await createDevService({ ...opts, log: (line) => console.error(line) })
  let addr
  try {
    addr = await service.listen(opts.port, opts.host)
  } catch (err) {
    // a port held by another program is the common case: say so in one line
    const why = err.code === 'EADDRINUSE' ? 'is already in use by another program' : `cannot be used (${err.message})`
    console.error(`dev-service: ${opts.host}:${opts.port} ${why}`)
    process.exit(1)
  }
  const host = addr.family === 'IPv6' ? `[${addr.address}]` : addr.address
  console.log(`dev-service listening on http://${host}:${addr.port}${opts.testMode ? ' (test mode)' : ''}`)
  // the password is the caller's setting and not echoed here
  console.log('dev-service demo user: demo (or demo@orvanti.local)')
  const stop = () => { service.close().then(() => process.exit(0)) }
  process.on('SIGTERM', stop)
  process.on('SIGINT', stop)
}

function isEntry () {
  try { return import.meta.url === pathToFileURL(realpathSync(process.argv[1])).href } catch (e) { return false }
}

if (isEntry()) {
  main()
}
