// @vitest-environment node
// Plain node with clientImports.mjs loads the client's modules as the client build resolves them.
import { it, expect, beforeEach, afterEach } from 'vitest'
import { spawnSync } from 'node:child_process'
import { mkdtempSync, mkdirSync, writeFileSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { fileURLToPath } from 'node:url'

const LOADER = path.join(path.dirname(fileURLToPath(import.meta.url)), 'clientImports.mjs')

let dir
beforeEach(() => { dir = mkdtempSync(path.join(tmpdir(), 'orvanti-client-imports-')) })
afterEach(() => { rmSync(dir, { recursive: true, force: true }) })

function start (files) {
  for (const [name, text] of Object.entries(files)) {
    mkdirSync(path.dirname(path.join(dir, name)), { recursive: true })
    writeFileSync(path.join(dir, name), text)
  }
  const r = spawnSync(process.execPath, ['--import', LOADER, 'entry.mjs'], { cwd: dir, encoding: 'utf8', timeout: 30000 })
  return { status: r.status, out: r.stdout.trim(), err: r.stderr }
}

it('resolves "@/" from client/ and paths without their extension, as the build does', () => {
  const r = start({
    'entry.mjs': `import { fixedDigits } from '@/core/utils/numberReads'
import { packSectorSquares } from '@/views/daily-funds/sectorSquares.js'
import { b } from './b'
import { c } from './folder'
console.log([typeof fixedDigits, typeof packSectorSquares, b, c].join(' '))`,
    'b.js': 'export const b = "b"',
    'folder/index.js': 'export const c = "c"'
  })
  expect(r.err).toBe('')
  expect(r.out).toBe('function function b c')
})

it.each([
  ['a module that is not there', "import '@/core/no-such-module'"],
  ['a folder without an index', "import '@/core'"]
])('still refuses %s', (_name, text) => {
  const r = start({ 'entry.mjs': text })
  expect(r.status).not.toBe(0)
  expect(r.err).toMatch(/ERR_MODULE_NOT_FOUND|ERR_UNSUPPORTED_DIR_IMPORT/)
})
