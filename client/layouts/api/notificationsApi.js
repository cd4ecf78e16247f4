// The calls of the service's notifications area, used by the header's notification centre.
import request from '@/core/request'

export const notificationsApi = Object.freeze({
  notifications: '/api/strategies/notifications',
  unreadNotificationCount: '/api/strategies/notifications/unread-count',
  read: '/api/strategies/notifications/read',
  readAll: '/api/strategies/notifications/read-all',
  clear: '/api/strategies/notifications/clear'
})

export function getNotifications (params) {
  return request({ url: notificationsApi.notifications, method: 'get', params })
}

export function getUnreadNotificationCount () {
  return request({ url: notificationsApi.unreadNotificationCount, method: 'get' })
}

export function markNotificationRead (id) {
  return request({ url: notificationsApi.read, method: 'post', data: { id } })
}

export function markAllNotificationsRead () {
  return request({ url: notificationsApi.readAll, method: 'post' })
}

export function clearAllNotifications () {
  return request({ url: notificationsApi.clear, method: 'delete' })
}
