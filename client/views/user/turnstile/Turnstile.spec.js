import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { mount } from '@vue/test-utils'

const scripts = () => Array.from(document.head.querySelectorAll('script[src*="/turnstile/v0/api.js"]'))
const flush = () => new Promise((resolve) => setTimeout(resolve, 0))

// A stand-in for the service's global: records widgets and lets the test fire their callbacks.
function fakeService () {
  const widgets = []
  return {
    widgets,
    render: vi.fn((el, opts) => { widgets.push({ el, opts, resets: 0, removed: false }); return `w${widgets.length}` }),
    reset: vi.fn((id) => { widgets[Number(id.slice(1)) - 1].resets++ }),
    remove: vi.fn((id) => { widgets[Number(id.slice(1)) - 1].removed = true })
  }
}

// Puts a stand-in service in place and lets the script element of that load attempt arrive.
async function scriptArrives (attempt = 0) {
  const svc = fakeService()
  window.turnstile = svc
  scripts()[attempt].onload()
  await flush()
  return svc
}

// The component and its script loader, evaluated afresh for each test (a page life of its own).
let Turnstile, MISCONFIGURED_TEXT
const mountIt = (propsData) => mount(Turnstile, {
  propsData,
  attachTo: document.body,
  mocks: { $t: (k) => k }
})

describe('Turnstile', () => {
  let wrappers
  beforeEach(async () => {
    vi.resetModules()
    ;({ default: Turnstile, MISCONFIGURED_TEXT } = await import('./Turnstile.vue'))
    scripts().forEach((s) => s.remove())
    delete window.turnstile
    wrappers = []
  })
  afterEach(() => wrappers.forEach((w) => w.destroy()))

  it('draws and loads nothing while disabled', async () => {
    const w = mountIt({ siteKey: 'k', enabled: false })
    wrappers.push(w)
    await flush()
    expect(w.html()).toBe('')
    expect(scripts()).toHaveLength(0)
  })

  it('four instances share one script and each draws once it loads', async () => {
    for (let i = 0; i < 4; i++) wrappers.push(mountIt({ siteKey: 'site-1' }))
    expect(scripts()).toHaveLength(1)
    const svc = await scriptArrives()
    expect(svc.render).toHaveBeenCalledTimes(4)
    expect(svc.widgets[0].opts).toMatchObject({ sitekey: 'site-1', theme: 'auto', size: 'normal' })
    // drawn into the element object itself
    expect(svc.widgets[0].el).toBe(wrappers[0].vm.$refs.container)
    expect(wrappers[0].vm.containerId).toMatch(/^turnstile-\d+-[0-9a-z]{1,9}$/)

    // a later instance draws at once without a new element
    const late = mountIt({ siteKey: 'site-1' })
    wrappers.push(late)
    await flush()
    expect(scripts()).toHaveLength(1)
    expect(svc.render).toHaveBeenCalledTimes(5)
  })

  it('reports token, failure and expiry, and retries after a failure', async () => {
    const w = mountIt({ siteKey: 'k' })
    wrappers.push(w)
    const svc = await scriptArrives()
    const opts = svc.widgets[0].opts
    opts.callback('tok-1')
    expect(w.emitted('success')[0]).toEqual(['tok-1'])
    expect(w.vm.getToken()).toBe('tok-1')

    opts['error-callback']()
    await w.vm.$nextTick()
    expect(w.emitted('error')).toHaveLength(1)
    expect(w.vm.getToken()).toBe(null)
    expect(w.text()).toContain('Verification failed')
    await w.find('.turnstile-retry').trigger('click')
    expect(svc.reset).toHaveBeenCalledWith('w1')
    expect(w.text()).not.toContain('Verification failed')

    opts.callback('tok-2')
    opts['expired-callback']()
    expect(w.emitted('expired')).toHaveLength(1)
    expect(w.vm.getToken()).toBe(null)
  })

  it('removes its widget when disabled or destroyed, ignoring a throwing remove', async () => {
    const w = mountIt({ siteKey: 'k' })
    const svc = await scriptArrives()
    await w.setProps({ enabled: false })
    expect(svc.remove).toHaveBeenCalledWith('w1')
    await w.setProps({ enabled: true })
    await flush()
    expect(svc.render).toHaveBeenCalledTimes(2)
    svc.remove.mockImplementation(() => { throw new Error('gone') })
    w.destroy()
    expect(w.vm.widgetId).toBe(null)
  })

  it('both properties arriving in one update leave one widget drawn', async () => {
    const w = mountIt({ siteKey: '', enabled: false })
    wrappers.push(w)
    await w.setProps({ siteKey: 'k', enabled: true })
    expect(scripts()).toHaveLength(1)
    const svc = await scriptArrives()
    expect(svc.render).toHaveBeenCalledTimes(2)
    expect(svc.widgets.filter((x) => !x.removed)).toHaveLength(1)
    expect(w.vm.widgetId).toBe('w2')
  })

  it('shows the failed load with a retry link that loads again', async () => {
    const spy = vi.spyOn(console, 'error').mockImplementation(() => {})
    const w = mountIt({ siteKey: 'k' })
    wrappers.push(w)
    scripts()[0].onerror()
    await flush()
    expect(w.text()).toContain('Failed to load verification')
    expect(w.find('.turnstile-retry').exists()).toBe(true)
    expect(spy).toHaveBeenCalled()
    spy.mockRestore()
    // the retry link loads the script again and draws once it arrives
    await w.find('.turnstile-retry').trigger('click')
    expect(scripts()).toHaveLength(2)
    expect(w.text()).not.toContain('Failed to load verification')
    const svc = await scriptArrives(1)
    expect(svc.render).toHaveBeenCalledTimes(1)
  })

  it('says the sign-in is misconfigured when enabled without a site key, and loads nothing', async () => {
    const w = mountIt({ siteKey: '', enabled: true })
    wrappers.push(w)
    await flush()
    expect(scripts()).toHaveLength(0)
    expect(w.find('.turnstile-container').exists()).toBe(true)
    expect(w.text()).toContain(MISCONFIGURED_TEXT)
  })
})
