// Which platform the mobile native-shell runtime reports. That runtime injects itself into the
// page (as `window.Capacitor`); nothing of it is bundled, it is looked up at run time.
export function mobileRuntime () {
  try {
    return typeof window !== 'undefined' ? window.Capacitor : undefined
  } catch (e) {
    return undefined
  }
}

export function mobilePlatform () {
  try {
    const rt = mobileRuntime()
    if (!rt) return 'web'
    if (typeof rt.getPlatform === 'function') return rt.getPlatform() || 'web'
    return rt.platform || 'web'
  } catch (e) {
    return 'web'
  }
}

export function isMobileNativePlatform () {
  const platform = mobilePlatform()
  return platform === 'android' || platform === 'ios'
}
