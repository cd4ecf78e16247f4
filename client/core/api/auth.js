// Sign-in, registration, code and password calls of the service. Each resolves with the
// reply envelope (success is `code` 1) and leaves the decision to its caller.
import request from '../request'

export const authApi = {
  SecurityConfig: '/api/auth/security-config',
  Captcha: '/api/auth/captcha',
  SendCode: '/api/auth/send-code',
  LoginCode: '/api/auth/login-code',
  Register: '/api/auth/register',
  ResetPassword: '/api/auth/reset-password',
  ChangePassword: '/api/auth/change-password'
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
