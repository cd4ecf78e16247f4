// E-mailed codes: the three send members with their countdowns, the image-captcha dialog that
// comes first when the server wants it, sign-in by code and the page's own take-over of a
// sign-in reply.
import { sendVerificationCode, loginWithCode } from '@/core/api/authApi'
import { appStorage, loginExpiry, ACCESS_TOKEN, USER_INFO, USER_ROLES } from '@/core/storage'
import { timeFix } from '@/core/store/modules/user'
import { DEFAULT_ROLES, rolesFromRole, rejectionBody } from '../loginRules'
import { isSuccess, replyMessage } from '@/core/envelope'

const RESEND_SECONDS = 60

// One row per form that can ask for a code.
const MEMBERS = {
  codeLogin: {
    type: 'login',
    form: 'codeLoginForm',
    token: 'codeLoginTurnstileToken',
    errorField: 'codeLoginError',
    sending: 'codeLoginSendingCode',
    countdown: 'codeLoginCountdown',
    timer: 'codeLoginCountdownTimer',
    sentKey: 'user.login.codeSent'
  },
  register: {
    type: 'register',
    form: 'registerForm',
    token: 'registerTurnstileToken',
    errorField: 'registerError',
    sending: 'registerSendingCode',
    countdown: 'registerCountdown',
    timer: 'registerCountdownTimer',
    sentKey: 'user.register.codeSent'
  },
  reset: {
    type: 'reset_password',
    form: 'resetForm',
    token: 'resetTurnstileToken',
    errorField: 'resetError',
    sending: 'resetSendingCode',
    countdown: 'resetCountdown',
    timer: 'resetCountdownTimer',
    sentKey: 'user.resetPassword.codeSent'
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms))

export default {
  data () {
    return {
      codeLoginError: '',
      codeLoginLoading: false,
      codeLoginTurnstileToken: null,
      codeLoginSendingCode: false,
      registerSendingCode: false,
      resetSendingCode: false,
      codeLoginCountdown: 0,
      registerCountdown: 0,
      resetCountdown: 0,
      codeLoginCountdownTimer: null,
      registerCountdownTimer: null,
      resetCountdownTimer: null,
      captchaModalVisible: false,
      captchaModalLoading: false,
      captchaModalId: '',
      captchaModalImage: '',
      captchaModalCode: '',
      captchaModalError: '',
      captchaModalAction: ''
    }
  },
  created () {
    // not reactive: only the dialog road reads it
    this._pendingSendEmail = ''
  },
  beforeDestroy () {
    Object.keys(MEMBERS).forEach((name) => this._stopCountdown(name))
  },
  methods: {
    // ---- send members ----
    handleCodeLoginSendCode () { return this._sendCode('codeLogin') },
    handleRegisterSendCode () { return this._sendCode('register') },
    handleResetSendCode () { return this._sendCode('reset') },
    _doCodeLoginSendCode () { return this._sendCodeFromDialog('codeLogin') },
    _doRegisterSendCode () { return this._sendCodeFromDialog('register') },
    _doResetSendCode () { return this._sendCodeFromDialog('reset') },
    startCodeLoginCountdown () { this._startCountdown('codeLogin') },
    startRegisterCountdown () { this._startCountdown('register') },
    startResetCountdown () { this._startCountdown('reset') },

    _validateEmail (form) {
      return new Promise((resolve) => {
        form.validateFields(['email'], { force: true }, (errors, values) => {
          resolve(errors ? null : values.email)
        })
      })
    },
    // Asks the server to e-mail a code; resolves with null when it did, else the message to show.
    async _requestCode (body) {
      try {
        const res = await sendVerificationCode(body)
        return isSuccess(res) ? null : replyMessage(res, 'Failed to send code')
      } catch (err) {
        return replyMessage(rejectionBody(err), 'Failed to send code')
      }
    },
    _codeSent (name) {
      this.$message.success(this.$t(MEMBERS[name].sentKey))
      this._startCountdown(name)
    },
    async _sendCode (name) {
      const m = MEMBERS[name]
      const email = await this._validateEmail(this[m.form])
      if (!email) return
      this._pendingSendEmail = email
      if (this.captchaEnabled) {
        this.openCaptchaModal(name)
        return
      }
      this[m.sending] = true
      try {
        const failure = await this._requestCode({ email, type: m.type, turnstile_token: this[m.token] })
        if (failure === null) this._codeSent(name)
        else this[m.errorField] = failure
      } finally {
        this[m.sending] = false
      }
    },
    async _sendCodeFromDialog (name) {
      const m = MEMBERS[name]
      this.captchaModalLoading = true
      this.captchaModalError = ''
      this[m.sending] = true
      try {
        const failure = await this._requestCode({
          email: this._pendingSendEmail,
          type: m.type,
          turnstile_token: this[m.token],
          captcha_id: this.captchaModalId,
          captcha_code: this.captchaModalCode
        })
        if (failure === null) {
          this.closeCaptchaModal()
          this._codeSent(name)
        } else {
          this.captchaModalError = failure
          await this._loadModalCaptcha()
        }
      } finally {
        this.captchaModalLoading = false
        this[m.sending] = false
      }
    },
    _startCountdown (name) {
      const m = MEMBERS[name]
      this._stopCountdown(name)
      this[m.countdown] = RESEND_SECONDS
      this[m.timer] = setInterval(() => {
        this[m.countdown] -= 1
        if (this[m.countdown] <= 0) this._stopCountdown(name)
      }, 1000)
    },
    _stopCountdown (name) {
      const m = MEMBERS[name]
      if (this[m.timer]) {
        clearInterval(this[m.timer])
        this[m.timer] = null
      }
    },

    // ---- captcha dialog ----
    async openCaptchaModal (action) {
      this.captchaModalVisible = true
      this.captchaModalAction = action
      this.captchaModalCode = ''
      this.captchaModalError = ''
      this.captchaModalLoading = true
      const pair = await this._fetchCaptcha()
      this.captchaModalId = pair.id
      this.captchaModalImage = pair.image
      this.captchaModalLoading = false
    },
    closeCaptchaModal () {
      this.captchaModalVisible = false
      this.captchaModalCode = ''
      this.captchaModalError = ''
      this.captchaModalAction = ''
    },
    // A new captcha pair for the dialog, with the answer emptied.
    async _loadModalCaptcha () {
      const pair = await this._fetchCaptcha()
      this.captchaModalId = pair.id
      this.captchaModalImage = pair.image
      this.captchaModalCode = ''
    },
    async refreshCaptchaModal () {
      await this._loadModalCaptcha()
      this.captchaModalError = ''
    },
    handleCaptchaConfirm () {
      if (!this.captchaModalCode || this.captchaModalLoading) return undefined
      const road = {
        codeLogin: this._doCodeLoginSendCode,
        register: this._doRegisterSendCode,
        reset: this._doResetSendCode
      }[this.captchaModalAction]
      return road ? road() : undefined
    },

    // ---- code sign-in ----
    handleCodeLogin (e) {
      const road = { form: 'codeLoginForm', loading: 'codeLoginLoading', busy: '_codeLoginBusy' }
      return this._submitSignIn(e, road, async (values) => {
        this.codeLoginError = ''
        const body = this._withLoginCaptcha({
          email: values.email,
          code: values.code,
          turnstile_token: this.codeLoginTurnstileToken,
          referral_code: this.referralCode || ''
        })
        try {
          const res = await loginWithCode(body)
          if (isSuccess(res) && res.data && res.data.token) {
            this._clearFailures()
            await this.applySignInResult(res.data)
            if (res.data.is_new_user === true) {
              this.$notification.success({
                message: this.$t('user.login.welcomeNew'),
                description: this.$t('user.login.accountCreated')
              })
            } else {
              this._notifyWelcome('welcome back.')
            }
          } else {
            this._codeLoginRefused(res)
          }
        } catch (err) {
          this._codeLoginRefused(rejectionBody(err))
        }
      })
    },
    _codeLoginRefused (body) {
      this.codeLoginError = replyMessage(body, 'Login failed')
      this._handleAuthError(body)
      this._resetChallenge('codeLoginTurnstile', 'codeLoginTurnstileToken')
    },

    // Takes over a sign-in reply the page got itself (code sign-in, registration): the same
    // keys and expiry as the store's password sign-in. Resolves once the navigation settled.
    async applySignInResult (data) {
      const expiry = loginExpiry()
      const store = this.$store
      appStorage.set(ACCESS_TOKEN, data.token, expiry)
      store.commit('SET_TOKEN', data.token)
      if (data.userinfo) {
        const info = { ...data.userinfo }
        if (!('is_demo' in info)) info.is_demo = false
        appStorage.set(USER_INFO, info, expiry)
        store.commit('SET_INFO', info)
        const name = info.nickname || info.username
        if (name) store.commit('SET_NAME', { name, welcome: timeFix() })
        if (info.avatar) store.commit('SET_AVATAR', info.avatar)
        const roles = rolesFromRole(info.role)
        store.commit('SET_ROLES', roles)
        appStorage.set(USER_ROLES, roles, expiry)
      }
      await this.$nextTick()
      const current = store.getters.roles
      if (!Array.isArray(current) || current.length === 0) {
        const roles = DEFAULT_ROLES()
        store.commit('SET_ROLES', roles)
        appStorage.set(USER_ROLES, roles, expiry)
      }
      await sleep(200)
      try {
        await this.$router.push('/')
      } catch (e) {
        // a redundant or interrupted navigation still ends the sign-in
      }
    }
  }
}
