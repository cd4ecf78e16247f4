// The calls of the service's auth area: sign-in (password and code), registration, codes,
// passwords, sign-out and the user-info read. Each resolves with the reply envelope and leaves
// the decision to its caller.
import request from '../request'

export const authApi = {
  SecurityConfig: '/api/auth/security-config',
  Captcha: '/api/auth/captcha',
  SendCode: '/api/auth/send-code',
  LoginCode: '/api/auth/login-code',
  Register: '/api/auth/register',
  ResetPassword: '/api/auth/reset-password',
  ChangePassword: '/api/auth/change-password',
  Login: '/api/auth/login',
  Logout: '/api/auth/logout',
  UserInfo: '/api/auth/info'
}

export function getSecurityConfig () {
  return request({ url: authApi.SecurityConfig, method: 'get' })
}

export function getCaptcha () {
  return request({ url: authApi.Captcha, method: 'get' })
}

// { email, type: 'login' | 'register' | 'reset_password' | 'change_password', turnstile_token, captcha_id?, captcha_code? }
export function sendVerificationCode (data) {
  return request({ url: authApi.SendCode, method: 'post', data })
}

// { email, code, turnstile_token, referral_code, captcha_id?, captcha_code? }
export function loginWithCode (data) {
  return request({ url: authApi.LoginCode, method: 'post', data })
}

// { email, code, username, password, turnstile_token, referral_code, captcha_id?, captcha_code? }
export function register (data) {
  return request({ url: authApi.Register, method: 'post', data })
}

// { email, code, new_password, turnstile_token }
export function resetPassword (data) {
  return request({ url: authApi.ResetPassword, method: 'post', data })
}

// { code, new_password }
export function changePassword (data) {
  return request({ url: authApi.ChangePassword, method: 'post', data })
}

export function login (data) {
  return request({ url: authApi.Login, method: 'post', data })
}

export function logout () {
  return request({ url: authApi.Logout, method: 'post' })
}

export function requestUserInfo () {
  return request({
    url: authApi.UserInfo,
    method: 'get',
    headers: { 'Content-Type': 'application/json;charset=UTF-8' }
  })
}
