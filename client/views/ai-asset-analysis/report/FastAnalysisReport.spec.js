import { describe, it, expect, beforeEach, afterEach, vi } from 'vitest'
import { fullResult, minimalResult, malformedResult } from '@test/reportFixtures'
import { scoreColor, scoreTagColor } from './reportView'
import { isDarkTheme } from '@/core/utils/theme'

const api = vi.hoisted(() => ({
  getAnalysisPerformance: vi.fn(),
  submitAnalysisFeedback: vi.fn(),
  saveFile: vi.fn()
}))

vi.mock('../workspaceApi', async (importOriginal) => ({
  ...(await importOriginal()),
  getAnalysisPerformance: api.getAnalysisPerformance,
  submitAnalysisFeedback: api.submitAnalysisFeedback
}))
vi.mock('@/core/nativeClient', async (importOriginal) => ({ ...(await importOriginal()), saveFile: api.saveFile }))
vi.mock('@/core/utils/userTime', async (importOriginal) => ({ ...(await importOriginal()), resolveTimeZone: () => 'Asia/Shanghai' }))

const { default: FastAnalysisReport } = await import('./FastAnalysisReport.vue')
const { default: ReportProgress } = await import('./ReportProgress.vue')
const { exportLibraries } = await import('./reportExport')
const { mountPart } = await import('@test/reportMount')

const flush = async () => {
  for (let i = 0; i < 6; i++) await new Promise((resolve) => setTimeout(resolve, 0))
}

let message
function mountReport (propsData = {}, { lang = 'zh-CN', theme = 'light' } = {}) {
  const close = vi.fn()
  message = { info: vi.fn(), success: vi.fn(), warning: vi.fn(), error: vi.fn(), loading: vi.fn(() => close), close }
  return mountPart(FastAnalysisReport, propsData, lang, { mocks: { $message: message, $store: { getters: { theme, isDarkTheme: isDarkTheme(theme) } } } })
}

beforeEach(() => {
  api.getAnalysisPerformance.mockReset().mockResolvedValue({ code: 1, data: { total_analyses: 12, accuracy_rate: 50, avg_confidence: 71.4, avg_return: 0 } })
  api.submitAnalysisFeedback.mockReset()
  api.saveFile.mockReset()
})
afterEach(() => { vi.useRealTimers(); vi.restoreAllMocks(); document.body.innerHTML = '' })

describe('which view shows', () => {
  it('loading wins over an error and a result; the error then wins over the result', async () => {
    const w = mountReport({ loading: true, error: '积分不足，请充值', result: fullResult() })
    expect(w.find('.far-loading').exists()).toBe(true)
    expect(w.find('.far-result').exists()).toBe(false)
    await w.setProps({ loading: false })
    expect(w.find('.far-error').text()).toContain('积分不足')
    expect(w.find('.ant-result-title').text()).toBe('积分不足')
    w.find('.far-retry').trigger('click')
    expect(w.emitted('retry')).toHaveLength(1)
  })

  it.each([
    ['warning', 'boom', '分析进行中', 'warning'],
    ['info', 'boom', '分析失败', 'error'],
    ['info', 'Insufficient credits left', '积分不足', 'error']
  ])('tone %s with "%s" is titled %s', (tone, error, title, status) => {
    const w = mountReport({ error, errorTone: tone })
    expect(w.find('.ant-result-title').text()).toBe(title)
    expect(w.find(`.ant-result-${status}`).exists()).toBe(true)
  })

  it('nothing to show gives the empty view', () => {
    expect(mountReport().find('.far-empty').text()).toContain('选择标的开始分析')
  })
})

describe('the loading display', () => {
  it('advances every 100 ms, slows down and stops at 95 %, never 100 %', async () => {
    vi.useFakeTimers()
    const w = mountReport({ loading: true })
    const display = w.findComponent(ReportProgress).vm
    vi.advanceTimersByTime(2500)
    await w.vm.$nextTick()
    expect(display.progress).toBe(25)
    expect(w.find('.far-step.active').text()).toBe('计算技术指标')
    vi.advanceTimersByTime(8000)
    expect(display.progress).toBe(90)
    vi.advanceTimersByTime(60000)
    await w.vm.$nextTick()
    expect(display.progress).toBe(95)
    expect(w.find('.far-progress-text').text()).toBe('95%')
    expect(w.find('.far-elapsed').text()).toBe('1m 10s')
    await w.setProps({ loading: false })
    expect(display.mainTimer).toBe(null)
    expect(display.progress).toBe(0)
    expect(vi.getTimerCount()).toBe(0)
  })
})

describe('the result view', () => {
  it('renders every section of a full result', async () => {
    const w = mountReport({ result: fullResult() })
    await flush()
    const text = w.text()
    expect(w.find('.far-decision').classes()).toContain('decision-buy')
    expect(w.find('.far-symbol').text()).toBe('600519')
    expect(w.find('.far-name').text()).toBe('贵州茅台')
    expect(w.find('.far-market').text()).toBe('A股')
    expect(w.find('.far-consensus').text()).toContain('75%')
    expect(w.find('.far-performance').text()).toContain('50.0%')
    expect(w.find('.far-perf-accuracy').classes()).toContain('good')
    expect(w.find('.far-perf-return').classes()).toContain('good')
    expect(w.findAll('.far-outlook-block')).toHaveLength(4)
    expect(w.findAll('.far-detail-card')).toHaveLength(2)
    expect(w.find('.changes-from-last').exists()).toBe(true)
    expect(w.find('.indicator-section').exists()).toBe(true)
    expect(w.find('.crypto-factor-section').exists()).toBe(false)
    expect(w.find('.qfc-svg').exists()).toBe(true)
    expect(text).toContain('ID: #4821')
    const fills = (selector) => w.findAll(`${selector} path`).wrappers.map((p) => p.attributes('fill'))
    expect(fills('.far-reasons-icon')).toContain('#52c41a')
    expect(fills('.far-risks-icon')).toContain('#faad14')
    expect(api.getAnalysisPerformance).toHaveBeenCalledWith({ market: 'CNStock', symbol: '600519', days: 30 })
  })

  it('a rebuilt history record shows its parts without tags, time or chart', async () => {
    const w = mountReport({ result: minimalResult() })
    await flush()
    expect(w.find('.far-market').exists()).toBe(false)
    expect(w.find('.far-time').text()).toBe('--')
    expect(w.find('.qfc-empty').text()).toContain('该历史报告未保存 K 线推演数据')
    expect(w.find('.changes-from-last').exists()).toBe(false)
    expect(api.getAnalysisPerformance).not.toHaveBeenCalled()
  })

  it('a malformed record still renders, with the forecast shown as an older report', async () => {
    const w = mountReport({ result: malformedResult() })
    await flush()
    expect(w.find('.far-result').exists()).toBe(true)
    expect(w.find('.far-consensus').exists()).toBe(false)
    expect(w.findAll('.far-outlook-block')).toHaveLength(0)
    expect(w.find('.crypto-factor-section').exists()).toBe(true)
    expect(w.find('.qfc-empty').text()).toContain('该历史报告未保存 K 线推演数据')
    expect(w.findAll('.far-score-value').wrappers.map((s) => s.text())).toEqual(['50', '50', '50', '50'])
  })

  it.each([
    [70, '#52c41a', 'green'], [50, '#1890ff', 'blue'], [49.9, '#faad14', 'orange'], [30, '#faad14', 'orange'],
    [29, '#ff4d4f', 'red'], [undefined, '#ff4d4f', 'red'], ['n/a', '#ff4d4f', 'red']
  ])('a score of %s draws its bar %s and its tag %s', (score, bar, tag) => {
    expect(scoreColor(score)).toBe(bar)
    expect(scoreTagColor(score)).toBe(tag)
  })

  it('WAIT shows the hold colours, the pause icon and its own text; a truthy error hides the export', () => {
    const w = mountReport({ result: fullResult({ decision: 'WAIT', error: 'partial' }) })
    expect(w.find('.far-decision').classes()).toContain('decision-hold')
    expect(w.find('.far-verdict-text').text()).toBe('观望（WAIT）')
    expect(w.find('.far-verdict .anticon-pause').exists()).toBe(true)
    expect(w.find('.far-next-step').exists()).toBe(false)
  })

  it.each([
    ['HKStock', 'HK$'],
    ['Crypto', ''],
    ['CNFutures', '¥']
  ])('amounts of a %s result carry "%s"', async (market, sign) => {
    const w = mountReport({ result: fullResult({ market }) })
    await flush()
    expect(w.find('.ppp-card-current .ppp-value').text()).toBe(sign + '1,558')
    expect(w.find('.ind-card-support .ind-value').text()).toBe(sign + '1500.00')
    expect(w.find('.cfl-plan .cfl-chip s').text()).toBe(sign + '1500.00')
  })

  it('folding survives a new result', async () => {
    const w = mountReport({ result: fullResult() })
    await w.find('.far-scores .report-section-header').trigger('click')
    await w.setProps({ result: fullResult({ symbol: '000001' }) })
    expect(w.vm.sectionCollapsed.scores).toBe(true)
    expect(w.find('.far-scores .report-section-body').element.style.display).toBe('none')
  })
})

describe('performance figures', () => {
  it('a result without market or symbol clears the previous instrument\'s figures', async () => {
    const w = mountReport({ result: fullResult() })
    await flush()
    expect(w.find('.far-performance').exists()).toBe(true)
    await w.setProps({ result: minimalResult() })
    await flush()
    expect(w.vm.performanceStats).toBe(null)
    expect(w.find('.far-performance').exists()).toBe(false)
  })

  it('a failed request keeps the figures and warns on the console', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    const w = mountReport({ result: fullResult() })
    await flush()
    api.getAnalysisPerformance.mockRejectedValueOnce(new Error('offline'))
    await w.setProps({ result: fullResult({ memory_id: 2 }) })
    await flush()
    expect(warn).toHaveBeenCalledWith('Performance stats unavailable:', expect.any(Error))
    expect(w.find('.far-performance').exists()).toBe(true)
  })

  it('a late reply for an earlier result is not shown', async () => {
    let answerFirst
    api.getAnalysisPerformance.mockImplementationOnce(() => new Promise((resolve) => { answerFirst = resolve }))
    const w = mountReport({ result: fullResult() })
    await flush()
    api.getAnalysisPerformance.mockResolvedValueOnce({ code: 1, data: { total_analyses: 3 } })
    await w.setProps({ result: fullResult({ symbol: '000001' }) })
    await flush()
    answerFirst({ code: 1, data: { total_analyses: 99 } })
    await flush()
    expect(w.vm.performanceStats.total_analyses).toBe(3)
  })
})

describe('feedback', () => {
  it('thanks only for an accepted envelope', async () => {
    api.submitAnalysisFeedback.mockResolvedValueOnce({ code: 1, msg: 'ok' })
    const w = mountReport({ result: fullResult() })
    await w.find('.far-helpful').trigger('click')
    await flush()
    expect(api.submitAnalysisFeedback).toHaveBeenCalledWith({ memory_id: 4821, feedback: 'helpful' })
    expect(message.success).toHaveBeenCalledWith('感谢您的反馈！')
    expect(w.vm.userFeedback).toBe('helpful')
  })

  it('a refusal shows the service\'s message and keeps the earlier choice', async () => {
    api.submitAnalysisFeedback.mockResolvedValueOnce({ code: 1 }).mockResolvedValueOnce({ code: 0, msg: '该分析不存在' })
    const w = mountReport({ result: fullResult() })
    await w.find('.far-helpful').trigger('click')
    await flush()
    await w.find('.far-not-helpful').trigger('click')
    await flush()
    expect(message.error).toHaveBeenCalledWith('该分析不存在')
    expect(message.success).toHaveBeenCalledTimes(1)
    expect(w.vm.userFeedback).toBe('helpful')
    expect(w.vm.feedbackLoading).toBe(null)
  })

  it('a refusal without a message and a failed request show the failure text', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {})
    api.submitAnalysisFeedback.mockResolvedValueOnce({ code: 0 }).mockRejectedValueOnce(new Error('timeout'))
    const w = mountReport({ result: fullResult() })
    await w.find('.far-helpful').trigger('click')
    await flush()
    await w.find('.far-helpful').trigger('click')
    await flush()
    expect(message.error.mock.calls).toEqual([['反馈提交失败'], ['反馈提交失败']])
    expect(console.error).toHaveBeenCalledWith('Feedback error:', expect.any(Error))
  })

  it('without memory_id nothing is sent', async () => {
    const w = mountReport({ result: fullResult({ memory_id: undefined }) })
    await w.find('.far-helpful').trigger('click')
    expect(api.submitAnalysisFeedback).not.toHaveBeenCalled()
    expect(message.warning).toHaveBeenCalledWith('反馈功能暂不可用，请重新分析后重试')
  })
})

describe('export', () => {
  let toCanvas
  let pdfCalls
  let encoded
  // a drawn report of 1000 × 2829 px (594.09 mm at 210 mm wide)
  const drawnCanvas = () => ({
    width: 1000,
    height: 2829,
    toBlob (done, type, quality) {
      encoded.push([type, quality])
      // the encoded file as a stand-in blob (jsdom's blobs cannot be read back as bytes)
      const text = type === 'image/png' ? 'png-bytes' : 'jpeg-bytes'
      setTimeout(() => done({ type, text: async () => text, arrayBuffer: async () => new TextEncoder().encode(text).buffer }), 0)
    }
  })
  beforeEach(() => {
    pdfCalls = []
    encoded = []
    toCanvas = vi.fn(async () => drawnCanvas())
    vi.spyOn(exportLibraries, 'htmlToImage').mockResolvedValue({ toCanvas })
    vi.spyOn(exportLibraries, 'jsPDF').mockResolvedValue(class {
      constructor (...args) { pdfCalls.push(['new', ...args]) }
      addImage (...args) { pdfCalls.push(['addImage', ...args]) }
      addPage () { pdfCalls.push(['addPage']) }
      output (kind) { return kind === 'blob' ? new Blob(['%PDF-'], { type: 'application/pdf' }) : null }
    })
  })

  const drawnWith = (backgroundColor) => ({ pixelRatio: 2, style: { backgroundColor }, skipFonts: true, includeStyleProperties: expect.arrayContaining(['display', 'color', 'transform', 'fill', 'stroke-dasharray', 'content']) })

  it('the image unfolds every section, draws at pixel ratio 2 and saves under the export name', async () => {
    api.saveFile.mockResolvedValue(true)
    const w = mountReport({ result: fullResult() }, { theme: 'realdark' })
    w.vm.sectionCollapsed.scores = true
    await w.vm.handleExport({ key: 'image' })
    expect(Object.values(w.vm.sectionCollapsed).every((v) => v === false)).toBe(true)
    expect(toCanvas).toHaveBeenCalledWith(w.vm.$refs.reportContent, drawnWith('#111113'))
    expect(encoded).toEqual([['image/png', undefined]])
    // the file goes to saveFile while it is drawn
    const [drawing, name] = api.saveFile.mock.calls[0]
    const blob = await drawing
    expect(blob.type).toBe('image/png')
    expect(await blob.text()).toBe('png-bytes')
    expect(name).toMatch(/^600519_分析报告_\d{8}_\d{4}\.png$/)
    expect(message.success).toHaveBeenCalledWith('图片导出成功')
    expect(message.close).toHaveBeenCalled()
    expect(w.vm.exportLoading).toBe(false)
  })

  it('the PDF is A4, one full-width image placed once per 297 mm slice', async () => {
    api.saveFile.mockResolvedValue(true)
    const w = mountReport({ result: fullResult() })
    await w.vm.handleExport({ key: 'pdf' })
    expect(toCanvas).toHaveBeenCalledWith(expect.anything(), drawnWith('#f7f8fa'))
    expect(encoded).toEqual([['image/jpeg', 0.92]])
    expect(pdfCalls[0]).toEqual(['new', 'p', 'mm', 'a4'])
    const images = pdfCalls.filter((c) => c[0] === 'addImage')
    expect(images.map((c) => c[4])).toEqual([0, -297, -594])
    expect(images[0].slice(2, 7)).toEqual(['JPEG', 0, 0, 210, 2829 * 210 / 1000])
    // the JPEG's own bytes, embedded once under one alias
    expect(new TextDecoder().decode(images[0][1])).toBe('jpeg-bytes')
    expect(new Set(images.map((c) => c[1])).size).toBe(1)
    expect(images.every((c) => c[7] === 'report-image')).toBe(true)
    expect(pdfCalls.filter((c) => c[0] === 'addPage')).toHaveLength(2)
    expect((await api.saveFile.mock.calls[0][0]).type).toBe('application/pdf')
    expect(message.success).toHaveBeenCalledWith('PDF 导出成功')
  })

  it('a cancelled save shows nothing and frees the button', async () => {
    api.saveFile.mockResolvedValue(false)
    const w = mountReport({ result: fullResult() })
    await w.vm.handleExport({ key: 'pdf' })
    expect(message.success).not.toHaveBeenCalled()
    expect(message.error).not.toHaveBeenCalled()
    expect(w.vm.exportLoading).toBe(false)
  })

  it('the save is asked for while the report is drawn; after a cancel the report keeps its export form until the drawing ends, and its failure shows nothing', async () => {
    let fail
    toCanvas.mockImplementation(() => new Promise((resolve, reject) => { fail = reject }))
    api.saveFile.mockResolvedValue(false)
    const w = mountReport({ result: fullResult() })
    const exporting = w.vm.handleExport({ key: 'pdf' })
    await vi.waitFor(() => expect(toCanvas).toHaveBeenCalled())
    // the dialog is asked for first, and the drawing starts after it
    expect(api.saveFile.mock.invocationCallOrder[0]).toBeLessThan(toCanvas.mock.invocationCallOrder[0])
    await Promise.resolve()
    expect(w.vm.exportLoading).toBe(true)
    fail(new Error('drawing stopped'))
    await exporting
    expect(message.error).not.toHaveBeenCalled()
    expect(message.success).not.toHaveBeenCalled()
    expect(w.vm.exportLoading).toBe(false)
  })

  it('a failing write reports the export failure', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {})
    api.saveFile.mockRejectedValue(new Error('disk full'))
    const w = mountReport({ result: fullResult() })
    await w.vm.handleExport({ key: 'image' })
    expect(error).toHaveBeenCalledWith('Export Image error:', expect.any(Error))
    expect(message.error).toHaveBeenCalledWith('导出图片失败')
    expect(w.vm.exportLoading).toBe(false)
  })

  it('other menu keys do nothing', async () => {
    const w = mountReport({ result: fullResult() })
    await w.vm.handleExport({ key: 'csv' })
    expect(message.loading).not.toHaveBeenCalled()
  })
})
