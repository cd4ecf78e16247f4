// The three alerts of a new buy signal, apart from the page: the texts of the in-page notice,
// the system notification through the web view, and the short three-tone sound.
export function signalNoticeText (signal) {
  return {
    message: '新买入信号',
    description: `${signal.symbol} ${signal.name} — 技术评分 ${signal.tech_score}, AI信心 ${signal.ai_score}`
  }
}

export function systemNotificationFor (signal) {
  const reason = Array.isArray(signal.reasons) && signal.reasons.length ? signal.reasons[0] : ''
  return {
    title: `选股信号: ${signal.symbol} ${signal.name}`,
    options: {
      body: `技术评分 ${signal.tech_score} | AI信心 ${signal.ai_score}\n${reason}`,
      icon: '/favicon.ico',
      // a newer notification for the same stock replaces the older one
      tag: `stock-signal-${signal.symbol}`
    }
  }
}

// Granted: shown; undecided: asked for, and this signal gets none; denied or unsupported: nothing.
export function showBrowserNotification (signal, NotificationApi = typeof window !== 'undefined' ? window.Notification : undefined) {
  if (typeof NotificationApi !== 'function') return null
  try {
    if (NotificationApi.permission === 'granted') {
      const { title, options } = systemNotificationFor(signal)
      return new NotificationApi(title, options)
    }
    if (NotificationApi.permission === 'default' && typeof NotificationApi.requestPermission === 'function') {
      const asked = NotificationApi.requestPermission()
      if (asked && typeof asked.catch === 'function') asked.catch(() => {})
    }
  } catch (e) {
    // a web view that refuses notifications shows none
  }
  return null
}

const TONES = [880, 1100, 1320]

// Reuses `holder.audioCtx` (made on first use); any failure is silent.
export function playSignalSound (holder, win = typeof window !== 'undefined' ? window : {}) {
  try {
    if (!holder.audioCtx) {
      const AudioContextImpl = win.AudioContext || win.webkitAudioContext
      if (!AudioContextImpl) return
      holder.audioCtx = new AudioContextImpl()
    }
    const ctx = holder.audioCtx
    TONES.forEach((frequency, i) => {
      const start = ctx.currentTime + 0.15 * i
      const stop = start + 0.12
      const osc = ctx.createOscillator()
      const gain = ctx.createGain()
      osc.type = 'sine'
      osc.frequency.value = frequency
      osc.connect(gain)
      gain.connect(ctx.destination)
      gain.gain.setValueAtTime(0.15, start)
      gain.gain.exponentialRampToValueAtTime(0.001, stop)
      osc.start(start)
      osc.stop(stop)
    })
  } catch (e) {
    // no sound, nothing shown
  }
}
