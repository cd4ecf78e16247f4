// A folder that a started program's helpers still write into goes only once they have ended: a
// writer that outlives the removal's start would otherwise make it fail (ENOTEMPTY) or bring the
// folder back.
import { describe, it } from 'node:test'
import assert from 'node:assert/strict'
import { spawn } from 'node:child_process'
import { existsSync } from 'node:fs'
import { mkdtemp } from 'node:fs/promises'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { folderMark, processesMarked, removeFolderOf } from './leftovers.mjs'

const MARK = 'ORVANTI_LEFTOVERS_TEST'

// A helper process marked with the folder that writes into it every few milliseconds, as a
// browser's helpers write into its profile, for `ms` (or until it is stopped).
async function startWriter (folder, ms) {
  const script = `
    const fs = require('node:fs'), path = require('node:path')
    const end = Date.now() + ${ms}
    let n = 0
    const write = () => {
      const dir = path.join(process.argv[1], 'Default', 'Cache')
      fs.mkdirSync(dir, { recursive: true })
      fs.writeFileSync(path.join(dir, 'entry-' + (n++ % 50)), 'x'.repeat(4096))
      if (Date.now() < end) setTimeout(write, 2)
    }
    write()
    process.stdout.write('writing\\n')`
  const child = spawn(process.execPath, ['-e', script, folder], { env: { ...process.env, [MARK]: folder }, stdio: ['ignore', 'pipe', 'ignore'] })
  await new Promise((resolve, reject) => {
    child.stdout.once('data', resolve)
    child.once('exit', () => reject(new Error('the writer ended before it wrote')))
  })
  return child
}

// the child's end as its parent sees it (bounded): { code, signal }, or null
function endOf (child, ms = 5000) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve({ code: child.exitCode, signal: child.signalCode })
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(null), ms)
    child.once('exit', (code, signal) => { clearTimeout(timer); resolve({ code, signal }) })
  })
}

describe('removing a folder its processes still write into', () => {
  // [case, how long the writer goes on (ms), the wait the removal allows (ms), whether it is stopped]
  for (const [name, writes, wait, stopped] of [
    ['a writer that ends on its own within the wait', 1500, 10000, false],
    ['a writer that would go on for good', 600000, 800, true]
  ]) {
    it(`waits for ${name}, then removes the folder for good`, async () => {
      const folder = await mkdtemp(path.join(tmpdir(), 'orvanti-leftovers-'))
      const mark = folderMark(MARK, folder)
      const writer = await startWriter(folder, writes)
      try {
        assert.deepEqual(processesMarked(mark), [writer.pid])
        assert.deepEqual(processesMarked(folderMark(MARK, folder + 'x')), [], 'another folder\'s mark is not this one')
        const ending = endOf(writer, wait + 10000)
        await removeFolderOf(mark, folder, { timeout: wait })
        const end = await ending
        assert.deepEqual(end, stopped ? { code: null, signal: 'SIGTERM' } : { code: 0, signal: null })
        await new Promise((resolve) => setTimeout(resolve, 100))
        assert.equal(existsSync(folder), false)
        assert.deepEqual(processesMarked(mark), [])
      } finally {
        if (writer.exitCode === null && writer.signalCode === null) writer.kill('SIGKILL')
      }
    })
  }
})
