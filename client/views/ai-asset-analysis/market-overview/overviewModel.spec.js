import { describe, it, expect } from 'vitest'
import {
  getFearGreedClass, getVixLevel, getVolatilityLevelClass, formatVolatilityDisplay, formatFxDisplay, sentimentLabels,
  getHeatmapStyle, getHeatmapName, formatHeatmapPrice, heatmapSectionStatus, formatCalendarDate, getImpactClass,
  getCalendarRegionLabel, formatCalendarImportance, formatImpactLabel, calendarEventHasMetrics, formatCalendarMetricPreview,
  formatCalendarDetailDateTime, safeLinkUrl, insightSources
} from './overviewModel'

const t = (k) => (k.startsWith('globalMarket.') && !k.includes('unknown') ? '<' + k.slice(13) + '>' : k)

describe('sentiment bands', () => {
  it.each([
    [0, ''], [null, ''], [1, 'extreme-fear'], [25, 'extreme-fear'], [25.1, 'fear'], [45, 'fear'], [46, 'neutral'],
    [55, 'neutral'], [56, 'greed'], [75, 'greed'], [76, 'extreme-greed']
  ])('fear & greed %s -> "%s"', (v, cls) => expect(getFearGreedClass(v)).toBe(cls))

  it.each([
    [0, 'domestic', 'low'], [0.49, 'domestic', 'low'], [0.5, 'domestic', 'medium'], [1.19, 'domestic', 'medium'], [1.2, 'domestic', 'high'],
    [null, 'domestic', ''], [14.9, 'global', 'low'], [15, 'global', 'medium'], [25, 'global', 'high'], [0, 'global', ''],
    ['0x1A', 'domestic', ''], ['0x1A', 'global', ''], ['26', 'global', 'high']
  ])('volatility %s (%s) -> "%s"', (v, profile, cls) => expect(getVolatilityLevelClass(v, profile)).toBe(cls))

  it('VIX has no class for 0 or a missing value', () => {
    expect(getVixLevel(0)).toBe('')
    expect(getVixLevel(undefined)).toBe('')
  })

  it.each([
    [0, 'domestic', '0.00%', '0.0000'], [0.874, 'domestic', '0.87%', '0.8740'], [null, 'domestic', '--', '--'],
    ['', 'global', '--', '--'], [18.5, 'global', '18.5', '18.5'],
    [' 0.874 ', 'domestic', '0.87%', '0.8740'], [-0, 'domestic', '0.00%', '0.0000'], ['0x1A', 'domestic', '--', '--'], [[1], 'domestic', '--', '--'],
    [12345678901234.56, 'domestic', '12345678901234.56%', '12345678901234.5600']
  ])('value %s (%s) shows %s and %s', (v, profile, vol, fx) => {
    expect(formatVolatilityDisplay(v, profile)).toBe(vol)
    expect(formatFxDisplay(v, profile)).toBe(fx)
  })

  it('labels follow the profile', () => {
    expect(sentimentLabels('domestic')).toEqual(['globalMarket.domesticBreadthShort', 'globalMarket.domesticVolShort', 'globalMarket.domesticFxShort'])
    expect(sentimentLabels('global')).toEqual(['globalMarket.fearGreedShort', 'VIX', 'DXY'])
  })
})

describe('heatmap cells', () => {
  it.each([
    [2, false, 'rgba(229, 69, 69, 0.39)', '#e54545'],
    [2.01, false, 'rgba(229, 69, 69, 0.391)', '#fff'],
    [-6, false, 'rgba(0, 168, 112, 0.75)', '#fff'],
    [0, false, 'transparent', '#8c8c8c'],
    ['x', true, 'transparent', '#8c8c8c'],
    [1, true, 'rgba(255, 77, 79, 0.27)', '#ff4d4f']
  ])('value %s (dark %s)', (value, dark, background, color) => {
    const style = getHeatmapStyle(value, dark)
    expect(style.color).toBe(color)
    expect(style.background.replace(/(\.\d{3})\d+/, '$1')).toBe(background)
  })

  it.each([
    ['cn_stocks', 'zh-CN', '贵州茅台'], ['cn_stocks', 'en-US', '600519'], ['hk_stocks', 'zh-TW', '600519'], ['cn_sectors', 'en-US', '贵州茅台']
  ])('%s label in %s', (section, lang, label) => {
    expect(getHeatmapName({ name: '600519', name_cn: '贵州茅台', fullName: 'Kweichow Moutai' }, section, lang)).toBe(label)
  })

  it('labels fall back through the other names; prices follow the section currency', () => {
    expect(getHeatmapName({ fullName: 'Only full' }, 'cn_stocks', 'zh-CN')).toBe('Only full')
    expect(getHeatmapName({}, 'cn_sectors', 'zh-CN')).toBe('')
    expect(formatHeatmapPrice(412.6, 'hk_stocks')).toBe('HK$412.60')
    expect(formatHeatmapPrice(12345, 'cn_stocks')).toBe('¥12.3K')
    expect(formatHeatmapPrice(0.5, 'cn_sectors')).toBe('0.5000')
  })

  it('a section without meta is fresh with cells, else unavailable', () => {
    expect(heatmapSectionStatus({ cn_stocks: [{}] }, 'cn_stocks')).toBe('fresh')
    expect(heatmapSectionStatus({ cn_stocks: [] }, 'cn_stocks')).toBe('unavailable')
    expect(heatmapSectionStatus({ sections: { cn_stocks: { status: 'stale' } }, cn_stocks: [{}] }, 'cn_stocks')).toBe('stale')
  })
})

describe('calendar texts', () => {
  const now = new Date(2026, 11, 15, 23, 30)
  it.each([
    ['2026-12-15', 'zh-CN', '今天'], ['2026-12-16', 'zh-CN', '明天'], ['2026-12-15', 'en-US', 'Today'], ['2026-12-16', 'zh-TW', 'Tmrw'],
    ['2026-12-09', 'en-US', '12/9'], ['2027-01-05', 'zh-CN', '1/5'], ['', 'zh-CN', ''], ['next week', 'zh-CN', 'next week'],
    // a day the calendar has not, or a text the platform would make a date of, shows as sent
    ['2026-02-30', 'zh-CN', '2026-02-30'], ['week 5', 'zh-CN', 'week 5'], ['2026-12-16T01:00:00', 'zh-CN', '明天']
  ])('date %s in %s -> %s', (date, lang, text) => expect(formatCalendarDate(date, lang, now)).toBe(text))

  it('region, importance, impact and metrics', () => {
    expect(getCalendarRegionLabel({ country: 'us' }, t)).toBe('<regionUS>')
    expect(getCalendarRegionLabel({ country: 'de' }, t)).toBe('DE')
    expect(getCalendarRegionLabel({}, t)).toBe('<regionINTL>')
    expect(formatCalendarImportance('', t)).toBe('<importance.low>')
    expect(formatCalendarImportance('unknown', t)).toBe('unknown')
    expect(formatImpactLabel('', t)).toBe('<neutral>')
    expect(formatImpactLabel('bullish', t)).toBe('<signal.bullish>')
    expect(formatImpactLabel('mixed', t)).toBe('mixed')
    expect(getImpactClass({ expected_impact: 'bearish', actual_impact: 'bullish' })).toBe('bullish')
    expect(getImpactClass({})).toBe('neutral')
    expect(calendarEventHasMetrics({ previous: '', forecast: '', actual: '' })).toBe(false)
    expect(calendarEventHasMetrics({ previous: '1%' })).toBe(true)
    expect(formatCalendarMetricPreview({ forecast: '2%' })).toBe('2%')
    expect(formatCalendarMetricPreview({})).toBe('--')
    expect(formatCalendarDetailDateTime({ date: '2026-12-16' }, 'en-US', now)).toBe('Tmrw --:--')
    expect(formatCalendarDetailDateTime({ date: '', time: '09:30' }, 'en-US', now)).toBe('--:--')
    expect(formatCalendarDetailDateTime(null)).toBe('--')
  })
})

describe('insight sources', () => {
  it.each([
    ['https://example.org/a', 'https://example.org/a'],
    ['http://example.org', 'http://example.org/'],
    ['  HTTPS://Example.org/x  ', 'https://example.org/x'],
    ['javascript:alert(1)', ''],
    ['JavaScript:alert(1)', ''],
    ['data:text/html,<b>x</b>', ''],
    ['file:///etc/passwd', ''],
    ['//example.org/rel', ''],
    ['/relative', ''],
    [42, '']
  ])('%s becomes the link "%s"', (url, link) => expect(safeLinkUrl(url)).toBe(link))

  it('drops entries with neither title nor address and shows unsafe ones as text', () => {
    expect(insightSources({ sources: [{ title: 'A', url: 'https://a.example' }, {}, { url: 'javascript:x' }, { title: 'B' }, null] })).toEqual([
      { title: 'A', url: 'https://a.example/' },
      { title: 'javascript:x', url: '' },
      { title: 'B', url: '' }
    ])
    expect(insightSources(null)).toEqual([])
  })
})
