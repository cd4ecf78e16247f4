// Request functions of the analysis report: the instrument's 30-day performance figures and the
// user's feedback on one analysis. Each returns the shared HTTP client's promise unchanged.
import request from '@/core/request'

const FAST_ANALYSIS = '/api/fast-analysis'

export function getAnalysisPerformance (params) {
  return request({ url: `${FAST_ANALYSIS}/performance`, method: 'get', params })
}

export function submitAnalysisFeedback (data) {
  return request({ url: `${FAST_ANALYSIS}/feedback`, method: 'post', data })
}
