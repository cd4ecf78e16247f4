// The three alerts of a new buy signal, apart from the page: the texts of the in-page notice,
// the system notification through the web view, and the short three-tone sound.

import { plainText } from '@/core/utils/textReads'

// A field as shown: a non-empty text or a number in plain digits; anything else is absent and
// shows nothing.
function shown (value) {
  return plainText(value).trim()
}

const joined = (parts, separator) => parts.filter(Boolean).join(separator)

// "{symbol} {name}" with what the signal has of the two; also the detail dialog's title.
export function signalHeading (signal) {
  const s = signal || {}
  return joined([shown(s.symbol), shown(s.name)], ' ')
}

function scoreTexts (signal) {
  const tech = shown(signal.tech_score)
  const ai = shown(signal.ai_score)
  return [tech && `技术评分 ${tech}`, ai && `AI信心 ${ai}`]
}

export function signalNoticeText (signal) {
  const s = signal || {}
  return {
    message: '新买入信号',
    description: joined([signalHeading(s), joined(scoreTexts(s), ', ')], ' — ')
  }
}

export function systemNotificationFor (signal) {
  const s = signal || {}
  const heading = signalHeading(s)
  const reason = Array.isArray(s.reasons) && s.reasons.length ? shown(s.reasons[0]) : ''
  const symbol = shown(s.symbol)
  const options = { body: `${joined(scoreTexts(s), ' | ')}\n${reason}`, icon: '/favicon.ico' }
  // a newer notification for the same stock replaces the older one; one without a code replaces none
  if (symbol) options.tag = `stock-signal-${symbol}`
  return { title: heading ? `选股信号: ${heading}` : '选股信号', options }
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
