// Warns a user who still signs in with the initial password and offers the password tab.
import Modal from 'ant-design-vue/es/modal'
import store from '@/core/store'
import router from '@/core/router'
import { i18nRender } from '@/core/i18n'

export function showInitialPasswordWarning () {
  const info = store.getters.userInfo
  if (!info || !info.must_change_initial_password) return
  Modal.warning({
    title: i18nRender('user.initialPassword.title'),
    content: i18nRender('user.initialPassword.content'),
    okText: i18nRender('user.initialPassword.goChange'),
    centered: true,
    maskClosable: false,
    onOk: () => {
      router.push({ path: '/profile', query: { tab: 'password' } }).catch(() => {})
    }
  })
}
