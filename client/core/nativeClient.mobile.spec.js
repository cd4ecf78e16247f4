// The mobile shell's paths, with a stand-in for the mobile runtime that the shell injects.
import { describe, it, expect, vi, beforeEach } from 'vitest'

const now = 1_800_000_000_000
const files = {}
const plugins = {
  Filesystem: {
    writeFile: vi.fn(async ({ path, data }) => { files[path] = data; return { uri: 'file:///cache/' + path } }),
    readdir: vi.fn(async () => ({ files: Object.keys(files).map((p) => ({ name: p.replace('exports/', '') })) })),
    deleteFile: vi.fn(async ({ path }) => { delete files[path] })
  },
  Share: { share: vi.fn(async () => ({})) },
  Browser: { open: vi.fn(async () => {}) },
  App: { addListener: vi.fn(async () => ({})), minimizeApp: vi.fn() }
}
window.Capacitor = { getPlatform: () => 'android', Plugins: plugins }

const { isNativeClient, isDesktopShell, saveFile, openExternal, initNativeClient, cleanExportName } = await import('@/core/nativeClient')

beforeEach(() => {
  vi.spyOn(Date, 'now').mockReturnValue(now)
  for (const key of Object.keys(files)) delete files[key]
  Object.values(plugins).forEach((p) => Object.values(p).forEach((f) => f.mockClear?.()))
})

describe('in the mobile shell', () => {
  it('is a native client but not the desktop shell', () => {
    expect(isNativeClient()).toBe(true)
    expect(isDesktopShell()).toBe(false)
  })

  it('cleans file names for the cache', () => {
    expect(cleanExportName('a\\b/c:d*e?f"g<h>i|j.pdf')).toBe('a_b_c_d_e_f_g_h_i_j.pdf')
  })

  it('writes the export into the cache, shares it, and removes exports older than a day', async () => {
    files[`exports/${now - 86400001}-old.pdf`] = 'x'
    files[`exports/${now - 1000}-recent.pdf`] = 'x'
    files['exports/notes.txt'] = 'x'
    await expect(saveFile(new Blob(['hi']), 'r/1.pdf')).resolves.toBe(true)
    expect(plugins.Filesystem.writeFile).toHaveBeenCalledWith({ path: `exports/${now}-r_1.pdf`, data: btoa('hi'), directory: 'CACHE', recursive: true })
    expect(plugins.Share.share).toHaveBeenCalledWith({ title: 'r/1.pdf', files: [`file:///cache/exports/${now}-r_1.pdf`] })
    expect(Object.keys(files).sort()).toEqual([`exports/${now - 1000}-recent.pdf`, `exports/${now}-r_1.pdf`, 'exports/notes.txt'])
  })

  it('a cancelled share gives false; another share error rejects', async () => {
    plugins.Share.share.mockRejectedValueOnce(new Error('Share CANCELED'))
    await expect(saveFile(new Blob(['x']), 'a.png')).resolves.toBe(false)
    plugins.Share.share.mockRejectedValueOnce(new Error('no app'))
    await expect(saveFile(new Blob(['x']), 'a.png')).rejects.toThrow('no app')
    expect(plugins.Filesystem.readdir).toHaveBeenCalledTimes(2)
  })

  it('opens http(s) addresses in the in-app browser', async () => {
    await openExternal('https://example.org/x')
    expect(plugins.Browser.open).toHaveBeenCalledWith({ url: 'https://example.org/x' })
  })

  it('on Android registers the lifecycle listeners: resume and the back button', async () => {
    const router = { back: vi.fn() }
    initNativeClient(router)
    await vi.waitFor(() => expect(plugins.App.addListener).toHaveBeenCalledTimes(2))
    const [[, onState], [, onBack]] = plugins.App.addListener.mock.calls
    const resumed = vi.fn()
    window.addEventListener('orvanti:resume', resumed)
    onState({ isActive: true })
    onState({ isActive: false })
    expect(resumed).toHaveBeenCalledTimes(1)
    onBack({ canGoBack: true })
    expect(router.back).toHaveBeenCalledTimes(1)
    onBack({ canGoBack: false })
    expect(plugins.App.minimizeApp).toHaveBeenCalledTimes(1)
  })
})
