// initNativeClient in a plain browser: nothing changes.
import { describe, it, expect, vi } from 'vitest'
import { mount } from '@vue/test-utils'
import { initNativeClient, isDesktopShell, isNativeClient, saveFile, RESUME_EVENT } from '@/core/nativeClient'
import ClientConnectionStatus from '@/core/components/ClientConnectionStatus.vue'

describe('in a plain browser', () => {
  it('changes nothing', async () => {
    const open = window.open
    const seen = vi.fn()
    window.addEventListener(RESUME_EVENT, seen)
    initNativeClient({})
    expect(isDesktopShell()).toBe(false)
    expect(isNativeClient()).toBe(false)
    expect(window.open).toBe(open)
    expect(document.documentElement.classList.contains('native-client')).toBe(false)
    window.dispatchEvent(new Event('online'))
    document.dispatchEvent(new Event('visibilitychange'))
    expect(seen).not.toHaveBeenCalled()
    const a = document.createElement('a')
    a.href = 'https://example.org/'
    a.target = '_blank'
    document.body.appendChild(a)
    const event = new MouseEvent('click', { bubbles: true, cancelable: true })
    a.addEventListener('click', (e) => e.preventDefault()) // jsdom would try to navigate
    a.dispatchEvent(event)
    a.remove()
    expect(seen).not.toHaveBeenCalled()
  })

  it('a marker that is merely truthy is not the desktop shell', () => {
    window.__ORVANTI_DESKTOP__ = 1
    expect(isDesktopShell()).toBe(false)
    delete window.__ORVANTI_DESKTOP__
  })

  it('saveFile offers a download through a temporary link', async () => {
    vi.useFakeTimers()
    URL.createObjectURL = vi.fn(() => 'blob:x')
    URL.revokeObjectURL = vi.fn()
    const clicked = []
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function () {
      clicked.push([this.download, this.href, document.body.contains(this)])
    })
    await expect(saveFile(new Blob(['x']), 'r.png')).resolves.toBe(true)
    expect(clicked).toEqual([['r.png', 'blob:x', true]])
    expect(document.querySelector('a[download]')).toBeNull()
    expect(URL.revokeObjectURL).not.toHaveBeenCalled()
    vi.advanceTimersByTime(1000)
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:x')
    click.mockRestore()
    vi.useRealTimers()
  })

  it('the offline banner never shows outside a native client', async () => {
    const wrapper = mount(ClientConnectionStatus, { mocks: { $i18n: { locale: 'zh-CN' } } })
    Object.defineProperty(navigator, 'onLine', { value: false, configurable: true })
    window.dispatchEvent(new Event('offline'))
    await wrapper.vm.$nextTick()
    expect(wrapper.find('.client-offline').exists()).toBe(false)
    delete navigator.onLine
  })
})
