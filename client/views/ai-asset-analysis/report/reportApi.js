// The report's two service calls (the instrument's 30-day performance figures and the user's
// feedback on one analysis) are the workspace's own; the report takes them from here.
export { getAnalysisPerformance, submitAnalysisFeedback } from '../workspaceApi'
