// initNativeClient in a window that carries the desktop shell's marker and bridge.
import { describe, it, expect, vi, beforeAll, beforeEach } from 'vitest'

const invoke = vi.fn()
Object.defineProperty(window, '__ORVANTI_DESKTOP__', { value: true, enumerable: false })
Object.defineProperty(window, '__ORVANTI_BRIDGE__', { value: Object.freeze({ invoke, windowLabel: 'main', webviewLabel: 'main' }) })
const webViewOpen = vi.fn(() => 'own-window')
window.open = webViewOpen

const { initNativeClient, isDesktopShell, isNativeClient, saveFile, openExternal, RESUME_EVENT } = await import('@/core/nativeClient')

const flush = () => new Promise((resolve) => setTimeout(resolve, 20))

function clickLink (attrs) {
  const a = document.createElement('a')
  for (const [k, v] of Object.entries(attrs)) a.setAttribute(k, v)
  const span = document.createElement('span')
  a.appendChild(span)
  document.body.appendChild(a)
  const event = new MouseEvent('click', { bubbles: true, cancelable: true })
  span.dispatchEvent(event)
  a.remove()
  return event
}

beforeAll(async () => {
  // the page-side wrappers load on first use; load them now so that each test sees its own calls
  await Promise.all([import('@/core/native/desktopOpener'), import('@/core/native/desktopDialog'), import('@/core/native/desktopFs')])
  initNativeClient({ back: vi.fn() })
})
beforeEach(() => {
  invoke.mockReset()
  invoke.mockResolvedValue(null)
  webViewOpen.mockClear()
})

describe('in the desktop shell', () => {
  it('is told apart by the marker and marks the root element', () => {
    expect(isDesktopShell()).toBe(true)
    expect(isNativeClient()).toBe(true)
    expect(document.documentElement.classList.contains('native-client')).toBe(true)
  })

  it.each([
    ['https://example.org/a', 'https://example.org/a'],
    ['HTTP://example.org/', 'http://example.org/'],
    ['/help#x', 'http://localhost:3000/help#x']
  ])('window.open(%j) goes to the bridge and returns null', async (address, expected) => {
    expect(window.open(address, '_blank')).toBeNull()
    await flush()
    expect(invoke).toHaveBeenCalledWith('plugin:opener|open_url', { url: expected }, undefined)
    expect(webViewOpen).not.toHaveBeenCalled()
  })

  it.each([[undefined], [''], ['mailto:a@b.c']])('window.open(%j) reaches the web view', (address) => {
    expect(window.open(address, 'x')).toBe('own-window')
    expect(webViewOpen).toHaveBeenCalledWith(address, 'x')
    expect(invoke).not.toHaveBeenCalled()
  })

  it('window.open of an address that cannot be parsed throws', () => {
    expect(() => window.open('http://[bad')).toThrow()
  })

  it('a link to another origin, or with target _blank, opens outside once', async () => {
    const outside = clickLink({ href: 'https://example.org/doc' })
    const own = clickLink({ href: '/page', target: '_blank' })
    await flush()
    expect(outside.defaultPrevented).toBe(true)
    expect(own.defaultPrevented).toBe(true)
    expect(invoke.mock.calls.map((c) => c[1].url)).toEqual(['https://example.org/doc', 'http://localhost:3000/page'])
  })

  it.each([
    [{ href: 'https://example.org/f.pdf', download: '' }],
    [{ href: 'mailto:a@b.c', target: '_blank' }],
    [{ href: '#/daily-funds' }]
  ])('leaves %j to the web view', async (attrs) => {
    const event = clickLink(attrs)
    await flush()
    expect(event.defaultPrevented).toBe(false)
    expect(invoke).not.toHaveBeenCalled()
  })

  it('a refused open only logs', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    invoke.mockRejectedValueOnce('Not allowed to open url')
    window.open('https://example.org/')
    await flush(); await flush()
    expect(error).toHaveBeenCalledWith('Open link failed:', 'Not allowed to open url')
    error.mockRestore()
  })

  it('openExternal ignores other protocols', async () => {
    await openExternal('file:///etc/passwd')
    await openExternal('mailto:a@b.c')
    expect(invoke).not.toHaveBeenCalled()
  })

  it('dispatches the resume event when online again and when visible', () => {
    const seen = vi.fn()
    window.addEventListener(RESUME_EVENT, seen)
    window.dispatchEvent(new Event('online'))
    document.dispatchEvent(new Event('visibilitychange'))
    expect(seen).toHaveBeenCalledTimes(2)
    window.removeEventListener(RESUME_EVENT, seen)
  })

  it('saveFile: save dialog, then the raw bytes with the percent-encoded path', async () => {
    invoke.mockImplementation(async (cmd) => (cmd === 'plugin:dialog|save' ? '/home/u/报告 1.pdf' : null))
    const blob = new Blob([new Uint8Array([1, 2, 3])])
    await expect(saveFile(blob, 'report.pdf')).resolves.toBe(true)
    expect(invoke.mock.calls[0]).toEqual(['plugin:dialog|save', { options: { defaultPath: 'report.pdf' } }, undefined])
    const [cmd, body, options] = invoke.mock.calls[1]
    expect(cmd).toBe('plugin:fs|write_file')
    expect(Array.from(body)).toEqual([1, 2, 3])
    expect(options).toEqual({ headers: { path: encodeURIComponent('/home/u/报告 1.pdf') } })
  })

  it('saveFile: the dialog opens while the file is still being made, and its bytes are written once made', async () => {
    invoke.mockImplementation(async (cmd) => (cmd === 'plugin:dialog|save' ? '/home/u/r.pdf' : null))
    let finish
    const making = new Promise((resolve) => { finish = resolve })
    const saved = saveFile(making, 'r.pdf')
    await vi.waitFor(() => expect(invoke).toHaveBeenCalledWith('plugin:dialog|save', { options: { defaultPath: 'r.pdf' } }, undefined))
    expect(invoke).toHaveBeenCalledTimes(1)
    finish(new Blob([new Uint8Array([7, 8])]))
    await expect(saved).resolves.toBe(true)
    expect(invoke.mock.calls[1][0]).toBe('plugin:fs|write_file')
    expect(Array.from(invoke.mock.calls[1][1])).toEqual([7, 8])
  })

  it('saveFile: a cancelled dialog writes nothing; a failing write rejects', async () => {
    invoke.mockResolvedValueOnce(null)
    await expect(saveFile(new Blob(['x']), 'a.png')).resolves.toBe(false)
    expect(invoke).toHaveBeenCalledTimes(1)
    invoke.mockResolvedValueOnce('/tmp/a.png').mockRejectedValueOnce('forbidden path: /tmp/a.png')
    await expect(saveFile(new Blob(['x']), 'a.png')).rejects.toBe('forbidden path: /tmp/a.png')
  })
})

describe('the offline banner in a native client', () => {
  it.each([['zh-TW', '网络已断开，请检查网络连接。'], ['en-US', 'You are offline. Check your connection.']])(
    'shows in the %s language family while offline', async (locale, text) => {
      const { mount } = await import('@vue/test-utils')
      const { default: ClientConnectionStatus } = await import('@/core/components/ClientConnectionStatus.vue')
      const wrapper = mount(ClientConnectionStatus, { mocks: { $i18n: { locale } } })
      expect(wrapper.find('.client-offline').exists()).toBe(false)
      Object.defineProperty(navigator, 'onLine', { value: false, configurable: true })
      window.dispatchEvent(new Event('offline'))
      await wrapper.vm.$nextTick()
      const banner = wrapper.find('.client-offline')
      expect(banner.text()).toBe(text)
      expect(banner.attributes()).toMatchObject({ role: 'status', 'aria-live': 'polite' })
      delete navigator.onLine
      window.dispatchEvent(new Event('online'))
      await wrapper.vm.$nextTick()
      expect(wrapper.find('.client-offline').exists()).toBe(false)
      wrapper.destroy()
    })
})
