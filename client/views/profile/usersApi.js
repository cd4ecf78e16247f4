// Request functions of the account profile (the service's users area). Each builds one request
// for the shared HTTP client and returns its promise unchanged.
import request from '@/core/request'

export const usersApi = {
  Profile: '/api/users/profile',
  UpdateProfile: '/api/users/profile/update',
  NotificationSettings: '/api/users/notification-settings',
  TestNotification: '/api/users/notification-settings/test',
  CreditsLog: '/api/users/my-credits-log',
  Referrals: '/api/users/my-referrals',
  LoginLogs: '/api/users/login-logs'
}

export function getProfile () {
  return request({ url: usersApi.Profile, method: 'get' })
}

// { nickname, timezone } or { avatar }
export function updateProfile (data) {
  return request({ url: usersApi.UpdateProfile, method: 'put', data })
}

export function getNotificationSettings () {
  return request({ url: usersApi.NotificationSettings, method: 'get' })
}

// { default_channels, email, phone }
export function updateNotificationSettings (data) {
  return request({ url: usersApi.NotificationSettings, method: 'put', data })
}

export function testNotificationSettings () {
  return request({ url: usersApi.TestNotification, method: 'post', data: {} })
}

// { page, page_size }
export function getMyCreditsLog (params) {
  return request({ url: usersApi.CreditsLog, method: 'get', params })
}

export function getMyReferrals (params) {
  return request({ url: usersApi.Referrals, method: 'get', params })
}

export function getLoginLogs (params) {
  return request({ url: usersApi.LoginLogs, method: 'get', params })
}
