// Mounting one part of the report in a test: attached to the page, in the given language, with
// the UI kit registered as the client registers it and the configuration provider's value.
import { kitProvide } from './testKit'
import { mount, createLocalVue } from '@vue/test-utils'
import { reportI18n } from './reportFixtures'

const localVue = createLocalVue()

export function mountPart (component, propsData, lang = 'zh-CN', options = {}) {
  return mount(component, { localVue, i18n: reportI18n(lang), propsData, attachTo: document.body, provide: kitProvide(), ...options })
}
