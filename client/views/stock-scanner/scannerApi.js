// Request functions of the stock scanner. Each builds one request for the shared HTTP client and
// returns its promise unchanged. The scanner answers with its own envelope: `code` 0 is success,
// the text is in `message` (see `isScannerSuccess`).
import request from '@/core/request'

export const scannerApi = {
  GetStatus: '/api/stock-scanner/status',
  Toggle: '/api/stock-scanner/toggle',
  GetSignals: '/api/stock-scanner/signals',
  StartScan: '/api/stock-scanner/scan',
  GetScanJob: '/api/stock-scanner/scan/',
  GetConfig: '/api/stock-scanner/config',
  UpdateConfig: '/api/stock-scanner/config'
}

export function isScannerSuccess (reply) {
  return !!reply && typeof reply === 'object' && reply.code === 0
}

export function getStatus () {
  return request({ url: scannerApi.GetStatus, method: 'get' })
}

export function toggleScanner (action) {
  return request({ url: scannerApi.Toggle, method: 'post', data: { action } })
}

export function getSignals (params) {
  return request({ url: scannerApi.GetSignals, method: 'get', params })
}

export function startScan ({ tech_threshold: tech, ai_threshold: ai, hot_pool_size: pool, timeframe }) {
  return request({ url: scannerApi.StartScan, method: 'post', data: { tech_threshold: tech, ai_threshold: ai, hot_pool_size: pool, timeframe } })
}

export function getScanJob (jobId) {
  return request({ url: scannerApi.GetScanJob + encodeURIComponent(jobId), method: 'get' })
}

export function getConfig () {
  return request({ url: scannerApi.GetConfig, method: 'get' })
}

export function updateConfig (config) {
  return request({ url: scannerApi.UpdateConfig, method: 'put', data: config })
}
