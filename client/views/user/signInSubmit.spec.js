import { describe, it, expect, vi } from 'vitest'
import { createSubmission, validateForm } from './signInSubmit'

function deferred () {
  let resolve
  const promise = new Promise((res) => { resolve = res })
  return { promise, resolve }
}

describe('createSubmission', () => {
  it.each([
    ['disclaimer unticked: nothing validated', false, { a: 1 }, { validated: 0, run: [], loading: [] }],
    ['a field fails its rule: nothing run', true, null, { validated: 1, run: [], loading: [] }],
    ['valid: run with the values under the loading flag', true, { a: 1 }, { validated: 1, run: [{ a: 1 }], loading: [true, false] }]
  ])('%s', async (_name, agreed, values, expected) => {
    const loading = []
    const submit = createSubmission((on) => loading.push(on))
    const validate = vi.fn(async () => values)
    const run = vi.fn(async () => {})
    await submit({ agreed: () => agreed, validate, run })
    expect(validate).toHaveBeenCalledTimes(expected.validated)
    expect(run.mock.calls.map((c) => c[0])).toEqual(expected.run)
    expect(loading).toEqual(expected.loading)
    // whatever the outcome, the next submission may go
    await submit({ agreed: () => true, validate: async () => ({ b: 2 }), run })
    expect(run).toHaveBeenLastCalledWith({ b: 2 })
  })

  it('runs one submission at a time and asks nothing of the one dropped', async () => {
    let loading = false
    const submit = createSubmission((on) => { loading = on })
    const pending = deferred()
    const run = vi.fn(() => pending.promise)
    const agreed = vi.fn(() => true)
    const first = submit({ agreed, validate: async () => ({}), run })
    await new Promise((resolve) => setTimeout(resolve, 0))
    expect(loading).toBe(true)
    await submit({ agreed, validate: async () => ({}), run })
    expect(agreed).toHaveBeenCalledTimes(1)
    expect(run).toHaveBeenCalledTimes(1)
    pending.resolve()
    await first
    expect(loading).toBe(false)
    await submit({ agreed, validate: async () => ({}), run: async () => {} })
    expect(agreed).toHaveBeenCalledTimes(2)
  })
})

describe('validateForm', () => {
  const form = (errors, values) => ({ validateFields: vi.fn((...args) => args.at(-1)(errors, values)) })
  it.each([
    ['named fields, valid', ['email'], null, { email: 'a@b.c' }, { email: 'a@b.c' }],
    ['every field, one failed', undefined, { code: {} }, { code: '' }, null]
  ])('%s', async (_name, fields, errors, values, expected) => {
    const f = form(errors, values)
    expect(await validateForm(f, fields)).toEqual(expected)
    expect(f.validateFields.mock.calls[0].slice(0, -1)).toEqual(fields ? [fields, { force: true }] : [{ force: true }])
  })
})
