// Virtual positions and AI monitor tasks of the analysis view: the two lists, the per-stock
// summary the watchlist shows, the position, task and batch dialogs and the task drawer.
// Only a reply with `code` 1 counts as done; a refusal shows the service's words and changes
// nothing here. Every save or action sends one request per press.
import { getPositions, addPosition, getMonitors, addMonitor, updateMonitor, deleteMonitor } from './portfolioApi'
import { isSuccess, replyMessage } from '@/core/envelope'
import { readAccessToken } from '@/core/storage'
import {
  buildPositionSummary, monitorMeta, watchlistTotals, positionIdsOf, linkedMonitors, positionFormFrom, validPositionForm,
  formatIntervalText, formatNextRunText, dailyRuns, batchDailyEstimateText, buildMonitorTask, buildTaskEdit, editFormFrom,
  emptyScheduleForm, instrumentKey, _parseInstantForDisplay, _timePickerValue
} from './portfolioModel'

// The message of a failed request: the error reply's `msg`, else the error's own, else the fallback.
export function failureMessage (error, fallback) {
  const body = error && error.response && error.response.data
  return (body && typeof body === 'object' && body.msg) || (error && error.message) || fallback
}

export default {
  data () {
    return {
      positions: [],
      monitors: [],
      positionSummaryMap: {},
      targetStockForOps: null,
      showPositionModal: false,
      positionForm: positionFormFrom(null),
      positionSaving: false,
      showMonitorModal: false,
      monitorForm: emptyScheduleForm(),
      monitorSaving: false,
      batchScheduleForm: emptyScheduleForm(),
      batchMode: false,
      batchSelectedKeys: [],
      batchRunning: false,
      showBatchScheduleModal: false,
      showTaskDrawer: false,
      showEditTaskModal: false,
      editTaskLoading: false,
      editTaskId: null,
      editTaskForm: { name: '', interval_min: 240, notify_channels: [] },
      taskActionIds: [],
      stockToggleKeys: [],
      portfolioSignedIn: false
    }
  },
  computed: {
    portfolioTotals () {
      return watchlistTotals(this.positionSummaryMap)
    },
    watchlistTotalPnl () {
      return this.portfolioTotals.totalPnl
    },
    watchlistPositionCount () {
      return this.portfolioTotals.positionCount
    },
    watchlistTaskCount () {
      return this.portfolioTotals.taskCount
    },
    monitorDailyRuns () {
      return dailyRuns(this.monitorForm.interval_min)
    },
    batchDailyRuns () {
      return dailyRuns(this.batchScheduleForm.interval_min)
    },
    batchDailyEstimateText () {
      if (this.freeAccessActive) return this.$t('freeAccess.analysis')
      return batchDailyEstimateText({
        count: this.batchSelectedKeys.length, runs: this.batchDailyRuns, free: this.dailyFreeRemaining, cost: this.overflowCreditsCost
      })
    },
    batchSelectedAll () {
      return this.watchlist.length > 0 && this.watchlist.every((w) => this.batchSelectedKeys.includes(instrumentKey(w.market, w.symbol)))
    },
    batchIndeterminate () {
      return this.batchSelectedKeys.length > 0 && !this.batchSelectedAll
    },
    batchSelectedSymbols () {
      return this.batchSelectedKeys.map((k) => k.slice(k.indexOf(':') + 1))
    },
    // What the watchlist shows of positions and tasks; guests see none of it.
    watchlistPortfolio () {
      if (!this.portfolioSignedIn) return null
      return {
        summaries: this.positionSummaryMap,
        meta: (item) => this.getMonitorMeta(item),
        totals: this.portfolioTotals,
        taskTotal: this.monitors.length,
        batchMode: this.batchMode,
        selectedKeys: this.batchSelectedKeys,
        selectedAll: this.batchSelectedAll,
        indeterminate: this.batchIndeterminate
      }
    }
  },
  created () {
    this.portfolioSignedIn = !!readAccessToken()
    if (this.portfolioSignedIn) this.loadPositionData()
  },
  methods: {
    _portfolioLanguage () {
      return (this.$store && this.$store.getters && this.$store.getters.lang) || (this.$i18n && this.$i18n.locale) || 'en-US'
    },
    _userTimezone () {
      const info = this.$store && this.$store.getters && this.$store.getters.userInfo
      return (info && info.timezone) || ''
    },
    _parseInstantForDisplay,
    _timePickerValue,
    formatIntervalText,
    _formatNextRunText (text) {
      return formatNextRunText(text, this._userTimezone())
    },
    async loadPositionData () {
      try {
        const [p, m] = await Promise.all([getPositions(), getMonitors()])
        this.positions = isSuccess(p) && Array.isArray(p.data) ? p.data : []
        this.monitors = isSuccess(m) && Array.isArray(m.data) ? m.data : []
      } catch (e) {
        this.positions = []
        this.monitors = []
      }
      this.buildPositionSummary()
    },
    buildPositionSummary () {
      this.positionSummaryMap = buildPositionSummary(this.positions, this.monitors, (t) => this._formatNextRunText(t))
    },
    getMonitorMeta (item) {
      return monitorMeta(this.positionSummaryMap[instrumentKey(item.market, item.symbol)])
    },
    // Shows a refusal or a failure; `outcome` is a reply or an error.
    _showPortfolioError (outcome, fallback) {
      const text = outcome instanceof Error ? failureMessage(outcome, fallback) : replyMessage(outcome, fallback)
      this.$message.error(text)
    },
    async toggleStockMonitor (item) {
      const key = instrumentKey(item.market, item.symbol)
      if (this.stockToggleKeys.includes(key)) return
      const tasks = linkedMonitors(this.monitors, positionIdsOf(this.positions, item.market, item.symbol))
      if (!tasks.length) return
      const activate = !tasks.some((t) => t.is_active)
      this.stockToggleKeys.push(key)
      try {
        const outcomes = await Promise.all(tasks.map((t) => updateMonitor(t.id, { is_active: activate }).catch((e) => e)))
        const failed = outcomes.find((o) => o instanceof Error || !isSuccess(o))
        if (failed) {
          this._showPortfolioError(failed, 'Toggle monitor failed')
          // tasks the service did change are read back; nothing is assumed
          if (outcomes.some((o) => !(o instanceof Error) && isSuccess(o))) await this.loadPositionData()
          return
        }
        this.$message.success(this.$t(activate ? 'aiAssetAnalysis.monitor.enabled' : 'aiAssetAnalysis.monitor.disabled'))
        await this.loadPositionData()
      } finally {
        this.stockToggleKeys = this.stockToggleKeys.filter((k) => k !== key)
      }
    },
    openPositionModal (item) {
      this.targetStockForOps = item
      this.positionForm = positionFormFrom(this.positions.find((p) => p.market === item.market && p.symbol === item.symbol))
      this.showPositionModal = true
    },
    _zh () {
      return this._portfolioLanguage() === 'zh-CN'
    },
    async savePosition () {
      if (this.positionSaving) return
      const item = this.targetStockForOps
      if (!item) return
      if (!validPositionForm(this.positionForm)) {
        this.$message.warning(this._zh() ? '请输入有效的数量和买入单价' : 'Please enter valid quantity and entry price')
        return
      }
      this.positionSaving = true
      try {
        await this._applyChange(() => addPosition({
          market: item.market,
          symbol: item.symbol,
          name: item.name || item.symbol,
          side: this.positionForm.side || 'long',
          quantity: Number(this.positionForm.quantity),
          entry_price: Number(this.positionForm.entryPrice)
        }), () => {
          this.$message.success(this.$t('portfolio.positions.add') + ' OK')
          this.showPositionModal = false
        }, 'Add position failed')
      } finally {
        this.positionSaving = false
      }
    },
    openMonitorModal (item) {
      this.targetStockForOps = item
      this.monitorForm = emptyScheduleForm()
      this.showMonitorModal = true
    },
    async saveMonitorTask () {
      if (this.monitorSaving) return
      const item = this.targetStockForOps
      if (!item) return
      this.monitorSaving = true
      try {
        await this._applyChange(() => addMonitor(buildMonitorTask(this.monitorForm, {
          symbol: item.symbol, market: item.market, language: this._portfolioLanguage(), positionIds: positionIdsOf(this.positions, item.market, item.symbol)
        })), () => {
          this.$message.success(this.$t('aiAssetAnalysis.monitor.created'))
          this.showMonitorModal = false
        }, 'Create monitor failed')
      } finally {
        this.monitorSaving = false
      }
    },
    toggleBatchMode () {
      this.batchMode = !this.batchMode
      if (!this.batchMode) this.batchSelectedKeys = []
    },
    onBatchSelectAll (checked) {
      this.batchSelectedKeys = checked ? this.watchlist.map((w) => instrumentKey(w.market, w.symbol)) : []
    },
    onBatchItemToggle (item, checked) {
      const key = instrumentKey(item.market, item.symbol)
      const rest = this.batchSelectedKeys.filter((k) => k !== key)
      this.batchSelectedKeys = checked ? [...rest, key] : rest
    },
    openBatchScheduleModal () {
      if (!this.batchSelectedKeys.length) return
      this.batchScheduleForm = emptyScheduleForm()
      this.showBatchScheduleModal = true
    },
    async saveBatchSchedule () {
      if (this.batchRunning) return
      const keys = [...this.batchSelectedKeys]
      if (!keys.length) return
      this.batchRunning = true
      let created = 0
      const form = { ...this.batchScheduleForm }
      const language = this._portfolioLanguage()
      for (const key of keys) {
        const cut = key.indexOf(':')
        const market = key.slice(0, cut)
        const symbol = key.slice(cut + 1)
        if (!this.watchlist.some((w) => w.market === market && w.symbol === symbol)) continue
        try {
          const reply = await addMonitor(buildMonitorTask(form, { symbol, market, language, positionIds: positionIdsOf(this.positions, market, symbol) }))
          if (isSuccess(reply)) created += 1
        } catch (e) {
          // a failed creation is passed over; the count says how many were made
        }
      }
      this.batchRunning = false
      this.showBatchScheduleModal = false
      this.batchMode = false
      this.batchSelectedKeys = []
      await this.loadPositionData()
      this.$message.success(this.$t('aiAssetAnalysis.batch.done') + ' (' + created + '/' + keys.length + ')')
    },
    _taskBusy (task) {
      return this.taskActionIds.includes(task.id)
    },
    // Sends one change; a `code` 1 reply runs `done` and reads the lists again, anything else
    // shows the service's words (or the failure's) and changes nothing here.
    async _applyChange (send, done, fallback) {
      try {
        const reply = await send()
        if (isSuccess(reply)) {
          done()
          await this.loadPositionData()
        } else {
          this._showPortfolioError(reply, fallback)
        }
      } catch (e) {
        this._showPortfolioError(e, fallback)
      }
    },
    async _taskAction (task, send, done) {
      if (this._taskBusy(task)) return
      this.taskActionIds.push(task.id)
      try {
        await this._applyChange(send, done, 'Failed')
      } finally {
        this.taskActionIds = this.taskActionIds.filter((id) => id !== task.id)
      }
    },
    handleToggleTask (task) {
      return this._taskAction(task, () => updateMonitor(task.id, { is_active: !task.is_active }),
        () => this.$message.success(this.$t(task.is_active ? 'aiAssetAnalysis.tasks.paused' : 'aiAssetAnalysis.tasks.resumed')))
    },
    handleDeleteTask (task) {
      return this._taskAction(task, () => deleteMonitor(task.id), () => this.$message.success(this.$t('aiAssetAnalysis.tasks.deleted')))
    },
    handleEditTask (task) {
      this.editTaskId = task.id
      this.editTaskForm = editFormFrom(task)
      this.showEditTaskModal = true
    },
    async saveEditTask () {
      if (this.editTaskId === null || this.editTaskLoading) return
      const task = this.monitors.find((m) => m.id === this.editTaskId)
      // without the stored schedule an edit would wipe it on the service
      if (!task) {
        this.$message.error('Failed')
        return
      }
      this.editTaskLoading = true
      try {
        await this._applyChange(() => updateMonitor(this.editTaskId, buildTaskEdit(task, this.editTaskForm)), () => {
          this.$message.success('OK')
          this.showEditTaskModal = false
        }, 'Failed')
      } finally {
        this.editTaskLoading = false
      }
    }
  }
}
