// The analysis report in the browser build against dev-service: a completed analysis renders the
// report, the loading view stops at 95 %, and the PNG and PDF exports download files named after the
// symbol whose bytes are a PNG image and a PDF of A4 pages (turned into images by pdftoppm).
import { describe, it, before, after } from 'node:test'
import assert from 'node:assert/strict'
import { mkdir, mkdtemp, readFile, readdir, rm } from 'node:fs/promises'
import { execFile } from 'node:child_process'
import { promisify } from 'node:util'
import { tmpdir } from 'node:os'
import path from 'node:path'
import { useBrowserSuite, waitFor } from './lib/harness.mjs'
import { launchWorkspace, workspaceControl, pick, shot, SHOTS, startRun as answerRun, startAnalysis } from './lib/workspace.mjs'
import { clickSettled, dialogClosed } from './lib/pointer.mjs'

const run = promisify(execFile)
const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]
const EXPORT_NAME = (ext) => new RegExp(`^600519_分析报告_\\d{8}_\\d{4}\\.${ext}$`)

const { dev, web, opened } = useBrowserSuite()
let browser
let page
let downloads

async function openWorkspace (options) {
  browser = await opened(launchWorkspace(dev, web, options))
  page = browser.page
}

async function startRun () {
  await answerRun(page)
  await startAnalysis(page)
}

async function exportAs (itemClass) {
  await clickSettled(page.locator('.far-export'))
  const item = page.locator(`.far-export-menu ${itemClass}`)
  // the menu slid fully open before the click
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 30000 }), clickSettled(item)])
  const file = path.join(downloads, download.suggestedFilename())
  await download.saveAs(file)
  return { name: download.suggestedFilename(), file }
}

describe('analysis report', { timeout: 240000 }, () => {
  before(async () => {
    downloads = await mkdtemp(path.join(tmpdir(), 'orvanti-report-'))
  })
  after(async () => {
    if (downloads) await rm(downloads, { recursive: true, force: true })
  })

  it('renders a completed analysis and exports it as PNG and as A4 PDF pages', async () => {
    await openWorkspace()
    await startRun()
    await page.waitForSelector('.far-result', { state: 'visible', timeout: 30000 })
    await page.waitForSelector('.far-performance', { state: 'visible' })
    const text = await page.locator('.far-result').innerText()
    for (const part of ['600519', '贵州茅台', '四维评分', '关键理由与风险', '技术指标', '量化参数走势推演', '这次分析对您有帮助吗？']) {
      assert.ok(text.includes(part), `the report shows ${part}`)
    }
    assert.equal(await page.locator('.qfc-candle').count() > 20, true)
    const perf = await dev.control.requests({ path: '/api/fast-analysis/performance', method: 'GET' })
    assert.equal(perf.length, 1)
    assert.deepEqual({ market: perf[0].query.market, symbol: perf[0].query.symbol, days: perf[0].query.days }, { market: 'CNStock', symbol: '600519', days: '30' })
    await shot(page, 'report-result')

    await page.click('.far-scores .report-section-header')
    const png = await exportAs('.far-export-image')
    assert.match(png.name, EXPORT_NAME('png'))
    assert.deepEqual([...(await readFile(png.file)).subarray(0, 8)], PNG_SIGNATURE)
    await waitFor(async () => /图片导出成功/.test(await page.locator('.ant-message').innerText().catch(() => '')), { message: 'the image success message' })
    assert.equal(await page.locator('.far-scores .report-section-body').isVisible(), true, 'the export unfolded the scores')

    const pdf = await exportAs('.far-export-pdf')
    assert.match(pdf.name, EXPORT_NAME('pdf'))
    const bytes = await readFile(pdf.file)
    assert.equal(bytes.subarray(0, 5).toString('latin1'), '%PDF-')
    const info = (await run('pdfinfo', [pdf.file], { timeout: 30000 })).stdout
    assert.match(info, /Page size:\s+595\.2\d* x 841\.8\d* pts \(A4\)/)
    const pages = Number(/Pages:\s+(\d+)/.exec(info)[1])
    assert.ok(pages >= 2, `a full report spans several pages (${pages})`)
    const prefix = path.join(SHOTS, 'report-pdf-page')
    await mkdir(SHOTS, { recursive: true })
    for (const old of (await readdir(SHOTS)).filter((f) => f.startsWith('report-pdf-page'))) await rm(path.join(SHOTS, old))
    await run('pdftoppm', ['-r', '40', '-png', pdf.file, prefix], { timeout: 60000 })
    const images = (await readdir(SHOTS)).filter((f) => f.startsWith('report-pdf-page'))
    assert.equal(images.length, pages)
    assert.equal(await page.locator('.far-export.ant-btn-loading').count(), 0)
  })

  it('opens a history row whose result holds 50,000 candles as the full report, its chart at every history length', async () => {
    await workspaceControl(dev, '/history', { rows: 3, history_bars: 50000 })
    await openWorkspace()
    await clickSettled(page.locator('.history-button'))
    await page.locator('.history-modal .history-row').nth(2).waitFor({ timeout: 60000 })
    const first = page.locator('.history-modal .history-row').first()
    assert.equal((await first.locator('.history-symbol').innerText()).trim(), '600519')
    await clickSettled(first.locator('.history-view'))
    await page.waitForSelector('.far-result', { state: 'visible', timeout: 30000 })
    await dialogClosed(page, '.history-modal')
    const text = await page.locator('.far-result').innerText()
    for (const part of ['600519', '贵州茅台', '四维评分', '关键理由与风险', '技术指标', '量化参数走势推演']) {
      assert.ok(text.includes(part), `the report shows ${part}`)
    }
    // the chart draws the last 20, 40 or 60 of the history beside the same projection
    const counts = []
    for (const n of [60, 40, 20]) {
      await pick(page, '.qfc-count-select', { hasText: new RegExp('^' + n + '$') })
      await waitFor(async () => (await page.locator('.qfc-candle').count()) !== counts[counts.length - 1], { message: `${n} history candles` })
      counts.push(await page.locator('.qfc-candle').count())
    }
    assert.deepEqual([counts[0] - counts[2], counts[1] - counts[2]], [40, 20])
    assert.deepEqual(browser.consoleLines.filter((l) => l.startsWith('pageerror')), [])
    await shot(page, 'report-from-history-long')
  })

  it('thanks for feedback only when the service accepts it', async () => {
    await openWorkspace()
    await startRun()
    await page.waitForSelector('.far-result', { state: 'visible', timeout: 30000 })
    await dev.control.nextReply({ path: '/api/fast-analysis/feedback', method: 'POST', status: 200, body: { code: 0, msg: '该分析记录不存在', data: null } })
    await page.click('.far-helpful')
    await waitFor(async () => /该分析记录不存在/.test(await page.locator('.ant-message').innerText().catch(() => '')), { message: 'the refusal message' })
    assert.equal(await page.locator('.far-helpful.ant-btn-primary').count(), 0)
    await page.click('.far-helpful')
    await waitFor(async () => /感谢您的反馈/.test(await page.locator('.ant-message').innerText().catch(() => '')), { message: 'the thanks' })
    assert.equal(await page.locator('.far-helpful.ant-btn-primary').count(), 1)
    const sent = await dev.control.requests({ path: '/api/fast-analysis/feedback', method: 'POST' })
    assert.equal(sent.length, 2)
    assert.equal(sent[1].body.feedback, 'helpful')
  })

  it('the loading view climbs to 95 % and never shows 100 %', async () => {
    await workspaceControl(dev, '/pace', { pending_reads: 100000 })
    await openWorkspace({ fakeClock: true })
    await startRun()
    await page.waitForSelector('.far-loading', { state: 'visible' })
    const seen = []
    for (let i = 0; i < 8; i++) {
      await page.clock.runFor(2500)
      seen.push(await page.locator('.far-progress-text').innerText())
    }
    assert.ok(!seen.includes('100%'), seen.join(' '))
    assert.equal(seen[seen.length - 1], '95%')
    const numbers = seen.map((t) => parseFloat(t))
    assert.deepEqual([...numbers].sort((a, b) => a - b), numbers, 'the progress only climbs')
    assert.match(await page.locator('.far-elapsed').innerText(), /^2\ds$/)
    await shot(page, 'report-loading')
  })
})
