import { describe, it, expect, vi } from 'vitest'
import { showBrowserNotification, systemNotificationFor, signalNoticeText, signalHeading, playSignalSound } from './signalAlerts'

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

  // what the signal has is shown, nothing for the rest: never "undefined" or "null"
  it.each([
    ['no name', { symbol: '600519', tech_score: 82, ai_score: 91 }, '600519 — 技术评分 82, AI信心 91', '选股信号: 600519', '技术评分 82 | AI信心 91\n', 'stock-signal-600519'],
    ['no scores', { symbol: '600519', name: '贵州茅台', tech_score: null }, '600519 贵州茅台', '选股信号: 600519 贵州茅台', '\n', 'stock-signal-600519'],
    ['one score, 0 kept', { symbol: '000001', ai_score: 0 }, '000001 — AI信心 0', '选股信号: 000001', 'AI信心 0\n', 'stock-signal-000001'],
    ['no code', { name: '平安银行', tech_score: 70, reasons: ['放量'] }, '平安银行 — 技术评分 70', '选股信号: 平安银行', '技术评分 70\n放量', undefined],
    ['only scores', { tech_score: 61.5, ai_score: 72 }, '技术评分 61.5, AI信心 72', '选股信号', '技术评分 61.5 | AI信心 72\n', undefined],
    ['fields of odd kinds', { symbol: { code: 1 }, name: ['x'], tech_score: NaN, ai_score: true, reasons: [null] }, '', '选股信号', '\n', undefined],
    ['blank texts and a numeric code', { symbol: 600519, name: '  ', ai_score: '88' }, '600519 — AI信心 88', '选股信号: 600519', 'AI信心 88\n', 'stock-signal-600519']
  ])('with %s', (name, signal, description, title, body, tag) => {
    expect(signalNoticeText(signal)).toEqual({ message: '新买入信号', description })
    const { title: shownTitle, options } = systemNotificationFor(signal)
    expect([shownTitle, options.body, options.tag]).toEqual([title, body, tag])
    expect(signalHeading(signal)).toBe(title.replace(/^选股信号(: )?/, ''))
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
