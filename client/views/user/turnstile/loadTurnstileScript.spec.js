import { describe, it, expect, beforeEach, vi } from 'vitest'

const scripts = () => Array.from(document.head.querySelectorAll('script[src*="/turnstile/v0/api.js"]'))

describe('loadTurnstileScript', () => {
  let loadTurnstileScript, TURNSTILE_LOAD_ERROR
  // each test in a page life of its own: the module evaluated afresh
  beforeEach(async () => {
    vi.resetModules()
    ;({ loadTurnstileScript, TURNSTILE_LOAD_ERROR } = await import('./loadTurnstileScript'))
    scripts().forEach((s) => s.remove())
  })

  it('adds one explicit-render script for any number of waiting callers, resolved in order', async () => {
    const order = []
    const waits = [1, 2, 3, 4].map((n) => loadTurnstileScript().then(() => order.push(n)))
    expect(scripts()).toHaveLength(1)
    const el = scripts()[0]
    expect(new URL(el.src).pathname).toBe('/turnstile/v0/api.js')
    expect(new URL(el.src).searchParams.get('render')).toBe('explicit')
    expect(el.async).toBe(true)
    expect(el.defer).toBe(true)
    el.onload()
    await Promise.all(waits)
    expect(order).toEqual([1, 2, 3, 4])
    // after the load a new caller resolves at once, with no new element
    await loadTurnstileScript()
    expect(scripts()).toHaveLength(1)
  })

  it('rejects every waiter on a failed load and tries again with a new element', async () => {
    const a = loadTurnstileScript()
    const b = loadTurnstileScript()
    scripts()[0].onerror()
    await expect(a).rejects.toThrow(TURNSTILE_LOAD_ERROR)
    await expect(b).rejects.toThrow(TURNSTILE_LOAD_ERROR)
    const again = loadTurnstileScript()
    expect(scripts()).toHaveLength(2)
    scripts()[1].onload()
    await again
  })
})
