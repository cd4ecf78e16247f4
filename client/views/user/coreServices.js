// The client-core services the sign-in page uses, gathered in one place.
export {
  getSecurityConfig,
  getCaptcha,
  sendVerificationCode,
  loginWithCode,
  register,
  resetPassword
} from '@/core/api/auth'
export { appStorage, loginExpiry, ACCESS_TOKEN, USER_INFO, USER_ROLES } from '@/core/storage'
export { timeFix } from '@/core/store/modules/user'
export { resolveLoginRedirect } from '@/core/router/loginRedirect'
export { showInitialPasswordWarning } from '@/core/router/initialPassword'
