import { describe, it, expect } from 'vitest'
import {
  formatMessageHtml, formatNoticeTime, truncateMessage, normalizeNotifications, readNoticeTime,
  isHtmlReport, scopeReportCss, noticeKind
} from './noticeFormat'
import { describeListReads } from '@test/listReadTable'

const t = key => `<${key}>`

function render (html) {
  const div = document.createElement('div')
  div.innerHTML = html
  return div
}

describe('formatMessageHtml: HTML reports', () => {
  const cases = [
    ['a script element', '<div class="tv-report"><p>ok</p><script>window.pwned=1</script></div>', el => el.querySelector('script') === null],
    ['an onerror attribute', '<div class="tv-report"><img src="x.png" onerror="window.pwned=1"></div>', el => !el.querySelector('img').hasAttribute('onerror')],
    ['a javascript: link', '<div class="tv-report"><a href="javascript:alert(1)">x</a></div>', el => !el.querySelector('a').hasAttribute('href')],
    ['an iframe', '<div class="tv-report"><iframe src="https://x.test"></iframe></div>', el => el.querySelector('iframe') === null],
    ['a form', '<div class="tv-report"><form action="/x"><input name="a"></form></div>', el => !el.querySelector('form, input')]
  ]
  it.each(cases)('drops %s', (_, html, check) => {
    const out = render(formatMessageHtml(html))
    expect(check(out)).toBe(true)
    expect(out.textContent).not.toContain('pwned')
  })

  it('keeps structure, class and style attributes and a leading style element', () => {
    const html = '<style>.tv-report h1 { color: red; }</style><div class="tv-report"><h1 style="font-size: 20px">T</h1><table><tr><td>1</td></tr></table></div>'
    const out = render(formatMessageHtml(html))
    expect(out.querySelector('style')).not.toBeNull()
    expect(out.querySelector('.tv-report h1').getAttribute('style')).toContain('font-size')
    expect(out.querySelector('td').textContent).toBe('1')
  })

  it('confines the report stylesheet to the report', () => {
    const html = '<style>body { background: red; } * { color: blue; } .tv-report p, a:hover { margin: 0; } @media (max-width: 600px) { h1 { font-size: 10px; } } @font-face { font-family: x; src: url(x.woff); } @import url(x.css);</style><div class="tv-report">x</div>'
    const css = render(formatMessageHtml(html)).querySelector('style').textContent
    expect(css).toContain('.notice-report-scope { background: red; }')
    expect(css).toContain('.notice-report-scope * { color: blue; }')
    expect(css).toContain('.notice-report-scope .tv-report p, .notice-report-scope a:hover')
    expect(css).toMatch(/@media \(max-width: 600px\) \{ \.notice-report-scope h1/)
    expect(css).not.toContain('font-face')
    expect(css).not.toContain('import')
  })

  it('tells reports from plain messages', () => {
    expect(isHtmlReport('<div class="tv-report">x</div>')).toBe(true)
    expect(isHtmlReport('a <style> b')).toBe(true)
    expect(isHtmlReport('<div>x</div>')).toBe(false)
  })

  it('scopes :root, html and selector lists with commas in brackets', () => {
    const css = scopeReportCss(':root { color: red; } html body p { color: blue; } a[title="x,y"], b { color: green; }')
    expect(css).toContain('.notice-report-scope { color: red; }')
    expect(css).toContain('.notice-report-scope p { color: blue; }')
    expect(css).toContain('.notice-report-scope a[title="x,y"], .notice-report-scope b')
  })
})

describe('formatMessageHtml: plain messages', () => {
  it('shows markup of the message as text', () => {
    expect(formatMessageHtml('a <b>bold</b> & more')).toBe('a &lt;b&gt;bold&lt;/b&gt; &amp; more')
  })

  it('renders the markdown subset', () => {
    expect(formatMessageHtml('# Title\n- item **hot**')).toBe('<h2>Title</h2><br><li>item <strong>hot</strong></li>')
    expect(formatMessageHtml('## a\n### b\n*i* and **b**')).toBe('<h3>a</h3><br><h4>b</h4><br><em>i</em> and <strong>b</strong>')
  })

  it('does not let emphasis cross lines', () => {
    expect(formatMessageHtml('a *b\nc* d')).toBe('a *b<br>c* d')
  })

  it('gives an empty body for an empty message', () => {
    expect(formatMessageHtml('')).toBe('')
    expect(formatMessageHtml(null)).toBe('')
  })
})

describe('notice times', () => {
  const now = Date.UTC(2026, 0, 20, 12, 0, 0)
  it('reads seconds, milliseconds and digit strings as the same instant', () => {
    const sec = Math.floor(now / 1000) - 300
    expect(readNoticeTime(sec).getTime()).toBe(sec * 1000)
    expect(readNoticeTime(sec * 1000).getTime()).toBe(sec * 1000)
    expect(readNoticeTime(String(sec)).getTime()).toBe(sec * 1000)
  })

  it.each([
    [now + 10000, '<notice.justNow>'],
    [now - 59999, '<notice.justNow>'],
    [now - 60000, '1 <notice.minutesAgo>'],
    [now - 3600000, '1 <notice.hoursAgo>'],
    [now - 86400000 * 6.5, '6 <notice.daysAgo>']
  ])('formats %s relative to now', (time, text) => {
    expect(formatNoticeTime(time, t, now)).toBe(text)
  })

  it('shows the date alone after 7 days, and nothing for missing or bad values', () => {
    expect(formatNoticeTime(now - 7 * 86400000, t, now)).toBe(new Date(now - 7 * 86400000).toLocaleDateString())
    for (const v of [0, null, undefined, '', 'not a date', {}, true]) expect(formatNoticeTime(v, t, now)).toBe('')
  })

  // the platform would read a text holding a digit as a made-up date ("abc 5" is 1 May 2001)
  it.each([
    ['abc 5', null], ['2026-02-30T12:00:00Z', null], ['2026-01-20T12:00:00Z', now], ['2026-01-20T20:00:00+08:00', now],
    ['Tue, 20 Jan 2026 12:00:00 GMT', now], [new Date(now), null], [Infinity, null], ['1e12', null]
  ])('reads the notice time %j as %s', (value, at) => {
    const date = readNoticeTime(value)
    expect(date ? date.getTime() : null).toBe(at)
  })
})

describe('list entries', () => {
  it('cuts messages above 80 characters', () => {
    expect(truncateMessage('x'.repeat(81))).toBe('x'.repeat(80) + '...')
    expect(truncateMessage('x'.repeat(80))).toBe('x'.repeat(80))
    expect(truncateMessage('')).toBe('')
  })

  it('parses the payload and reads the read flag strictly', () => {
    const [a, b, c, d] = normalizeNotifications([
      { id: 1, is_read: 1, payload_json: '{"monitor_id":3}' },
      { id: 2, is_read: '1', payload_json: 'not json' },
      { id: 3, is_read: true, payload_json: { symbol: 'X' } },
      { id: 4, is_read: 0 }
    ])
    expect([a.is_read, b.is_read, c.is_read, d.is_read]).toEqual([true, false, true, false])
    expect(a.payload).toEqual({ monitor_id: 3 })
    expect(b.payload).toEqual({})
    expect(c.payload).toEqual({ symbol: 'X' })
    expect(d.payload).toBeUndefined()
  })

  it('draws unknown kinds as plain notifications', () => {
    expect(noticeKind('buy').icon).toBe('rise')
    expect(noticeKind('toString').label).toBe('notice.type.notification')
  })
})

describeListReads([
  ['layout', 'notification centre', { id: 8, title: '提醒', is_read: false }, normalizeNotifications]
])
