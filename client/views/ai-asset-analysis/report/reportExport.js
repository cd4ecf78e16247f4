// Export of the report's result view as one PNG image or as an A4 PDF cut into page-high slices.
// The drawing and PDF libraries load on the first export, so the report itself stays light.
import { saveFile } from './reportCore'
import { dataUriToBlob, getExportFileName } from './reportFormat'

const PAGE_WIDTH_MM = 210
const PAGE_HEIGHT_MM = 297
const PIXEL_RATIO = 2
const JPEG_QUALITY = 0.92
const SETTLE_MS = 300
const LIGHT_BACKGROUND = '#f7f8fa'
const DARK_BACKGROUND = '#111113'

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

function loadImageSize (dataUri) {
  return new Promise((resolve, reject) => {
    const image = new Image()
    image.onload = () => resolve({ width: image.naturalWidth || image.width, height: image.naturalHeight || image.height })
    image.onerror = () => reject(new Error('The drawn report could not be read as an image'))
    image.src = dataUri
  })
}

async function buildPdfDataUri (jpegDataUri, size) {
  const JsPDF = await exportLibraries.jsPDF()
  const doc = new JsPDF('p', 'mm', 'a4')
  const heightMm = size.height * PAGE_WIDTH_MM / size.width
  pdfPageOffsets(heightMm).forEach((top, index) => {
    if (index > 0) doc.addPage()
    // one alias: the image is embedded once and shown on every page
    doc.addImage(jpegDataUri, 'JPEG', 0, top, PAGE_WIDTH_MM, heightMm, 'report-image')
  })
  return doc.output('datauristring')
}

function wait (ms) {
  return new Promise((resolve) => setTimeout(resolve, ms))
}

// Hands a data URI to the save service; false when the user cancelled.
function saveDataUri (dataUri, fileName) {
  return saveFile(dataUriToBlob(dataUri), fileName)
}

// How each file is drawn from the report node, as a data URI, and the texts of its outcome.
const EXPORT_FORMATS = {
  pdf: {
    extension: 'pdf',
    async draw (node, backgroundColor) {
      const { toJpeg } = await exportLibraries.htmlToImage()
      const jpeg = await toJpeg(node, { quality: JPEG_QUALITY, pixelRatio: PIXEL_RATIO, backgroundColor })
      return buildPdfDataUri(jpeg, await loadImageSize(jpeg))
    },
    success: 'PDF 导出成功',
    failure: '导出 PDF 失败',
    errorLog: 'Export PDF error:'
  },
  image: {
    extension: 'png',
    async draw (node, backgroundColor) {
      const { toPng } = await exportLibraries.htmlToImage()
      return toPng(node, { pixelRatio: PIXEL_RATIO, backgroundColor })
    },
    success: '图片导出成功',
    failure: '导出图片失败',
    errorLog: 'Export Image error:'
  }
}

export const reportExportMixin = {
  data () {
    return { exportLoading: false }
  },
  methods: {
    getExportFileName (extension) {
      return getExportFileName(this.result, extension)
    },
    exportBackground () {
      return this.isDarkTheme ? DARK_BACKGROUND : LIGHT_BACKGROUND
    },
    handleExport ({ key } = {}) {
      if (key === 'pdf') return this.exportPDF()
      if (key === 'image') return this.exportImage()
      return undefined
    },
    // Busy button, loading message, every section unfolded, then time for the layout to settle.
    async beforeExport () {
      this.exportLoading = true
      this.closeExportMessage = this.$message.loading(this.$t('fastAnalysis.exporting'), 0)
      Object.keys(this.sectionCollapsed).forEach((k) => { this.sectionCollapsed[k] = false })
      await this.$nextTick()
      await wait(SETTLE_MS)
      const node = this.$refs.reportContent
      if (!node) this.$message.error('导出失败，请重试')
      return node || null
    },
    afterExport () {
      this.exportLoading = false
      if (this.closeExportMessage) this.closeExportMessage()
      this.closeExportMessage = null
    },
    exportPDF () {
      return this.runExport(EXPORT_FORMATS.pdf)
    },
    exportImage () {
      return this.runExport(EXPORT_FORMATS.image)
    },
    // One road for both files: only the drawing step and the outcome texts differ.
    async runExport (format) {
      if (this.exportLoading) return
      try {
        const node = await this.beforeExport()
        if (!node) return
        try {
          const dataUri = await format.draw(node, this.exportBackground())
          const saved = await saveDataUri(dataUri, this.getExportFileName(format.extension))
          if (saved) this.$message.success(format.success)
        } catch (error) {
          console.error(format.errorLog, error)
          this.$message.error(format.failure)
        }
      } finally {
        this.afterExport()
      }
    }
  }
}
