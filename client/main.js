// The main script. Its order is fixed: each step builds on the ones above it, and a broken
// service-address setting stops everything at step 5, leaving the loading screen up.
// 1. defaults and the title rule
import '@/core/defaultSettings'
import '@/core/utils/documentTitle'
// 2. persistent storage
import '@/core/storage'
// 3. the built-in language modules and the translator
import { i18n } from '@/core/i18n'
// 4. the native-client bridge and the root component
import { initNativeClient } from '@/core/nativeClient'
import App from '@/App.vue'
// 5. the service address (throws on a broken setting)
import '@/core/serverConfig'
// 6. the HTTP client
import '@/core/request'
import { setTranslator } from '@/core/authSession'
// 7. the router
import router from '@/core/router'
// 8-12. the store: app, user, brand, policy and permission modules with the root getters
import store from '@/core/store'
// 13. the UI kit
import { installUiKit } from '@/core/ui'
// 14. progress bar and access guard
import { installAccessGuard } from '@/core/router/guard'
// 15. date locale, shared helpers and filters
import { installSharedHelpers } from '@/core/utils/helpersPlugin'
import { installResizeObserverErrorFilter } from '@/core/utils/resizeObserverErrors'
import Initializer from '@/core/initializer'
import ProLayout from '@ant-design-vue/pro-layout/es/BasicLayout'
import Vue from 'vue'

Vue.config.productionTip = false
setTranslator(i18n)
installUiKit(Vue)
installAccessGuard(router, store)
installSharedHelpers(Vue)
// 16.
initNativeClient(router)
// 17.
installResizeObserverErrorFilter(window)
// 18. the pro layout frame, which the main layout renders
Vue.component('ProLayout', ProLayout)
// 19.
new Vue({
  router,
  store,
  i18n,
  created: Initializer,
  render: (h) => h(App)
}).$mount('#app')
