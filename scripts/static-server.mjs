#!/usr/bin/env node
// A static server for a client build, on loopback only. Used by scripts/run without a display
// (node scripts/static-server.mjs --root DIR --port N) and by the end-to-end tests.
import http from 'node:http'
import { readFile, stat } from 'node:fs/promises'
import { realpathSync } from 'node:fs'
import path from 'node:path'
import { pathToFileURL } from 'node:url'

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.json': 'application/json', '.png': 'image/png', '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml', '.ico': 'image/x-icon', '.woff': 'font/woff', '.woff2': 'font/woff2', '.wasm': 'application/wasm'
}

// Serves a build folder on loopback (in this process); paths never leave the folder.
// `onHtml(text, headers)`, when given, returns the body of each HTML page and may add headers.
export async function startStaticServer (dir, { port = 0, host = '127.0.0.1', onHtml } = {}) {
  const root = path.resolve(dir)
  await stat(path.join(root, 'index.html'))
  const server = http.createServer(async (req, res) => {
    try {
      const url = new URL(req.url, 'http://127.0.0.1')
      let rel = decodeURIComponent(url.pathname)
      if (rel.endsWith('/')) rel += 'index.html'
      const file = path.resolve(root, '.' + rel)
      if (file !== root && !file.startsWith(root + path.sep)) { res.writeHead(403); res.end(); return }
      let data = await readFile(file)
      const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' }
      if (onHtml && path.extname(file) === '.html') data = onHtml(data.toString(), headers)
      res.writeHead(200, headers)
      res.end(data)
    } catch (e) {
      res.writeHead(404); res.end()
    }
  })
  await new Promise((resolve, reject) => { server.once('error', reject); server.listen(port, host, resolve) })
  return {
    origin: `http://${host}:${server.address().port}`,
    close: () => new Promise((resolve) => { server.close(() => resolve()); server.closeAllConnections() })
  }
}

function isEntry () {
  try { return import.meta.url === pathToFileURL(realpathSync(process.argv[1])).href } catch (e) { return false }
}

if (isEntry()) {
  const args = process.argv.slice(2)
  const opt = (name) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : undefined }
  const root = opt('--root')
  const port = Number(opt('--port') || 0)
  if (!root || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: static-server.mjs --root DIR [--port N]')
    process.exit(2)
  }
  startStaticServer(root, { port }).then((s) => {
    console.log(`static server on ${s.origin} for ${path.resolve(root)}`)
    const stop = () => s.close().then(() => process.exit(0))
    process.on('SIGTERM', stop)
    process.on('SIGINT', stop)
  }, (e) => { console.error(`static server: ${e.message}`); process.exit(1) })
}
