// The send member of a form that takes an e-mailed code (code sign-in, registration, password
// reset): its sending flag and resend countdown, and the road of its request, straight to the
// server or through the image-captcha dialog when the server wants that first.
import Vue from 'vue'
import { sendVerificationCode } from '@/core/api/authApi'
import { isSuccess, replyMessage } from '@/core/envelope'
import { createCountdown } from '@/core/utils/countdown'
import { rejectionBody } from './loginRules'
import { validateForm } from './signInSubmit'

// Asks the server to e-mail a code; resolves with null when it did, else the message to show.
export async function requestCode (body) {
  try {
    const res = await sendVerificationCode(body)
    return isSuccess(res) ? null : replyMessage(res, 'Failed to send code')
  } catch (err) {
    return replyMessage(rejectionBody(err), 'Failed to send code')
  }
}

// `type` is the request's type ("login", "register", "reset_password"); `onSent` tells the user
// a code is on its way. `state` ({ sending, countdown }) is reactive, for the send button; the
// member lives with the component that outlasts its fields (the reset dialog keeps its
// countdown across its steps) and is stopped when that one goes.
export function createCodeSender (type, onSent) {
  const state = Vue.observable({ sending: false, countdown: 0 })
  const countdown = createCountdown((value) => { state.countdown = value })

  async function post (body) {
    state.sending = true
    try {
      const failure = await requestCode({ email: body.email, type, ...body })
      if (failure === null) {
        onSent()
        countdown.start()
      }
      return failure
    } finally {
      state.sending = false
    }
  }

  return {
    state,
    get running () { return countdown.running },
    // Sends a code to the form's `email` once that passes its rules. While `captchaEnabled`, the
    // request waits for the dialog: `openCaptcha(send)` gets the send that the dialog calls with
    // its { captcha_id, captcha_code } and that resolves like `requestCode`. `token()` is the
    // form's challenge token when the request leaves. Resolves with the message of a refused
    // direct send, else null.
    async send ({ form, token, captchaEnabled, openCaptcha }) {
      const values = await validateForm(form, ['email'])
      if (!values) return null
      const email = values.email
      if (captchaEnabled) {
        openCaptcha((captcha) => post({ email, turnstile_token: token(), ...captcha }))
        return null
      }
      return post({ email, turnstile_token: token() })
    },
    stop () { countdown.stop() },
    // back to a button that may send at once
    clear () {
      countdown.stop()
      state.countdown = 0
    }
  }
}
