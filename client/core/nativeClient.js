// The only place that tells the desktop shell, the mobile shell and a plain browser apart, and the
// only place that reaches native services. Native wrappers load on first use; a plain browser
// never loads them.
import { isMobileNativePlatform, mobilePlatform } from '@/core/native/mobilePlatform'

export const RESUME_EVENT = 'orvanti:resume'
export const NATIVE_CLIENT_CLASS = 'native-client'
export const EXPORTS_FOLDER = 'exports'
export const EXPORT_MAX_AGE_MS = 86400000

const HTTP_ADDRESS = /^https?:/i

function globalScope () {
  if (typeof globalThis !== 'undefined') return globalThis
  return typeof window !== 'undefined' ? window : {}
}

export function isDesktopShell () {
  return globalScope().__ORVANTI_DESKTOP__ === true
}

export function isNativeClient () {
  return isDesktopShell() || isMobileNativePlatform()
}

let nativeOpen = null

function browserOpen (...args) {
  const open = nativeOpen || window.open
  return open.apply(window, args)
}

export async function openExternal (address) {
  const url = new URL(String(address), window.location.href)
  if (url.protocol !== 'https:' && url.protocol !== 'http:') return
  if (isDesktopShell()) {
    const { openUrl } = await import('@/core/native/desktopOpener')
    await openUrl(url.href)
    return
  }
  if (isMobileNativePlatform()) {
    const { mobileService } = await import('@/core/native/mobileServices')
    const browser = await mobileService('Browser')
    await browser.open({ url: url.href })
    return
  }
  browserOpen(url.href, '_blank', 'noopener,noreferrer')
}

export function cleanExportName (fileName) {
  return String(fileName).replace(/[\\/:*?"<>|]/g, '_')
}

function blobToBase64 (blob) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader()
    reader.onerror = () => reject(reader.error || new Error('Could not read the file'))
    reader.onload = () => {
      const text = String(reader.result || '')
      resolve(text.slice(text.indexOf(',') + 1))
    }
    reader.readAsDataURL(blob)
  })
}

function blobBytes (blob) {
  if (typeof blob.arrayBuffer === 'function') return blob.arrayBuffer().then((buffer) => new Uint8Array(buffer))
  // older web views have no Blob.arrayBuffer
  return new Promise((resolve, reject) => {
    const reader = new FileReader()
    reader.onerror = () => reject(reader.error || new Error('Could not read the file'))
    reader.onload = () => resolve(new Uint8Array(reader.result))
    reader.readAsArrayBuffer(blob)
  })
}

async function removeOldExports (fs, directory, now) {
  let entries = []
  try {
    const listing = await fs.readdir({ path: EXPORTS_FOLDER, directory })
    entries = (listing && listing.files) || []
  } catch (e) {
    entries = []
  }
  for (const entry of entries) {
    const name = typeof entry === 'string' ? entry : entry && entry.name
    const match = /^(\d+)-/.exec(name || '')
    if (!match || Number(match[1]) >= now - EXPORT_MAX_AGE_MS) continue
    try {
      await fs.deleteFile({ path: `${EXPORTS_FOLDER}/${name}`, directory })
    } catch (e) { /* a failed deletion is left for the next export */ }
  }
}

async function saveFileMobile (blob, fileName) {
  const { mobileService, CACHE_DIRECTORY } = await import('@/core/native/mobileServices')
  const [fs, share] = await Promise.all([mobileService('Filesystem'), mobileService('Share')])
  const data = await blobToBase64(blob)
  const path = `${EXPORTS_FOLDER}/${Date.now()}-${cleanExportName(fileName)}`
  const written = await fs.writeFile({ path, data, directory: CACHE_DIRECTORY, recursive: true })
  try {
    await share.share({ title: fileName, files: [written && written.uri ? written.uri : path] })
    return true
  } catch (error) {
    if (/cancel/i.test(String(error && error.message))) return false
    throw error
  } finally {
    await removeOldExports(fs, CACHE_DIRECTORY, Date.now())
  }
}

function saveFileBrowser (blob, fileName) {
  const href = URL.createObjectURL(blob)
  const link = document.createElement('a')
  link.href = href
  link.download = fileName
  document.body.appendChild(link)
  link.click()
  link.remove()
  setTimeout(() => URL.revokeObjectURL(href), 1000)
  return true
}

// The desktop shell's dialog and file services, loaded once: at the client's start in the shell,
// so that an export's save dialog is asked for at once, before the page gets busy drawing.
let desktopServices = null

function loadDesktopServices () {
  if (!desktopServices) {
    desktopServices = Promise.all([import('@/core/native/desktopDialog'), import('@/core/native/desktopFs')])
      .then(([dialog, fs]) => ({ save: dialog.save, writeFile: fs.writeFile }))
    desktopServices.catch(() => { desktopServices = null })
  }
  return desktopServices
}

// Resolves true when the file was handed over (written, shared or downloaded), false when the user
// cancelled; rejects with the failing step's error. `file` is a Blob, or a promise of one that is
// still being made: the desktop shell's save dialog opens at once and the user picks the file's
// place while it is made (on a cancel the promise is left to the caller); elsewhere the file is
// awaited first.
export async function saveFile (file, fileName) {
  if (isDesktopShell()) {
    const { save, writeFile } = await loadDesktopServices()
    const path = await save({ defaultPath: fileName })
    if (!path) return false
    await writeFile(path, await blobBytes(await file))
    return true
  }
  const blob = await file
  if (isMobileNativePlatform()) return saveFileMobile(blob, fileName)
  return saveFileBrowser(blob, fileName)
}

function logOpenFailure (error) {
  console.error('Open link failed:', error)
}

function dispatchResume () {
  window.dispatchEvent(new Event(RESUME_EVENT))
}

function handleLinkClick (event) {
  if (event.defaultPrevented) return
  const start = event.target && event.target.nodeType === 1 ? event.target : event.target && event.target.parentElement
  const link = start && typeof start.closest === 'function' ? start.closest('a[href]') : null
  if (!link || link.hasAttribute('download')) return
  const href = link.href
  if (!HTTP_ADDRESS.test(href)) return
  let otherOrigin = false
  try {
    otherOrigin = new URL(href).origin !== window.location.origin
  } catch (e) {
    return
  }
  if (link.getAttribute('target') !== '_blank' && !otherOrigin) return
  event.preventDefault()
  openExternal(href).catch(logOpenFailure)
}

async function initAndroidLifecycle (router) {
  try {
    const { mobileService } = await import('@/core/native/mobileServices')
    const app = await mobileService('App')
    await app.addListener('appStateChange', (state) => { if (state && state.isActive) dispatchResume() })
    await app.addListener('backButton', (state) => {
      if (state && state.canGoBack) router.back()
      else app.minimizeApp()
    })
  } catch (error) {
    console.error('Native lifecycle initialization failed:', error)
  }
}

export function initNativeClient (router) {
  if (!isNativeClient()) return
  document.documentElement.classList.add(NATIVE_CLIENT_CLASS)
  if (isDesktopShell()) loadDesktopServices().catch(() => {})

  window.addEventListener('online', dispatchResume)
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') dispatchResume()
  })

  nativeOpen = window.open
  window.open = function open (url, ...rest) {
    if (url !== undefined && url !== null && url !== '') {
      const resolved = new URL(String(url), window.location.href)
      if (HTTP_ADDRESS.test(resolved.href)) {
        openExternal(resolved.href).catch(logOpenFailure)
        return null
      }
    }
    return nativeOpen.call(window, url, ...rest)
  }

  document.addEventListener('click', handleLinkClick)

  if (mobilePlatform() === 'android') initAndroidLifecycle(router)
}
