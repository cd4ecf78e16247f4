// The UI kit in component tests, registered as the start-up registers it, so that the
// components' kit tags resolve. Importing this module registers it.
import Vue from 'vue'
import { uiComponents } from '@/core/ui'
import { ConfigConsumerProps } from 'ant-design-vue/es/config-provider/configConsumerProps'
import renderEmpty from 'ant-design-vue/es/config-provider/renderEmpty'

for (const component of uiComponents) Vue.use(component)

// What the root's configuration provider gives the kit in the client; the kit's own fallback
// loses its empty-table renderer to an import cycle when its modules are loaded one by one.
// Mount with `provide: kitProvide()` where a component draws a kit table, list or select.
export function kitProvide () {
  return { configProvider: { ...ConfigConsumerProps, renderEmpty } }
}
