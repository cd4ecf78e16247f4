// The analysis run of the workspace: the checks before a run, the position question, the
// confirmation of a paid run, the request with its answers and refusals, and the polling of a
// task the service finishes later.
//
// It acts on the workspace's state (workspaceState.js): it owns the fields of `runFields` and
// writes the report area (`analysisResult`, `analysisError`, `analysisErrorTone`); it reads
// `selectedSymbol`, `selectedTimeframe` and `entitlements`, and sets the first two back to a run's
// own instrument and timeframe to show its outcome under them. What else it needs of the
// workspace comes in `deps`: `ui`, `hasToken()`, `language()`, `loadEntitlements()`,
// `refreshUserInfoFromServer()`, `clearAnalysisError()`, `viewHistoryResult(row)` (shows a history
// row) and `isDisposed()` (no polling starts once the page is gone).
import { buildPositionContext, submitAnalysis, getAnalysisHistory } from './workspaceApi'
import { plainText } from '@/core/utils/textReads'
import { finiteNumber } from '@/core/utils/numberReads'
import { isSuccess, replyMessage } from '@/core/envelope'
import {
  DEFAULT_RUN_COST, TASK_POLL_INTERVAL_MS, TASK_POLL_PAGE_SIZE, aiEntitlementOf, formatCreditNum, quotaNumber,
  fullResultOf, runNeedsChargeConfirmation, shownResult, splitInstrumentKey, taskPollVerdict, textOr
} from './workspaceModel'

// The run's fields of the workspace state, as they are before any run.
export function runFields () {
  return {
    // the run being prepared (market, symbol, timeframe, language) and the position question's answers
    pendingAnalysisRequest: null,
    showAnalysisPositionModal: false,
    analysisHasPosition: null,
    analysisHoldingCost: null,
    // from the press of the question's OK until the run's request is answered
    positionSubmitting: false,
    // a run is under way, its task's polling included
    analyzing: false,
    analysisResult: null,
    analysisError: null,
    analysisErrorTone: 'error',
    currentTaskId: null,
    taskPollingStartedAt: 0,
    // the instrument and timeframe of the run under way: its outcome is shown under them
    runTarget: null
  }
}

export function createAnalysisRun (state, deps) {
  const { ui, hasToken, language, loadEntitlements, refreshUserInfoFromServer, clearAnalysisError, viewHistoryResult, isDisposed } = deps
  let pollTimer = null

  function startFastAnalysis () {
    if (state.analyzing || state.positionSubmitting) return
    if (!hasToken()) {
      ui.message.warning(textOr(ui.t, 'user.login.title', 'Please login to run AI analysis'))
      ui.signIn()
      return
    }
    if (!state.selectedSymbol) {
      ui.message.warning(ui.t('dashboard.analysis.message.selectSymbol'))
      return
    }
    const { market, symbol } = splitInstrumentKey(state.selectedSymbol)
    state.pendingAnalysisRequest = { market, symbol, timeframe: state.selectedTimeframe, language: language() }
    state.analysisHasPosition = null
    state.analysisHoldingCost = null
    state.showAnalysisPositionModal = true
  }

  // any change of the answer empties the holding cost
  function setAnalysisHasPosition (value) {
    state.analysisHasPosition = value
    state.analysisHoldingCost = null
  }

  function setAnalysisHoldingCost (value) {
    state.analysisHoldingCost = value
  }

  function cancelPositionQuestion () {
    if (state.positionSubmitting) return
    state.showAnalysisPositionModal = false
  }

  async function submitPositionAnalysis () {
    if (state.analyzing || state.positionSubmitting || !state.pendingAnalysisRequest) return
    let position
    try {
      position = buildPositionContext(state.analysisHasPosition, state.analysisHoldingCost)
    } catch (e) {
      ui.message.warning(ui.t(e.message))
      return
    }
    const body = { ...state.pendingAnalysisRequest, ...position }
    state.positionSubmitting = true
    try {
      await loadEntitlements()
      const confirmed = await confirmOverflowAnalysisCharge()
      if (!confirmed) return
      state.showAnalysisPositionModal = false
      await runFastAnalysis(body)
    } finally {
      state.positionSubmitting = false
    }
  }

  function confirmOverflowAnalysisCharge () {
    if (!runNeedsChargeConfirmation(state.entitlements)) return Promise.resolve(true)
    const ai = aiEntitlementOf(state.entitlements)
    return new Promise((resolve) => {
      ui.confirm({
        title: ui.t('aiAssetAnalysis.quota.overflowConfirmTitle'),
        content: ui.t('aiAssetAnalysis.quota.overflowConfirmContent', {
          used: quotaNumber(ai.used_today),
          limit: quotaNumber(ai.daily_limit),
          cost: quotaNumber(ai.overflow_credits || DEFAULT_RUN_COST),
          credits: formatCreditNum(state.entitlements.credits)
        }),
        okText: ui.t('aiAssetAnalysis.quota.overflowConfirmOk'),
        cancelText: ui.t('common.cancel'),
        onOk: () => resolve(true),
        onCancel: () => resolve(false),
        // closing by any other road counts as declining; a settled promise ignores this
        afterClose: () => resolve(false)
      })
    })
  }

  // Shows a run's outcome under the instrument and timeframe it was run for, even when the user
  // picked another instrument meanwhile.
  function selectRunTarget () {
    const target = state.runTarget
    if (!target) return
    if (state.selectedSymbol !== target.key) state.selectedSymbol = target.key
    if (state.selectedTimeframe !== target.timeframe) state.selectedTimeframe = target.timeframe
  }

  function showRunError (text, tone = 'error') {
    selectRunTarget()
    state.analysisErrorTone = tone
    state.analysisError = text
    if (tone === 'warning') ui.message.warning(text)
    else ui.message.error(text)
  }

  async function runFastAnalysis (body) {
    state.analyzing = true
    clearAnalysisError()
    state.runTarget = { key: body.market + ':' + body.symbol, timeframe: body.timeframe }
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
          ui.message.success(hasCredits
            ? ui.t('fastAnalysis.analysisSubmittedWithCredits', { remaining: formatCreditNum(data.remaining_credits) })
            : ui.t('fastAnalysis.analysisSubmitted'))
          await startTaskPolling(data.task_id)
        } else {
          const result = { ...data }
          delete result.credits_charged
          delete result.remaining_credits
          selectRunTarget()
          state.analysisResult = shownResult(result)
          ui.message.success(hasCredits
            ? ui.t('fastAnalysis.analysisCompleteWithCredits', { remaining: formatCreditNum(data.remaining_credits) })
            : ui.t('dashboard.analysis.message.analysisComplete'))
        }
        await refreshUserInfoFromServer()
        await loadEntitlements()
        return
      }
      await handleRunFailure(failure, failure ? null : reply)
    } finally {
      if (!handedToPolling) state.analyzing = false
    }
  }

  async function handleRunFailure (failure, envelope) {
    const response = failure && failure.response
    const status = response ? response.status : undefined
    const body = response ? response.data : envelope
    const msg = replyMessage(body)
    const data = (body && body.data) || {}
    if (data.error_code === 'watchlist_limit_reached') await loadEntitlements()
    if (status === 429 && data.in_progress === true) {
      showRunError(ui.t('fastAnalysis.analysisInProgress'), 'warning')
      return
    }
    if (status === 400 && msg === 'Insufficient credits') {
      showRunError(ui.t('fastAnalysis.insufficientCreditsDetail', {
        required: formatCreditNum(data.required),
        current: formatCreditNum(data.current),
        shortage: formatCreditNum(data.shortage)
      }))
      return
    }
    if (!failure) {
      showRunError(msg || '分析失败')
      return
    }
    showRunError(msg || failure.message || ui.t('dashboard.analysis.message.analysisFailed'))
  }

  async function startTaskPolling (taskId) {
    stopTaskPolling()
    // a run answered after the page went polls nothing: its timer would outlive the page
    if (isDisposed()) {
      state.analyzing = false
      return
    }
    // a task id that is no number stays NaN: no row is it, and the cap ends its polling
    state.currentTaskId = finiteNumber(taskId) ?? NaN
    state.taskPollingStartedAt = Date.now()
    await pollTaskResult()
    if (state.currentTaskId !== null && !pollTimer && !isDisposed()) {
      pollTimer = setInterval(() => { pollTaskResult() }, TASK_POLL_INTERVAL_MS)
    }
  }

  function stopTaskPolling () {
    if (pollTimer) clearInterval(pollTimer)
    pollTimer = null
    state.currentTaskId = null
    state.taskPollingStartedAt = 0
  }

  async function pollTaskResult () {
    const taskId = state.currentTaskId
    if (taskId === null) return
    const startedAt = state.taskPollingStartedAt
    let reply = null
    try {
      reply = await getAnalysisHistory({ page: 1, pagesize: TASK_POLL_PAGE_SIZE })
    } catch (e) {
      reply = null
    }
    // Polls are not serialised: one answered after another already ended this task (or after a
    // newer task took over) reports nothing, so a completion is shown once. Object.is keeps a
    // task id that is not a number (NaN) watched, so the cap still ends its polling.
    if (!Object.is(state.currentTaskId, taskId)) return
    const { verdict, row } = taskPollVerdict({ reply, taskId, startedAt, now: Date.now() })
    if (verdict === 'wait') return
    stopTaskPolling()
    if (verdict === 'completed') {
      selectRunTarget()
      const full = fullResultOf(row)
      if (full) state.analysisResult = shownResult(full)
      else viewHistoryResult(row)
      ui.message.success(ui.t('dashboard.analysis.message.analysisComplete'))
      await refreshUserInfoFromServer()
    } else if (verdict === 'failed') {
      showRunError(plainText(row.error_message) || ui.t('dashboard.analysis.message.analysisFailed'))
      await refreshUserInfoFromServer()
    } else {
      ui.message.warning(ui.t('fastAnalysis.analysisStillProcessing'))
    }
    state.analyzing = false
  }

  return {
    startFastAnalysis,
    setAnalysisHasPosition,
    setAnalysisHoldingCost,
    cancelPositionQuestion,
    submitPositionAnalysis,
    confirmOverflowAnalysisCharge,
    runFastAnalysis,
    startTaskPolling,
    stopTaskPolling,
    pollTaskResult
  }
}
