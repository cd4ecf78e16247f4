// Export of the report's result view as one PNG image or as an A4 PDF cut into page-high slices.
// The drawing and PDF libraries load on the first export, so the report itself stays light.
//
// Where an export's time goes: the drawing library inlines the computed style of every element
// of the report into a copy, which the browser then paints at pixel ratio 2 and encodes. Copying
// every style property (about 350 per element) was the largest share; the copy now carries the
// properties that the report's drawing depends on (REPORT_STYLE_PROPERTIES), the library no
// longer re-reads every style sheet looking for web fonts (the client has none), and the drawn
// canvas is encoded once, straight into the file's bytes, with no base64 round trips and no
// second decoding of the image to learn its size.
//
// In the real window (WebKitGTK) the rest was waiting: two animation frames before the drawing
// (a frame there takes 100-500 ms while the unfolded report is laid out and painted), and the save
// dialog, which opened only once the file was made. The report is now drawn as soon as Vue has
// patched it (the chart measures its export layout itself), and the dialog opens at the click
// while the file is made (see saveFile).
import Vue from 'vue'
import { saveFile } from '@/core/nativeClient'
import { getExportFileName } from './reportFormat'

const PAGE_WIDTH_MM = 210
const PAGE_HEIGHT_MM = 297
const PIXEL_RATIO = 2
const JPEG_QUALITY = 0.92
const LIGHT_BACKGROUND = '#f7f8fa'
const DARK_BACKGROUND = '#111113'

// The computed style properties the copy of the report carries. A property left out falls back
// to its initial value (or inherits) in the copy, so every property that the report's styles,
// the kit's styles of its components or the chart's SVG set must be here.
export const REPORT_STYLE_PROPERTIES = Object.freeze([
  'display', 'position', 'top', 'right', 'bottom', 'left', 'z-index', 'float', 'clear', 'box-sizing',
  'width', 'height', 'min-width', 'min-height', 'max-width', 'max-height',
  'margin-top', 'margin-right', 'margin-bottom', 'margin-left',
  'padding-top', 'padding-right', 'padding-bottom', 'padding-left',
  'border-top-width', 'border-right-width', 'border-bottom-width', 'border-left-width',
  'border-top-style', 'border-right-style', 'border-bottom-style', 'border-left-style',
  'border-top-color', 'border-right-color', 'border-bottom-color', 'border-left-color',
  'border-top-left-radius', 'border-top-right-radius', 'border-bottom-right-radius', 'border-bottom-left-radius',
  'border-collapse', 'border-spacing', 'table-layout', 'caption-side',
  'overflow-x', 'overflow-y', 'visibility', 'opacity', 'transform', 'transform-origin', 'filter',
  'clip-path', 'object-fit', 'object-position',
  'background-color', 'background-image', 'background-position', 'background-size', 'background-repeat',
  'background-clip', 'background-origin', 'box-shadow',
  'color', 'font-family', 'font-size', 'font-weight', 'font-style', 'font-variant-numeric', 'font-feature-settings',
  'line-height', 'letter-spacing', 'word-spacing', 'text-align', 'text-indent', 'text-transform', 'text-overflow',
  'text-decoration-line', 'text-decoration-color', 'text-decoration-style', 'text-shadow',
  'white-space', 'word-break', 'overflow-wrap', 'vertical-align', 'direction',
  '-webkit-line-clamp', '-webkit-box-orient', 'list-style-type', 'list-style-position', 'list-style-image', 'content',
  'flex-direction', 'flex-wrap', 'flex-grow', 'flex-shrink', 'flex-basis', 'order',
  'justify-content', 'justify-items', 'justify-self', 'align-items', 'align-self', 'align-content',
  'row-gap', 'column-gap', 'grid-template-columns', 'grid-template-rows', 'grid-template-areas', 'grid-auto-flow',
  'grid-auto-columns', 'grid-auto-rows', 'grid-column-start', 'grid-column-end', 'grid-row-start', 'grid-row-end',
  'fill', 'fill-opacity', 'fill-rule', 'stroke', 'stroke-width', 'stroke-dasharray', 'stroke-dashoffset',
  'stroke-opacity', 'stroke-linecap', 'stroke-linejoin', 'text-anchor', 'dominant-baseline', 'shape-rendering'
])

// Stand-ins for tests replace these loaders.
export const exportLibraries = {
  htmlToImage: () => import('html-to-image'),
  jsPDF: () => import('jspdf').then((m) => m.jsPDF || m.default)
}

// Top edges, in millimetres, of the image on each page: 0, −297, −594, … until the pages cover it.
export function pdfPageOffsets (imageHeightMm) {
  const offsets = [0]
  while (PAGE_HEIGHT_MM * offsets.length < imageHeightMm) offsets.push(-PAGE_HEIGHT_MM * offsets.length)
  return offsets
}

// The drawing options of both files. The background is the copy's own (painted with it) rather
// than the library's fill of the whole canvas first, a second full-size paint.
export function drawingOptions (backgroundColor) {
  return { pixelRatio: PIXEL_RATIO, style: { backgroundColor }, skipFonts: true, includeStyleProperties: REPORT_STYLE_PROPERTIES.slice() }
}

// The canvas encoded as a file of `type`, as a blob.
function canvasBlob (canvas, type, quality) {
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => {
      if (blob) resolve(blob)
      else reject(new Error('The drawn report could not be encoded'))
    }, type, quality)
  })
}

async function buildPdf (canvas, timings) {
  const JsPDF = await exportLibraries.jsPDF()
  const jpeg = new Uint8Array(await (await canvasBlob(canvas, 'image/jpeg', JPEG_QUALITY)).arrayBuffer())
  timings.mark('encoded')
  const doc = new JsPDF('p', 'mm', 'a4')
  const heightMm = canvas.height * PAGE_WIDTH_MM / canvas.width
  pdfPageOffsets(heightMm).forEach((top, index) => {
    if (index > 0) doc.addPage()
    // one alias: the image is embedded once and shown on every page
    doc.addImage(jpeg, 'JPEG', 0, top, PAGE_WIDTH_MM, heightMm, 'report-image')
  })
  const file = doc.output('blob')
  timings.mark('assembled')
  return file
}

function afterTask () {
  return new Promise((resolve) => setTimeout(resolve, 0))
}

// The milliseconds from an export's start to each of its steps, for profiling in the real window:
// recorded only while the page holds an array at window.__ORVANTI_EXPORT_TIMINGS__.
export function exportTimings () {
  const sink = typeof window !== 'undefined' && Array.isArray(window.__ORVANTI_EXPORT_TIMINGS__)
    ? window.__ORVANTI_EXPORT_TIMINGS__
    : null
  const now = () => (typeof performance !== 'undefined' ? performance.now() : Date.now())
  const start = now()
  const steps = {}
  return {
    mark (step) { if (sink) steps[step] = Math.round(now() - start) },
    done () { if (sink) sink.push(steps) }
  }
}

// How each file is drawn from the report node, as a blob, and the texts of its outcome.
const EXPORT_FORMATS = {
  pdf: {
    extension: 'pdf',
    async draw (node, backgroundColor, timings) {
      const { toCanvas } = await exportLibraries.htmlToImage()
      const canvas = await toCanvas(node, drawingOptions(backgroundColor))
      timings.mark('drawn')
      return buildPdf(canvas, timings)
    },
    success: 'PDF 导出成功',
    failure: '导出 PDF 失败',
    errorLog: 'Export PDF error:'
  },
  image: {
    extension: 'png',
    async draw (node, backgroundColor, timings) {
      const { toCanvas } = await exportLibraries.htmlToImage()
      const canvas = await toCanvas(node, drawingOptions(backgroundColor))
      timings.mark('drawn')
      const file = await canvasBlob(canvas, 'image/png')
      timings.mark('encoded')
      return file
    },
    success: '图片导出成功',
    failure: '导出图片失败',
    errorLog: 'Export Image error:'
  }
}

// The export of one report, made by the report when it is created and handed what it draws:
// `result()` (the shown result, for the file name), `sections()` (the report's record of folded
// sections, unfolded for the drawing), `dark()` (the dark theme is on), `node()` (the element
// drawn, or nothing while the report shows no result), `message` (the kit's transient messages),
// `t(key)` (catalogue texts) and `nextTick()` (resolves once the page is patched). `state.loading`
// is true while an export runs; the report shows its button busy and draws for export meanwhile.
export function createReportExport ({ result, sections, dark, node, message, t, nextTick }) {
  const state = Vue.observable({ loading: false })
  let closeLoadingMessage = null

  function fileName (extension) {
    return getExportFileName(result(), extension)
  }

  function background () {
    return dark() ? DARK_BACKGROUND : LIGHT_BACKGROUND
  }

  // Busy button, loading message, every section unfolded (the report draws without transitions
  // while it exports, so an unfolded section's arrow is already turned). No frame is awaited:
  // the drawing reads the computed styles, which lays the report out there and then. Three
  // ticks: the unfolded report is patched, the chart measures its export layout, and patches it.
  async function prepare () {
    state.loading = true
    closeLoadingMessage = message.loading(t('fastAnalysis.exporting'), 0)
    const folded = sections()
    Object.keys(folded).forEach((k) => { folded[k] = false })
    for (let tick = 0; tick < 3; tick++) await nextTick()
    const drawn = node()
    if (!drawn) message.error('导出失败，请重试')
    return drawn || null
  }

  function finish () {
    state.loading = false
    if (closeLoadingMessage) closeLoadingMessage()
    closeLoadingMessage = null
  }

  // One road for both files: only the drawing step and the outcome texts differ. The file is
  // handed to saveFile while it is still being drawn (the shell's dialog opens meanwhile); the
  // report stays in its export form until the drawing has ended, also after a cancel.
  async function run (format) {
    if (state.loading) return
    const timings = exportTimings()
    let drawing = null
    try {
      const drawn = await prepare()
      if (!drawn) return
      timings.mark('prepared')
      try {
        // the drawing starts after a task, once the save dialog's request has left the page
        // (drawing holds the page for a second or more, copying styles in one chain of promises)
        drawing = afterTask().then(() => format.draw(drawn, background(), timings))
        // a drawing that fails after a cancel has no one to tell
        drawing.catch(() => {})
        const saved = await saveFile(drawing, fileName(format.extension))
        timings.mark(saved ? 'saved' : 'cancelled')
        if (saved) message.success(format.success)
      } catch (error) {
        console.error(format.errorLog, error)
        message.error(format.failure)
      }
    } finally {
      if (drawing) await drawing.catch(() => {})
      timings.done()
      finish()
    }
  }

  const exportPDF = () => run(EXPORT_FORMATS.pdf)
  const exportImage = () => run(EXPORT_FORMATS.image)

  // the export menu's click: "pdf" and "image" export, any other key does nothing
  function handleExport ({ key } = {}) {
    if (key === 'pdf') return exportPDF()
    if (key === 'image') return exportImage()
    return undefined
  }

  return { state, handleExport, exportPDF, exportImage, getExportFileName: fileName }
}
