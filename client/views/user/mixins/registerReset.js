// Registration with its referral code, and the three-step password reset.
import { register, resetPassword } from '@/core/api/authApi'
import { extractReferralCode, rejectionBody } from '../loginRules'
import { isSuccess, replyMessage } from '@/core/envelope'

export default {
  data () {
    return {
      referralCode: '',
      registerError: '',
      registerLoading: false,
      registerTurnstileToken: null,
      showResetModal: false,
      resetStep: 1,
      resetError: '',
      resetLoading: false,
      resetTurnstileToken: null,
      resetEmail: '',
      resetCode: ''
    }
  },
  watch: {
    '$route.query' () {
      this.extractReferralCode()
    }
  },
  created () {
    this.$nextTick(() => this.extractReferralCode())
  },
  methods: {
    extractReferralCode () {
      const query = (this.$route && this.$route.query) || {}
      this.referralCode = extractReferralCode(query, window.location)
      if (this.referralCode && this.securityConfig.registration_enabled) this.activeTab = 'register'
    },

    // A confirmation that is typed and differs from the form's password field fails; an empty one
    // is left to its required rule.
    _confirmsPassword (form, field, value, callback) {
      if (value && value !== this[form].getFieldValue(field)) {
        callback(this.$t('user.register.passwordMismatch'))
      } else {
        callback()
      }
    },
    validateRegConfirmPassword (rule, value, callback) {
      this._confirmsPassword('registerForm', 'password', value, callback)
    },
    handleRegister (e) {
      const road = { form: 'registerForm', loading: 'registerLoading', busy: '_registerBusy' }
      return this._submitSignIn(e, road, async (values) => {
        this.registerError = ''
        const body = this._withLoginCaptcha({
          email: values.email,
          code: values.code,
          username: values.username,
          password: values.password,
          turnstile_token: this.registerTurnstileToken,
          referral_code: this.referralCode || ''
        })
        try {
          const res = await register(body)
          if (isSuccess(res)) {
            this._clearFailures()
            this.$message.success(this.$t('user.register.success'))
            if (res.data && res.data.token) {
              await this.applySignInResult(res.data)
              this._notifyWelcome('welcome to Orvanti!')
            } else {
              this.activeTab = 'login'
              this.$message.info(this.$t('user.register.pleaseLogin'))
            }
          } else {
            this._registerRefused(res)
          }
        } catch (err) {
          this._registerRefused(rejectionBody(err))
        }
      })
    },
    _registerRefused (body) {
      this.registerError = replyMessage(body, 'Registration failed')
      this._handleAuthError(body)
      this._resetChallenge('registerTurnstile', 'registerTurnstileToken')
    },

    // ---- password reset ----
    openResetModal () {
      this.showResetModal = true
    },
    resetResetModal () {
      this.showResetModal = false
      this.resetStep = 1
      this.resetError = ''
      this.resetEmail = ''
      this.resetCode = ''
      this.resetCountdown = 0
      this._stopCountdown('reset')
    },
    handleResetVerify (e) {
      if (e && e.preventDefault) e.preventDefault()
      this.resetError = ''
      return new Promise((resolve) => {
        this.resetForm.validateFields(['email', 'code'], { force: true }, (errors, values) => {
          if (!errors) {
            this.resetEmail = values.email
            this.resetCode = values.code
            this.resetStep = 2
          }
          resolve()
        })
      })
    },
    validateResetConfirmPassword (rule, value, callback) {
      this._confirmsPassword('resetPwdForm', 'new_password', value, callback)
    },
    handleResetPassword (e) {
      if (e && e.preventDefault) e.preventDefault()
      if (this.resetLoading) return undefined
      this.resetError = ''
      return new Promise((resolve) => {
        this.resetPwdForm.validateFields({ force: true }, async (errors, values) => {
          if (errors) {
            resolve()
            return
          }
          this.resetLoading = true
          try {
            const res = await resetPassword({
              email: this.resetEmail,
              code: this.resetCode,
              new_password: values.new_password,
              turnstile_token: this.resetTurnstileToken
            })
            if (isSuccess(res)) {
              this.resetStep = 3
            } else {
              this.resetError = replyMessage(res, 'Failed to reset password')
              if (this.resetError.includes('code') || this.resetError.includes('expired')) this.resetStep = 1
            }
          } catch (err) {
            this.resetError = replyMessage(rejectionBody(err), 'Failed to reset password')
          } finally {
            this.resetLoading = false
            resolve()
          }
        })
      })
    },
    resetBackToStep1 () {
      this.resetStep = 1
    },
    resetGoToLogin () {
      this.resetResetModal()
      this.activeTab = 'login'
    }
  }
}
