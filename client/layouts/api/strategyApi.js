// Strategy service calls used by the header's notification centre and the exchange-account test.
import request from '@/core/request'

export const strategyApi = Object.freeze({
  testConnection: '/api/strategies/test-connection',
  notifications: '/api/strategies/notifications',
  unreadNotificationCount: '/api/strategies/notifications/unread-count'
})

const notificationPaths = Object.freeze({
  read: '/api/strategies/notifications/read',
  readAll: '/api/strategies/notifications/read-all',
  clear: '/api/strategies/notifications/clear'
})

export function testConnection (exchangeConfig) {
  return request({ url: strategyApi.testConnection, method: 'post', data: { exchange_config: exchangeConfig } })
}

export function getNotifications (params) {
  return request({ url: strategyApi.notifications, method: 'get', params })
}

export function getUnreadNotificationCount () {
  return request({ url: strategyApi.unreadNotificationCount, method: 'get' })
}

export function markNotificationRead (id) {
  return request({ url: notificationPaths.read, method: 'post', data: { id } })
}

export function markAllNotificationsRead () {
  return request({ url: notificationPaths.readAll, method: 'post' })
}

export function clearAllNotifications () {
  return request({ url: notificationPaths.clear, method: 'delete' })
}
