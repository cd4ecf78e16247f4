// @vitest-environment node
// scripts/test must never report a failure as a pass: each step below runs through the script's
// own step and counting functions (sourced), on crafted inputs, and ends with its summary line.
import { describe, it, expect, beforeEach, afterEach } from 'vitest'
import { spawnSync } from 'node:child_process'
import { mkdtempSync, mkdirSync, writeFileSync, chmodSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { fileURLToPath } from 'node:url'

const TEST_SCRIPT = path.join(path.dirname(fileURLToPath(import.meta.url)), 'test')

let dir
beforeEach(() => { dir = mkdtempSync(path.join(tmpdir(), 'orvanti-test-counts-')) })
afterEach(() => { rmSync(dir, { recursive: true, force: true }) })

// Sources scripts/test, runs `steps` in `dir` and then the summary: { status, last } where `last`
// is the closing "N passed, N failed" line.
function run (steps) {
  const r = spawnSync('bash', ['-c', `source "$1"; ${steps}; summary`, 'bash', TEST_SCRIPT],
    { cwd: dir, env: { ...process.env, LOGS: dir }, encoding: 'utf8', timeout: 60000 })
  return { status: r.status, last: r.stdout.trim().split('\n').pop(), output: r.stdout + r.stderr }
}

function write (name, text, mode = 0o644) {
  const file = path.join(dir, name)
  mkdirSync(path.dirname(file), { recursive: true })
  writeFileSync(file, text)
  chmodSync(file, mode)
  return file
}

const SUITE = (hook) => `import { describe, it, ${hook ? hook.split('(')[0] + ', ' : ''}test } from 'node:test'
describe('suite', () => {
  ${hook ?? ''}
  it('one', () => {})
  it('two', () => {})
})
test('alone', () => {})
`

describe('scripts/test counts', () => {
  it.each([
    ['every test passing', SUITE(), '3 passed, 0 failed', 0],
    // the case that once ended "0 failed": node's "# fail" reads 0 for a failed after-hook
    ['a suite whose after-hook fails', SUITE("after(() => { throw new Error('ENOTEMPTY') })"), '3 passed, 1 failed', 1],
    // the hook, and the two tests it cancelled
    ['a suite whose before-hook fails', SUITE("before(() => { throw new Error('no display') })"), '1 passed, 3 failed', 1],
    ['a file that does not load', 'import { it } from "node:test"\nit(', '0 passed, 1 failed', 1]
  ])('end-to-end: %s', (_name, text, last, status) => {
    write('e2e/shell/suite.test.mjs', text)
    const r = run('e2e_step "$PWD/e2e"')
    expect(r.last, r.output).toBe(last)
    expect(r.status).toBe(status)
  })

  it.each([
    ['ctest', 'count_ctest', '100% tests passed, 0 tests failed out of 3', 8, '3 passed, 1 failed'],
    ['ctest', 'count_ctest', '67% tests passed, 1 tests failed out of 3', 8, '2 passed, 1 failed'],
    ['vitest', 'count_vitest', ' Test Files  2 passed (2)\n      Tests  5 passed (5)', 1, '5 passed, 1 failed'],
    ['vitest, a file that does not load', 'count_vitest', ' Test Files  1 failed | 1 passed (2)\n      Tests  4 passed (4)', 1, '4 passed, 1 failed'],
    ["node's runner", 'count_node_tests', '# tests 2\n# pass 2\n# fail 0', 1, '2 passed, 1 failed'],
    ['a runner that printed nothing', 'count_node_tests', '', 0, '0 passed, 1 failed']
  ])('a failing runner is a failure whatever it printed: %s', (_name, count, log, status, last) => {
    write('runner.log', log + '\n')
    const r = run(`${count} runner.log ${status}`)
    expect(r.last, r.output).toBe(last)
    expect(r.status).toBe(1)
  })

  it('counts each fuzz target, and a failed one fails the run', () => {
    write('fuzz', '#!/bin/sh\necho "fuzz: serving passed (100 runs)"\necho "fuzz: commandCheck FAILED"\nexit 1\n', 0o755)
    const r = run('fuzz_step "$PWD/fuzz"')
    expect(r.last, r.output).toBe('1 passed, 1 failed')
    expect(r.status).toBe(1)
  })

  it.each([
    ['a fuzz script without its run bit', () => write('fuzz', '#!/bin/sh\necho "fuzz: serving passed"\n', 0o644), 'fuzz_step "$PWD/fuzz"'],
    ['a missing fuzz script', () => {}, 'fuzz_step "$PWD/no-such-script"'],
    ['a fuzz run that built no target', () => write('fuzz', '#!/bin/sh\necho "cmake failed"\nexit 1\n', 0o755), 'fuzz_step "$PWD/fuzz"'],
    ['no end-to-end file', () => write('e2e/readme.md', 'nothing here'), 'e2e_step "$PWD/e2e"']
  ])('a step that cannot run fails instead of being skipped: %s', (_name, prepare, steps) => {
    prepare()
    const r = run(steps)
    expect(r.last, r.output).toBe('0 passed, 1 failed')
    expect(r.status).toBe(1)
  })
})
