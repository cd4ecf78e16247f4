import { isDarkTheme } from '@/core/utils/theme'

const getters = {
  isMobile: (state) => state.app.isMobile,
  lang: (state) => state.app.lang,
  theme: (state) => state.app.theme,
  // both dark themes ("dark" and "realdark") draw the pages dark
  isDarkTheme: (state) => isDarkTheme(state.app.theme),
  color: (state) => state.app.color,
  multiTab: (state) => state.app.multiTab,
  token: (state) => state.user.token,
  avatar: (state) => state.user.avatar,
  nickname: (state) => state.user.name,
  welcome: (state) => state.user.welcome,
  roles: (state) => state.user.roles,
  userInfo: (state) => state.user.info,
  addRouters: (state) => state.permission.addRouters,
  brandConfig: (state) => state.brand.config,
  brokerMarketPolicy: (state) => state.policy.config
}

export default getters
