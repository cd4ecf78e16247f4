import { describe, it, expect, vi } from 'vitest'
import { showBrowserNotification, systemNotificationFor, signalNoticeText, playSignalSound } from './signalAlerts'

const SIGNAL = { symbol: '600519', name: '贵州茅台', tech_score: 82, ai_score: 91, reasons: ['放量突破', '资金流入'] }

function fakeNotification (permission) {
  const shown = []
  const Api = function (title, options) { shown.push({ title, ...options }) }
  Api.permission = permission
  Api.requestPermission = vi.fn(() => Promise.resolve('granted'))
  return { Api, shown }
}

describe('signal alerts', () => {
  it('shows a system notification tagged by stock code once permission is granted', () => {
    const { Api, shown } = fakeNotification('granted')
    showBrowserNotification(SIGNAL, Api)
    expect(shown).toEqual([{ title: '选股信号: 600519 贵州茅台', body: '技术评分 82 | AI信心 91\n放量突破', icon: '/favicon.ico', tag: 'stock-signal-600519' }])
    expect(systemNotificationFor({ ...SIGNAL, reasons: [] }).options.body).toBe('技术评分 82 | AI信心 91\n')
  })

  it.each([
    ['default', 1],
    ['denied', 0]
  ])('with permission "%s" shows nothing (and asks %i times)', (permission, asked) => {
    const { Api, shown } = fakeNotification(permission)
    showBrowserNotification(SIGNAL, Api)
    expect(shown).toEqual([])
    expect(Api.requestPermission).toHaveBeenCalledTimes(asked)
  })

  it('is silent where the web view has no notifications', () => {
    expect(showBrowserNotification(SIGNAL, undefined)).toBe(null)
  })

  it('has the in-page notice text', () => {
    expect(signalNoticeText(SIGNAL)).toEqual({ message: '新买入信号', description: '600519 贵州茅台 — 技术评分 82, AI信心 91' })
  })

  it('plays three tones 0.15 s apart on one audio context, and fails silently', () => {
    const tones = []
    const ctx = {
      currentTime: 10,
      destination: {},
      createOscillator: () => ({ frequency: {}, connect () {}, start (t) { tones.push({ start: t, f: this.frequency.value }) }, stop (t) { tones[tones.length - 1].stop = t } }),
      createGain: () => ({ connect () {}, gain: { setValueAtTime () {}, exponentialRampToValueAtTime () {} } })
    }
    const made = vi.fn(function () { return ctx })
    const holder = {}
    playSignalSound(holder, { webkitAudioContext: made })
    playSignalSound(holder, { webkitAudioContext: made })
    expect(made).toHaveBeenCalledTimes(1)
    expect(tones.slice(0, 3).map((t) => [t.f, +(t.start - 10).toFixed(2), +(t.stop - t.start).toFixed(2)])).toEqual([[880, 0, 0.12], [1100, 0.15, 0.12], [1320, 0.3, 0.12]])
    expect(() => playSignalSound({}, { AudioContext: function () { throw new Error('no audio') } })).not.toThrow()
  })
})
