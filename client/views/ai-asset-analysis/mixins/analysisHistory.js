// Opening the analysis history and showing one of its rows in the report area. The list itself
// lives in the history dialog.
import { rebuildResultFromRow, isProcessingRow, shownResult } from '../workspaceModel'

export default {
  data () {
    return { showHistoryModal: false }
  },
  methods: {
    openHistoryModal () {
      this.showHistoryModal = true
    },

    viewHistoryResult (row) {
      if (!row) return
      if (isProcessingRow(row)) {
        this.$message.info(this.$t('fastAnalysis.analysisStillProcessing'))
        return
      }
      this._clearAnalysisError()
      this.analysisResult = shownResult(row.full_result ? row.full_result : rebuildResultFromRow(row))
      this.selectedSymbol = row.market + ':' + row.symbol
      this.showHistoryModal = false
    }
  }
}
