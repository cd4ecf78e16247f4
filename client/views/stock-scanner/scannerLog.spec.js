import { describe, it, expect } from 'vitest'
import { buildLogEntry, appendLogEntry, logHighlight, logEntryClasses, MAX_LOG_ENTRIES } from './scannerLog'

describe('the scanner log', () => {
  it.each([
    ['✅ 600519 入选', 'push'],
    ['[选股推送] 600519', 'push'],
    ['[技术通过] 000001', 'pass'],
    ['[AI过滤] 行情获取失败', 'filter'],
    ['行情获取失败', 'error'],
    ['数据异常', 'error'],
    ['本轮扫描完成', 'cycle'],
    ['普通一行', '']
  ])('highlights "%s" as "%s"', (message, highlight) => {
    expect(logHighlight(message)).toBe(highlight)
  })

  it('reads a bare line as INFO with the time of day now', () => {
    const now = new Date(2026, 11, 15, 9, 5, 7).getTime()
    const entry = buildLogEntry({ message: 'x' }, { now })
    expect(entry).toEqual({ timeStr: '09:05:07', level: 'INFO', logger: '', message: 'x', highlight: '' })
    expect(logEntryClasses(entry)).toEqual(['log-info'])
    const at = new Date(2026, 11, 15, 14, 30, 1).getTime() / 1000 + 0.25
    expect(buildLogEntry({ time: at, level: 'WARNING', logger: 'a', message: '失败' })).toMatchObject({ timeStr: '14:30:01', level: 'WARNING' })
    expect(logEntryClasses({ level: 'WARNING', highlight: 'error' })).toEqual(['log-warning', 'log-hl-error'])
    expect(buildLogEntry({}).message).toBe('')
  })

  it('keeps 300 lines, and the 301st leaves the newest 200', () => {
    let log = []
    for (let i = 1; i <= MAX_LOG_ENTRIES; i++) log = appendLogEntry(log, { n: i })
    expect(log).toHaveLength(300)
    log = appendLogEntry(log, { n: 301 })
    expect(log).toHaveLength(200)
    expect(log[0].n).toBe(102)
    expect(log[199].n).toBe(301)
  })

  it('keeps a secret out of the stored text', () => {
    const entry = buildLogEntry({ message: 'subscribe tok-9', logger: 'ws tok-9' }, { redact: (t) => t.split('tok-9').join('***') })
    expect(entry.message).toBe('subscribe ***')
    expect(entry.logger).toBe('ws ***')
  })
})
