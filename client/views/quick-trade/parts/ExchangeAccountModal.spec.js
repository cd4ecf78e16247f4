import { describe, it, expect, vi, beforeEach, afterEach } from 'vitest'
import { mount } from '@vue/test-utils'
import '@test/testKit'

const api = vi.hoisted(() => ({ createCredential: vi.fn(), getEgressIp: vi.fn(), testConnection: vi.fn() }))
vi.mock('../credentialsApi', () => ({ createCredential: api.createCredential, getEgressIp: api.getEgressIp }))
vi.mock('../strategyApi', () => ({ testConnection: api.testConnection }))

const { default: ExchangeAccountModal } = await import('./ExchangeAccountModal.vue')

const flush = async () => { for (let i = 0; i < 8; i++) await Promise.resolve() }

function mountModal () {
  return mount(ExchangeAccountModal, {
    attachTo: document.body,
    propsData: { visible: true },
    // what the root's configuration provider gives every kit component
    provide: { configProvider: { getPrefixCls: (name, custom) => custom || 'ant-' + name, renderEmpty: () => null } },
    mocks: {
      $t: (key) => key,
      $store: { state: { app: { theme: 'light' } }, getters: { isDarkTheme: false } },
      $message: { success: vi.fn(), error: vi.fn(), warning: vi.fn() }
    }
  })
}

// the kit's modal and form take long to mount on a loaded machine; this is no speed test
describe('ExchangeAccountModal', { timeout: 30000 }, () => {
  let wrapper
  const log = vi.spyOn(console, 'log')
  const warn = vi.spyOn(console, 'warn')
  const error = vi.spyOn(console, 'error')
  beforeEach(() => {
    Object.values(api).forEach((f) => f.mockReset())
    api.getEgressIp.mockResolvedValue({ code: 1, data: { ipv4: '203.0.113.10', ipv6: null } })
  })
  afterEach(() => {
    wrapper.destroy()
    document.body.innerHTML = ''
  })

  async function chooseOkx () {
    await flush()
    wrapper.vm.form.setFieldsValue({ exchange_id: 'okx' })
    wrapper.vm.handleExchangeTypeChange('okx')
    await flush()
    wrapper.vm.form.setFieldsValue({ name: ' Desk ', api_key: 'key-123', secret_key: 'secret-456', passphrase: 'pass-789' })
  }

  it('clears every secret when the dialog closes and keeps the rest for the next opening', async () => {
    wrapper = mountModal()
    await chooseOkx()
    await wrapper.setProps({ visible: false })
    await wrapper.setProps({ visible: true })
    await flush()
    expect(wrapper.vm.form.getFieldsValue()).toMatchObject({ exchange_id: 'okx', name: ' Desk ', api_key: undefined, secret_key: undefined, passphrase: undefined })
    expect(api.getEgressIp).toHaveBeenCalledTimes(2)
  })

  it('clears a passphrase hidden by a change of venue, so it cannot come back on the way back', async () => {
    wrapper = mountModal()
    await chooseOkx()
    wrapper.vm.handleExchangeTypeChange('binance')
    await flush()
    await wrapper.setProps({ visible: false })
    await wrapper.setProps({ visible: true })
    wrapper.vm.handleExchangeTypeChange('okx')
    await flush()
    expect(wrapper.vm.form.getFieldValue('passphrase')).toBe(undefined)
  })

  it('sends the normalised fields, and a refused save writes no secret anywhere', async () => {
    wrapper = mountModal()
    await chooseOkx()
    api.createCredential.mockRejectedValue(Object.assign(new Error('Request failed with status code 500'), { config: { data: '{"secret_key":"secret-456"}' } }))
    await wrapper.vm.handleSaveExchange()
    expect(api.createCredential).toHaveBeenCalledWith({ exchange_id: 'okx', name: 'Desk', api_key: 'key-123', secret_key: 'secret-456', passphrase: 'pass-789' })
    expect(wrapper.vm.$message.error).toHaveBeenCalledWith('Request failed with status code 500')
    const written = JSON.stringify([log.mock.calls, warn.mock.calls, error.mock.calls])
    for (const secret of ['key-123', 'secret-456', 'pass-789']) expect(written).not.toContain(secret)
    expect(wrapper.emitted('update:visible')).toBeUndefined()
  })

  it('reports a failed copy when the copy command does nothing', async () => {
    wrapper = mountModal()
    await flush()
    const clipboard = navigator.clipboard
    Object.defineProperty(navigator, 'clipboard', { value: undefined, configurable: true })
    document.execCommand = vi.fn(() => false)
    await wrapper.vm.copyEgressIp('v4')
    expect(wrapper.vm.$message.error).toHaveBeenCalledWith('profile.exchange.whitelistIpCopyFail')
    expect(wrapper.vm.$message.success).not.toHaveBeenCalled()
    delete document.execCommand
    Object.defineProperty(navigator, 'clipboard', { value: clipboard, configurable: true })
  })
})
