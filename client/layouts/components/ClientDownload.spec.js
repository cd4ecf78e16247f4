import { describe, it, expect, vi, afterEach } from 'vitest'
import ClientDownload, { qrLibrary } from './ClientDownload.vue'
import { flush, mountFramePart, resetPage } from '@test/layoutMount'

afterEach(resetPage)

describe('ClientDownload', () => {
  it('in a plain browser offers both cards and draws the QR code once', async () => {
    const toDataURL = vi.fn().mockResolvedValue('data:image/png;base64,AAAA')
    vi.spyOn(qrLibrary, 'load').mockResolvedValue({ toDataURL })
    const { w } = mountFramePart(ClientDownload)
    expect(w.find('.client-download-trigger').attributes('title')).toBe('clientDownload.entry')
    expect(w.find('.anticon-download').exists()).toBe(true)
    w.vm.openDownloads()
    await flush()
    await w.vm.$nextTick()
    const windows = document.querySelector('.windows-download-card a.ant-btn')
    expect(windows.getAttribute('href')).toMatch(/\/Orvanti_3\.0\.19_x64-setup\.exe$/)
    expect([windows.getAttribute('target'), windows.getAttribute('rel')]).toEqual(['_blank', 'noopener noreferrer'])
    expect(document.querySelector('.client-download-qr img').getAttribute('src')).toBe('data:image/png;base64,AAAA')
    expect(toDataURL).toHaveBeenCalledWith(expect.stringMatching(/\/app-release\.apk$/), { width: 240, margin: 4, errorCorrectionLevel: 'M' })
    w.vm.visible = false
    w.vm.openDownloads()
    await flush()
    expect(toDataURL).toHaveBeenCalledTimes(1)
    w.destroy()
  })

  it('shows the error block with a retry after a failed drawing', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    const load = vi.spyOn(qrLibrary, 'load').mockRejectedValueOnce(new Error('offline'))
    const { w } = mountFramePart(ClientDownload)
    w.vm.openDownloads()
    await flush()
    await w.vm.$nextTick()
    const error = document.querySelector('.client-download-qr-error')
    expect(error.getAttribute('role')).toBe('alert')
    expect(console.error.mock.calls[0][0]).toBe('Android download QR code generation failed:')
    load.mockResolvedValue({ toDataURL: () => Promise.resolve('data:image/png;base64,BBBB') })
    error.querySelector('button').click()
    await flush()
    await w.vm.$nextTick()
    expect(document.querySelector('.client-download-qr img')).not.toBeNull()
    w.destroy()
  })

  it('in the desktop shell offers the Android card only, with a QR icon', async () => {
    Object.defineProperty(window, '__ORVANTI_DESKTOP__', { value: true, configurable: true })
    try {
      vi.spyOn(qrLibrary, 'load').mockResolvedValue({ toDataURL: () => Promise.resolve('data:,') })
      const { w } = mountFramePart(ClientDownload)
      expect(w.find('.client-download-trigger').attributes('title')).toBe('clientDownload.androidEntry')
      expect(w.find('.anticon-qrcode').exists()).toBe(true)
      w.vm.openDownloads()
      await flush()
      expect(document.querySelector('.windows-download-card')).toBeNull()
      expect(document.querySelector('.client-download-cards').classList.contains('android-only')).toBe(true)
      w.destroy()
    } finally {
      delete window.__ORVANTI_DESKTOP__
    }
  })
})
