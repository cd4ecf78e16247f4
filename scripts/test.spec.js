// @vitest-environment node
// scripts/test must never report a failure as a pass: each step below runs through the script's
// own step and counting functions (sourced), on crafted inputs, and ends with its summary line.
import { describe, it, expect, beforeEach, afterEach } from 'vitest'
import { spawnSync } from 'node:child_process'
import { mkdtempSync, mkdirSync, writeFileSync, chmodSync, rmSync, readdirSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { fileURLToPath, pathToFileURL } from 'node:url'

const SCRIPTS = path.dirname(fileURLToPath(import.meta.url))
const TEST_SCRIPT = path.join(SCRIPTS, 'test')
const SHELL_HARNESS = pathToFileURL(path.join(SCRIPTS, '../tests/e2e/shell/harness.mjs')).href

let dir
beforeEach(() => { dir = mkdtempSync(path.join(tmpdir(), 'orvanti-test-counts-')) })
afterEach(() => { rmSync(dir, { recursive: true, force: true }) })

// Sources scripts/test, runs `steps` in `dir` and then the summary: { status, last } where `last`
// is the closing "N passed, N failed, N skipped" line.
function run (steps, env = {}) {
  const r = spawnSync('bash', ['-c', `source "$1"; ${steps}; summary`, 'bash', TEST_SCRIPT],
    { cwd: dir, env: { ...process.env, LOGS: dir, ...env }, encoding: 'utf8', timeout: 60000 })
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
    ['every test passing', SUITE(), '3 passed, 0 failed, 0 skipped', 0],
    // the case that once ended "0 failed": node's "# fail" reads 0 for a failed after-hook
    ['a suite whose after-hook fails', SUITE("after(() => { throw new Error('ENOTEMPTY') })"), '3 passed, 1 failed, 0 skipped', 1],
    // the hook, and the two tests it cancelled
    ['a suite whose before-hook fails', SUITE("before(() => { throw new Error('no display') })"), '1 passed, 3 failed, 0 skipped', 1],
    ['a file that does not load', 'import { it } from "node:test"\nit(', '0 passed, 1 failed, 0 skipped', 1]
  ])('end-to-end: %s', (_name, text, last, status) => {
    write('e2e/shell/suite.test.mjs', text)
    const r = run('e2e_step "$PWD/e2e"')
    expect(r.last, r.output).toBe(last)
    expect(r.status).toBe(status)
  })

  it.each([
    ['ctest', 'count_ctest', '100% tests passed, 0 tests failed out of 3', 8, '3 passed, 1 failed, 0 skipped'],
    ['ctest', 'count_ctest', '67% tests passed, 1 tests failed out of 3', 8, '2 passed, 1 failed, 0 skipped'],
    ['vitest', 'count_vitest', ' Test Files  2 passed (2)\n      Tests  5 passed (5)', 1, '5 passed, 1 failed, 0 skipped'],
    ['vitest, a file that does not load', 'count_vitest', ' Test Files  1 failed | 1 passed (2)\n      Tests  4 passed (4)', 1, '4 passed, 1 failed, 0 skipped'],
    ["node's runner", 'count_node_tests', '# tests 2\n# pass 2\n# fail 0', 1, '2 passed, 1 failed, 0 skipped'],
    ['a runner that printed nothing', 'count_node_tests', '', 0, '0 passed, 1 failed, 0 skipped']
  ])('a failing runner is a failure whatever it printed: %s', (_name, count, log, status, last) => {
    write('runner.log', log + '\n')
    const r = run(`${count} runner.log ${status}`)
    expect(r.last, r.output).toBe(last)
    expect(r.status).toBe(1)
  })

  it('runs an end-to-end file at any depth', () => {
    for (const name of ['e2e/top.test.mjs', 'e2e/shell/one.test.mjs', 'e2e/shell/tools/deeper/two.test.mjs']) {
      write(name, "import { test } from 'node:test'\ntest('runs', () => {})\n")
    }
    const r = run('e2e_step "$PWD/e2e"')
    expect(r.last, r.output).toBe('3 passed, 0 failed, 0 skipped')
  })

  it.each([
    // node's own "# skipped" leaves the skipped suite out
    ['end-to-end, skipped on purpose', () => write('e2e/later.test.mjs', `import { describe, it, test } from 'node:test'
describe('a reply the service does not send yet', { skip: 'no such reply yet' }, () => { it('one', () => {}); it('two', () => {}) })
describe('suite', () => {
  it('skipped', { skip: true }, () => {})
  it('skipped from inside', (t) => { t.skip('not on this machine') })
  it.todo('to do, failing as node lets it', () => { throw new Error('not yet') })
})
test('runs', () => {})
`), 'e2e_step "$PWD/e2e"', {}, '1 passed, 0 failed, 4 skipped', 0],
    // all the real-window suites skipped, the run once ended "0 passed, 0 failed" with status 0
    ['end-to-end, a real-window suite without its build', () => {
      mkdirSync(path.join(dir, 'empty-build'))
      write('e2e/shell/window.test.mjs', `import { describe, it, test } from 'node:test'
import { missingPrerequisite } from '${SHELL_HARNESS}'
describe('shell window', { skip: missingPrerequisite() ?? false }, () => { it('opens', () => {}) })
test('runs', () => {})
`)
    }, 'e2e_step "$PWD/e2e"', { ORVANTI_SHELL_BUILD_DIR: 'empty-build' }, '1 passed, 1 failed, 0 skipped', 1],
    ['ctest', () => write('ctest.log', `1/3 Test #1: a ......   Passed    0.01 sec
2/3 Test #2: b ......***Skipped   0.01 sec
3/3 Test #3: c ......   Passed    0.01 sec

100% tests passed, 0 tests failed out of 3
`), 'count_ctest ctest.log 0', {}, '2 passed, 0 failed, 1 skipped', 0],
    ['vitest', () => write('vitest.log', ' Test Files  1 passed | 1 skipped (2)\n      Tests  4 passed | 2 skipped | 1 todo (7)\n'),
      'count_vitest vitest.log 0', {}, '4 passed, 0 failed, 3 skipped', 0]
  ])('counts skips, and a skip for a missing prerequisite as a failure: %s', (_name, prepare, steps, env, last, status) => {
    prepare()
    const r = run(steps, env)
    expect(r.last, r.output).toBe(last)
    expect(r.status).toBe(status)
    if (status) expect(r.output).toMatch(/shell window skipped, missing prerequisite: .*empty-build\/src\/orvanti is not built/)
  })

  it('counts each fuzz target, and a failed one fails the run', () => {
    write('fuzz', '#!/bin/sh\necho "fuzz: serving passed (100 runs)"\necho "fuzz: commandCheck FAILED"\nexit 1\n', 0o755)
    const r = run('fuzz_step "$PWD/fuzz"')
    expect(r.last, r.output).toBe('1 passed, 1 failed, 0 skipped')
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
    expect(r.last, r.output).toBe('0 passed, 1 failed, 0 skipped')
    expect(r.status).toBe(1)
  })

  it('starts each benchmark in its smoke mode, one result each; one that cannot start fails', () => {
    const bin = path.join(dir, 'bin')
    // passes only when started in its smoke mode with a browser build to use
    write('bin/starts', '#!/bin/sh\n[ "$1" = --smoke ] && [ -n "$ORVANTI_BENCH_BROWSER_BUILD" ]\n', 0o755)
    write('bin/cannot-measure', '#!/bin/sh\necho "bench: could not measure"\nexit 1\n', 0o755)
    write('bin/no-run-bit', '#!/bin/sh\n', 0o644)
    const r = run(`BENCH_SMOKES=("starts --smoke" "cannot-measure --smoke" "no-run-bit --smoke" "absent --smoke"); bench_step "${bin}"`)
    expect(r.last, r.output).toBe('1 passed, 3 failed, 0 skipped')
    expect(r.output).toContain('could not measure')
    expect(r.status).toBe(1)
  })

  it('has a smoke run for every benchmark in scripts/', () => {
    const r = spawnSync('bash', ['-c', 'source "$1"; printf "%s\\n" "${BENCH_SMOKES[@]}"', 'bash', TEST_SCRIPT], { encoding: 'utf8' })
    const started = new Set(r.stdout.trim().split('\n').map((line) => line.split(' ')[0]))
    expect([...started].sort()).toEqual(readdirSync(SCRIPTS).filter((name) => name.startsWith('bench-')).sort())
  })
})
