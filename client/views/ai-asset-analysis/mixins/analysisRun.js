// The analysis run: the checks before a run, the position question, the confirmation of a paid
// run, the request with its answers and refusals, the polling of a task the service finishes
// later, and the user's quota as the view loads and shows it.
import { buildPositionContext, submitAnalysis, getAnalysisHistory, getEntitlements } from '../workspaceApi'
import { readAccessToken } from '@/core/storage'
import { requestUserInfo } from '@/core/api/authApi'
import {
  formatCreditNum, splitInstrumentKey, taskPollVerdict, shownResult,
  TASK_POLL_INTERVAL_MS, TASK_POLL_PAGE_SIZE
} from '../workspaceModel'
import { isSuccess } from '@/core/envelope'

const DEFAULT_RUN_COST = 100
const SUPPORTED_LANGUAGES = ['zh-CN', 'zh-TW', 'en-US']

export default {
  data () {
    return {
      pendingAnalysisRequest: null,
      showAnalysisPositionModal: false,
      analysisHasPosition: null,
      analysisHoldingCost: null,
      positionSubmitting: false,
      analyzing: false,
      analysisResult: null,
      analysisError: null,
      analysisErrorTone: 'error',
      currentTaskId: null,
      taskPollingTimer: null,
      taskPollingStartedAt: 0,
      // the instrument and timeframe of the run under way: its outcome is shown under them
      runTarget: null,
      entitlements: null,
      userId: null
    }
  },
  computed: {
    aiEntitlement () {
      return (this.entitlements && this.entitlements.ai_analysis) || null
    },
    watchlistQuotaLine () {
      const w = this.entitlements && this.entitlements.watchlist
      if (!w) return ''
      if (w.unlimited) return this.$t('freeAccess.watchlist')
      const tier = this.$t(this.entitlements.is_vip ? 'aiAssetAnalysis.quota.member' : 'aiAssetAnalysis.quota.nonMember')
      return this.$t('aiAssetAnalysis.quota.watchlistLine', { used: w.count, limit: w.limit, tier })
    },
    aiQuotaLine () {
      const ai = this.aiEntitlement
      if (!ai) return ''
      if (ai.unlimited) return this.$t('freeAccess.analysis')
      if (ai.remaining_free > 0) {
        return this.$t('aiAssetAnalysis.quota.aiLine', { used: ai.used_today, limit: ai.daily_limit, remaining: ai.remaining_free })
      }
      return this.$t('aiAssetAnalysis.quota.aiLineOverflow', {
        used: ai.used_today,
        limit: ai.daily_limit,
        cost: ai.overflow_credits,
        credits: formatCreditNum(this.entitlements.credits)
      })
    },
    analyzeButtonLabel () {
      const ai = this.aiEntitlement
      if (ai && !ai.unlimited && !(ai.remaining_free > 0) && ai.overflow_credits > 0) {
        return this.$t('aiAssetAnalysis.quota.analyzeWithCredits', { cost: ai.overflow_credits })
      }
      return this.$t('fastAnalysis.startAnalysis')
    },
    analyzeButtonHint () {
      const ai = this.aiEntitlement
      if (!ai) return this.$t('fastAnalysis.startAnalysis')
      if (ai.unlimited) return this.$t('freeAccess.analysis')
      if (ai.remaining_free > 0) {
        return this.$t('aiAssetAnalysis.quota.analyzeHintFree', { remaining: ai.remaining_free, limit: ai.daily_limit })
      }
      return this.$t('aiAssetAnalysis.quota.analyzeHintPaid', {
        cost: ai.overflow_credits,
        credits: formatCreditNum(this.entitlements.credits)
      })
    },
    dailyFreeRemaining () {
      return this.aiEntitlement ? this.aiEntitlement.remaining_free : 0
    },
    overflowCreditsCost () {
      const cost = this.aiEntitlement && this.aiEntitlement.overflow_credits
      return typeof cost === 'number' ? cost : DEFAULT_RUN_COST
    }
  },
  methods: {
    formatCreditNum,

    // the stored token, never the store's: the view is open to guests
    _hasAuthToken () {
      return readAccessToken() !== null
    },

    _currentLanguage () {
      const lang = this.$store && this.$store.getters && this.$store.getters.lang
      return SUPPORTED_LANGUAGES.includes(lang) ? lang : 'zh-CN'
    },

    startFastAnalysis () {
      if (this.analyzing || this.positionSubmitting) return
      if (!this._hasAuthToken()) {
        this.$message.warning(this._textOr('user.login.title', 'Please login to run AI analysis'))
        this.$router.push({ path: '/user/login', query: { redirect: '/ai-asset-analysis' } })
        return
      }
      if (!this.selectedSymbol) {
        this.$message.warning(this.$t('dashboard.analysis.message.selectSymbol'))
        return
      }
      const { market, symbol } = splitInstrumentKey(this.selectedSymbol)
      this.pendingAnalysisRequest = {
        market,
        symbol,
        timeframe: this.selectedTimeframe,
        language: this._currentLanguage()
      }
      this.analysisHasPosition = null
      this.analysisHoldingCost = null
      this.showAnalysisPositionModal = true
    },

    setAnalysisHasPosition (value) {
      this.analysisHasPosition = value
      this.analysisHoldingCost = null
    },

    cancelPositionQuestion () {
      if (this.positionSubmitting) return
      this.showAnalysisPositionModal = false
    },

    async submitPositionAnalysis () {
      if (this.analyzing || this.positionSubmitting || !this.pendingAnalysisRequest) return
      let position
      try {
        position = buildPositionContext(this.analysisHasPosition, this.analysisHoldingCost)
      } catch (e) {
        this.$message.warning(this.$t(e.message))
        return
      }
      const body = { ...this.pendingAnalysisRequest, ...position }
      this.positionSubmitting = true
      try {
        await this.loadEntitlements()
        const confirmed = await this.confirmOverflowAnalysisCharge()
        if (!confirmed) return
        this.showAnalysisPositionModal = false
        await this.runFastAnalysis(body)
      } finally {
        this.positionSubmitting = false
      }
    },

    confirmOverflowAnalysisCharge () {
      const ai = this.aiEntitlement
      if (!ai || ai.unlimited || ai.remaining_free > 0 || ai.overflow_credits === 0) return Promise.resolve(true)
      return new Promise((resolve) => {
        this.$confirm({
          title: this.$t('aiAssetAnalysis.quota.overflowConfirmTitle'),
          content: this.$t('aiAssetAnalysis.quota.overflowConfirmContent', {
            used: ai.used_today,
            limit: ai.daily_limit,
            cost: ai.overflow_credits || DEFAULT_RUN_COST,
            credits: formatCreditNum(this.entitlements.credits)
          }),
          okText: this.$t('aiAssetAnalysis.quota.overflowConfirmOk'),
          cancelText: this.$t('common.cancel'),
          onOk: () => resolve(true),
          onCancel: () => resolve(false),
          // closing by any other road counts as declining; a settled promise ignores this
          afterClose: () => resolve(false)
        })
      })
    },

    _clearAnalysisError () {
      this.analysisError = null
      this.analysisErrorTone = 'error'
    },

    // A newly chosen instrument starts with an empty report area.
    _selectInstrument (key) {
      this.selectedSymbol = key
      this.analysisResult = null
      this._clearAnalysisError()
    },

    // Shows a run's outcome under the instrument and timeframe it was run for, even when the user
    // picked another instrument meanwhile.
    _selectRunTarget () {
      const target = this.runTarget
      if (!target) return
      if (this.selectedSymbol !== target.key) this.selectedSymbol = target.key
      if (this.selectedTimeframe !== target.timeframe) this.selectedTimeframe = target.timeframe
    },

    _showRunError (text, tone = 'error') {
      this._selectRunTarget()
      this.analysisErrorTone = tone
      this.analysisError = text
      if (tone === 'warning') this.$message.warning(text)
      else this.$message.error(text)
    },

    async runFastAnalysis (body) {
      this.analyzing = true
      this._clearAnalysisError()
      this.runTarget = { key: body.market + ':' + body.symbol, timeframe: body.timeframe }
      let handedToPolling = false
      try {
        let reply
        let failure = null
        try {
          reply = await submitAnalysis(body)
        } catch (e) {
          failure = e
        }
        if (!failure && isSuccess(reply) && reply.data) {
          const data = reply.data
          const hasCredits = data.remaining_credits !== undefined && data.remaining_credits !== null
          if (data.status === 'processing') {
            handedToPolling = true
            this.$message.success(hasCredits
              ? this.$t('fastAnalysis.analysisSubmittedWithCredits', { remaining: formatCreditNum(data.remaining_credits) })
              : this.$t('fastAnalysis.analysisSubmitted'))
            await this.startTaskPolling(data.task_id)
          } else {
            const result = { ...data }
            delete result.credits_charged
            delete result.remaining_credits
            this._selectRunTarget()
            this.analysisResult = shownResult(result)
            this.$message.success(hasCredits
              ? this.$t('fastAnalysis.analysisCompleteWithCredits', { remaining: formatCreditNum(data.remaining_credits) })
              : this.$t('dashboard.analysis.message.analysisComplete'))
          }
          await this.refreshUserInfoFromServer()
          await this.loadEntitlements()
          return
        }
        await this._handleRunFailure(failure, failure ? null : reply)
      } finally {
        if (!handedToPolling) this.analyzing = false
      }
    },

    async _handleRunFailure (failure, envelope) {
      const response = failure && failure.response
      const status = response ? response.status : undefined
      const body = response ? response.data : envelope
      const msg = body && body.msg
      const data = (body && body.data) || {}
      if (data.error_code === 'watchlist_limit_reached') await this.loadEntitlements()
      if (status === 429 && data.in_progress === true) {
        this._showRunError(this.$t('fastAnalysis.analysisInProgress'), 'warning')
        return
      }
      if (status === 400 && msg === 'Insufficient credits') {
        this._showRunError(this.$t('fastAnalysis.insufficientCreditsDetail', {
          required: formatCreditNum(data.required),
          current: formatCreditNum(data.current),
          shortage: formatCreditNum(data.shortage)
        }))
        return
      }
      if (!failure) {
        this._showRunError(msg || '分析失败')
        return
      }
      this._showRunError(msg || failure.message || this.$t('dashboard.analysis.message.analysisFailed'))
    },

    async startTaskPolling (taskId) {
      this.stopTaskPolling()
      this.currentTaskId = Number(taskId)
      this.taskPollingStartedAt = Date.now()
      await this.pollTaskResult()
      if (this.currentTaskId !== null && !this.taskPollingTimer) {
        this.taskPollingTimer = setInterval(() => { this.pollTaskResult() }, TASK_POLL_INTERVAL_MS)
      }
    },

    stopTaskPolling () {
      if (this.taskPollingTimer) clearInterval(this.taskPollingTimer)
      this.taskPollingTimer = null
      this.currentTaskId = null
      this.taskPollingStartedAt = 0
    },

    async pollTaskResult () {
      const taskId = this.currentTaskId
      if (taskId === null) return
      const startedAt = this.taskPollingStartedAt
      let reply = null
      try {
        reply = await getAnalysisHistory({ page: 1, pagesize: TASK_POLL_PAGE_SIZE })
      } catch (e) {
        reply = null
      }
      // Polls are not serialised: one answered after another already ended this task (or after a
      // newer task took over) reports nothing, so a completion is shown once. Object.is keeps a
      // task id that is not a number (NaN) watched, so the cap still ends its polling.
      if (!Object.is(this.currentTaskId, taskId)) return
      const { verdict, row } = taskPollVerdict({ reply, taskId, startedAt, now: Date.now() })
      if (verdict === 'wait') return
      this.stopTaskPolling()
      if (verdict === 'completed') {
        this._selectRunTarget()
        if (row.full_result) this.analysisResult = shownResult(row.full_result)
        else this.viewHistoryResult(row)
        this.$message.success(this.$t('dashboard.analysis.message.analysisComplete'))
        await this.refreshUserInfoFromServer()
      } else if (verdict === 'failed') {
        this._showRunError(row.error_message || this.$t('dashboard.analysis.message.analysisFailed'))
        await this.refreshUserInfoFromServer()
      } else {
        this.$message.warning(this.$t('fastAnalysis.analysisStillProcessing'))
      }
      this.analyzing = false
    },

    async loadEntitlements () {
      if (!this._hasAuthToken()) {
        this.entitlements = null
        return
      }
      try {
        const reply = await getEntitlements()
        if (isSuccess(reply) && reply.data) this.entitlements = reply.data
      } catch (e) {
        console.warn('Load entitlements failed:', e && e.message)
      }
    },

    // Resolves with whether the service gave the user's record.
    async refreshUserInfoFromServer () {
      if (!this._hasAuthToken()) return false
      try {
        const reply = await requestUserInfo()
        if (isSuccess(reply) && reply.data) {
          this.userId = reply.data.id
          this.$store.commit('SET_INFO', reply.data)
          return true
        }
      } catch (e) {
        // the previous user record stays
      }
      return false
    },

    async loadUserInfo () {
      if (!this._hasAuthToken()) {
        this.userId = null
        return
      }
      const known = this.$store && this.$store.getters && this.$store.getters.userInfo
      if (known && known.email) this.userId = known.id
      // without the user's id no watchlist call is made
      else if (!(await this.refreshUserInfoFromServer())) return
      await this.loadWatchlist()
    }
  }
}
