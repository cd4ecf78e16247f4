import { describe, it, expect } from 'vitest'
import { mount } from '@vue/test-utils'
import '@test/testKit'
import PasswordFields from './PasswordFields.vue'

const flush = async () => { for (let i = 0; i < 5; i++) await new Promise((resolve) => setTimeout(resolve, 0)) }

// The three forms that set a password, each with its own field names, texts and trigger.
const HOSTS = {
  registration: {
    passwordField: 'password',
    confirmField: 'confirmPassword',
    size: 'large',
    validateTrigger: 'blur',
    texts: {
      passwordPlaceholder: 'user.register.password',
      passwordRequired: 'user.register.passwordRequired',
      confirmPlaceholder: 'user.register.confirmPassword',
      confirmRequired: 'user.register.confirmPasswordRequired',
      mismatch: 'user.register.passwordMismatch'
    }
  },
  reset: {
    size: 'large',
    validateTrigger: 'blur',
    texts: {
      passwordPlaceholder: 'user.resetPassword.newPassword',
      passwordRequired: 'user.resetPassword.passwordRequired',
      confirmPlaceholder: 'user.resetPassword.confirmPassword',
      confirmRequired: 'user.resetPassword.confirmPasswordRequired',
      mismatch: 'user.register.passwordMismatch'
    }
  },
  profile: {
    texts: {
      passwordLabel: 'profile.newPassword',
      passwordPlaceholder: 'profile.newPasswordPlaceholder',
      passwordRequired: 'profile.newPasswordRequired',
      confirmLabel: 'profile.confirmPassword',
      confirmPlaceholder: 'profile.confirmPasswordPlaceholder',
      confirmRequired: 'profile.confirmPasswordRequired',
      mismatch: 'profile.passwordMismatch'
    }
  }
}

// A form holding only the two fields, set up as `host` sets them up.
function mountHost (host) {
  const Host = {
    beforeCreate () { this.form = this.$form.createForm(this, { name: 'host' }) },
    render (h) {
      return h('a-form', { props: { form: this.form } }, [h(PasswordFields, { props: { form: this.form, ...host } })])
    }
  }
  const wrapper = mount(Host, { mocks: { $t: (key) => key } })
  const names = [host.passwordField || 'new_password', host.confirmField || 'confirm_password']
  const validate = () => new Promise((resolve) => {
    wrapper.vm.form.validateFields({ force: true }, (errors) => {
      resolve(names.map((name) => (errors && errors[name] ? errors[name].errors.map((e) => e.message) : [])))
    })
  })
  return { wrapper, form: wrapper.vm.form, names, validate }
}

describe('PasswordFields', () => {
  it.each(Object.keys(HOSTS))('%s: both fields required, a differing confirmation refused, an equal one taken', async (name) => {
    const host = HOSTS[name]
    const { form, names: [password, confirm], validate } = mountHost(host)
    expect(await validate()).toEqual([[host.texts.passwordRequired], [host.texts.confirmRequired]])
    form.setFieldsValue({ [password]: 'secret', [confirm]: 'other' })
    expect(await validate()).toEqual([[], [host.texts.mismatch]])
    form.setFieldsValue({ [confirm]: 'secret' })
    expect(await validate()).toEqual([[], []])
    // a changed password is caught at the next check of the whole form
    form.setFieldsValue({ [password]: 'changed' })
    expect(await validate()).toEqual([[], [host.texts.mismatch]])
  })

  it.each(Object.keys(HOSTS))('%s: the inputs, their placeholders and labels as the form has them', (name) => {
    const host = HOSTS[name]
    const { wrapper } = mountHost(host)
    const inputs = wrapper.findAll('input')
    expect(inputs.wrappers.map((i) => i.attributes('placeholder'))).toEqual([host.texts.passwordPlaceholder, host.texts.confirmPlaceholder])
    expect(inputs.wrappers.map((i) => i.attributes('type'))).toEqual(['password', 'password'])
    expect(wrapper.findAll('label').wrappers.map((l) => l.text())).toEqual(host.texts.passwordLabel ? [host.texts.passwordLabel, host.texts.confirmLabel] : [])
    expect(wrapper.findAll('.ant-input-lg').length).toBe(host.size === 'large' ? 2 : 0)
    expect(wrapper.find('.new-password').exists() && wrapper.find('.confirm-password').exists()).toBe(true)
  })

  it.each([['registration', false], ['profile', true]])('%s: a typed confirmation is checked at once: %s (else when it loses focus)', async (name, atOnce) => {
    const { wrapper, form, names: [password, confirm] } = mountHost(HOSTS[name])
    form.setFieldsValue({ [password]: 'secret' })
    const input = wrapper.find('.confirm-password input')
    input.setValue('other')
    await flush()
    expect(!!form.getFieldError(confirm)).toBe(atOnce)
    input.trigger('blur')
    await flush()
    expect(form.getFieldError(confirm)).toEqual([HOSTS[name].texts.mismatch])
  })
})
