import { describe, it, expect } from 'vitest'
import { formatPrice, formatNumber, formatConsensusNum, formatSignedDelta, formatAgreementPct, formatCompactNum, marketCurrencySymbol, getExportFileName } from './reportFormat'
import { pdfPageOffsets } from './reportExport'

describe('number formats', () => {
  it.each([
    [formatPrice, undefined, '--'], [formatPrice, 'abc', '--'], [formatPrice, 0.5, '0.500000'], [formatPrice, -3, '-3.000000'],
    [formatPrice, 12.3, '12.3000'], [formatPrice, 1558, '1558.00'], [formatPrice, 12345.6, '12,345.60'],
    [formatNumber, null, '--'], [formatNumber, '3.14159', '3.14'],
    [formatConsensusNum, '', '--'], [formatConsensusNum, 6.45, '6.5'],
    [formatSignedDelta, 5, '+5'], [formatSignedDelta, -2, '-2'], [formatSignedDelta, 0, '0'], [formatSignedDelta, 'x', '--'],
    [formatSignedDelta, 1e21, '+1000000000000000000000'], [formatSignedDelta, 1e-7, '+0.0000001'],
    [formatAgreementPct, 0.756, '76%'], [formatAgreementPct, undefined, '--'], [formatAgreementPct, 1e21, '100000000000000000000000%'], [formatAgreementPct, 1e307, '--'],
    [formatCompactNum, 0.00001234, '0.0000123'], [formatCompactNum, -3.552713678800501e-15, '-0.00000000000000355'], [formatCompactNum, 0, '0.000000'], [formatCompactNum, 0.5, '0.500000'], [formatCompactNum, 12, '12.0000'], [formatCompactNum, -150, '-150.00'],
    // a leading decimal number counts ("12.5%"); another notation, or a number that goes on in letters, does not
    [formatPrice, '12.5%', '12.5000'], [formatPrice, '0x1A', '--'], [formatPrice, '0b11', '--'], [formatPrice, '12abc', '--'], [formatPrice, '1_000', '--'],
    [formatPrice, 'Infinity', '--'], [formatPrice, [5], '--'], [formatPrice, true, '--'], [formatPrice, 12345678901234.56, '12,345,678,901,234.56'],
    [formatPrice, 1e21, '1,000,000,000,000,000,000,000.00'], [formatPrice, -0, '0.000000'], [formatPrice, '١٢', '--'],
    [formatNumber, ' 2.675 元', '2.68'], [formatNumber, '0x1A', '--'], [formatNumber, -0.001, '0.00'], [formatNumber, 12345678901234.56, '12345678901234.56'],
    [formatConsensusNum, '0x1A', '--'], [formatConsensusNum, '6.45 分', '6.5'],
    [formatSignedDelta, '0x1A', '--'], [formatSignedDelta, -0, '0'], [formatSignedDelta, '+3.5%', '+3.5'],
    [formatAgreementPct, 0.285, '29%'], [formatAgreementPct, '0x1A', '--'], [formatAgreementPct, -0, '0%'], [formatAgreementPct, '0.5 ', '50%'],
    [formatCompactNum, '0x1A', '--'], [formatCompactNum, -0, '0.000000'], [formatCompactNum, 12345678901234.56, '12345678901234.56']
  ])('%o(%j) = %s', (fn, value, text) => {
    expect(fn(value)).toBe(text)
  })
})

describe('the money sign follows the market', () => {
  it.each([
    ['CNStock', '¥'], ['CNFutures', '¥'], ['HKStock', 'HK$'], ['USStock', '$'], ['Crypto', ''], ['crypto', ''], ['Forex', ''], [undefined, '¥'], ['MOEX', '']
  ])('%s -> "%s"', (market, sign) => {
    expect(marketCurrencySymbol(market)).toBe(sign)
  })
})

describe('getExportFileName', () => {
  const at = new Date(2025, 0, 2, 9, 30)
  it.each([
    [{ symbol: '600519' }, 'pdf', '600519_分析报告_20250102_0930.pdf'],
    [{ symbol: 'BTC/USDT' }, 'png', 'BTC_USDT_分析报告_20250102_0930.png'],
    [{ symbol: 'a\\b:c*d?e"f<g>h|i' }, 'png', 'a_b_c_d_e_f_g_h_i_分析报告_20250102_0930.png'],
    [{}, 'pdf', 'report_分析报告_20250102_0930.pdf'],
    [null, 'png', 'report_分析报告_20250102_0930.png']
  ])('%j', (result, ext, name) => {
    expect(getExportFileName(result, ext, at)).toBe(name)
  })
})

describe('export helpers', () => {
  it.each([[297, 1], [297.1, 2], [594, 2], [1000, 4], [10, 1]])('an image %s mm high takes %s page(s)', (h, pages) => {
    const offsets = pdfPageOffsets(h)
    expect(offsets).toHaveLength(pages)
    expect(offsets[pages - 1]).toBe(pages === 1 ? 0 : -297 * (pages - 1))
  })
})
