// The desktop shell's bridge entry, placed on the window before any script of the page runs.
export function desktopBridge () {
  const bridge = typeof window !== 'undefined' ? window.__ORVANTI_BRIDGE__ : undefined
  if (!bridge || typeof bridge.invoke !== 'function') throw new Error('The desktop bridge is not available')
  return bridge
}

export function invoke (cmd, args, options) {
  try {
    return Promise.resolve(desktopBridge().invoke(cmd, args, options))
  } catch (error) {
    return Promise.reject(error)
  }
}
