// The workspace's virtual positions and AI monitor tasks. Each function sends one request and
// returns its promise unchanged.
import request from '@/core/request'

const PORTFOLIO = '/api/portfolio'

export function getPositions (params = {}) {
  return request({ url: PORTFOLIO + '/positions', method: 'get', params })
}

export function addPosition (data) {
  return request({ url: PORTFOLIO + '/positions', method: 'post', data })
}

export function getMonitors () {
  return request({ url: PORTFOLIO + '/monitors', method: 'get' })
}

export function addMonitor (data) {
  return request({ url: PORTFOLIO + '/monitors', method: 'post', data })
}

export function updateMonitor (id, data) {
  return request({ url: PORTFOLIO + '/monitors/' + encodeURIComponent(id), method: 'put', data })
}

export function deleteMonitor (id) {
  return request({ url: PORTFOLIO + '/monitors/' + encodeURIComponent(id), method: 'delete' })
}
