// Layout and theme choices, the mobile flag and the UI language. Every mutation but `is_mobile`
// writes its value to storage under its own name, so the settings drawer's choices survive a
// restart; an unset value removes the key.
import message from 'ant-design-vue/es/message'
import { appStorage } from '@/core/storage'
import { defaultSettings } from '@/core/defaultSettings'
import { i18n, loadLanguageAsync, LANG_STORAGE_KEY } from '@/core/i18n'

export const SIDEBAR_TYPE = 'sidebar_type'
export const TOGGLE_MOBILE_TYPE = 'is_mobile'
export const TOGGLE_NAV_THEME = 'nav_theme'
export const TOGGLE_LAYOUT = 'layout'
export const TOGGLE_FIXED_HEADER = 'fixed_header'
export const TOGGLE_FIXED_SIDEBAR = 'fixed_sidebar'
export const TOGGLE_CONTENT_WIDTH = 'content_width'
export const TOGGLE_HIDE_HEADER = 'auto_hide_header'
export const TOGGLE_COLOR = 'color'
export const TOGGLE_WEAK = 'weak'
export const TOGGLE_MULTI_TAB = 'multi_tab'
export const APP_LANGUAGE = 'app_language'

function storedText (key, fallback) {
  try {
    const value = appStorage.get(key)
    return typeof value === 'string' && value !== '' ? value : fallback
  } catch (e) {
    return fallback
  }
}

export function createAppState () {
  return {
    sideCollapsed: false,
    isMobile: false,
    theme: storedText(TOGGLE_NAV_THEME, defaultSettings.navTheme),
    layout: '',
    contentWidth: '',
    fixedHeader: false,
    fixedSidebar: false,
    autoHideHeader: false,
    color: storedText(TOGGLE_COLOR, defaultSettings.primaryColor),
    weak: false,
    multiTab: true,
    lang: 'zh-CN'
  }
}

function persist (key, value) {
  appStorage.set(key, value)
}

// Fixed here rather than in the catalogues: it reports that a catalogue could not be loaded.
function languageLoadFailedText () {
  return String(i18n.locale || '').startsWith('zh') ? '语言包加载失败，请稍后重试' : 'Could not load the language. Please try again later.'
}

const app = {
  state: createAppState,
  mutations: {
    [SIDEBAR_TYPE]: (state, type) => { state.sideCollapsed = type; persist(SIDEBAR_TYPE, type) },
    [TOGGLE_MOBILE_TYPE]: (state, isMobile) => { state.isMobile = isMobile },
    [TOGGLE_NAV_THEME]: (state, theme) => { state.theme = theme; persist(TOGGLE_NAV_THEME, theme) },
    [TOGGLE_LAYOUT]: (state, mode) => { state.layout = mode; persist(TOGGLE_LAYOUT, mode) },
    [TOGGLE_FIXED_HEADER]: (state, mode) => { state.fixedHeader = mode; persist(TOGGLE_FIXED_HEADER, mode) },
    [TOGGLE_FIXED_SIDEBAR]: (state, mode) => { state.fixedSidebar = mode; persist(TOGGLE_FIXED_SIDEBAR, mode) },
    [TOGGLE_CONTENT_WIDTH]: (state, type) => { state.contentWidth = type; persist(TOGGLE_CONTENT_WIDTH, type) },
    [TOGGLE_HIDE_HEADER]: (state, type) => { state.autoHideHeader = type; persist(TOGGLE_HIDE_HEADER, type) },
    [TOGGLE_COLOR]: (state, color) => { state.color = color; persist(TOGGLE_COLOR, color) },
    [TOGGLE_WEAK]: (state, mode) => { state.weak = mode; persist(TOGGLE_WEAK, mode) },
    [TOGGLE_MULTI_TAB]: (state, bool) => { persist(TOGGLE_MULTI_TAB, bool); state.multiTab = bool },
    [APP_LANGUAGE]: (state, lang) => { state.lang = lang; persist(APP_LANGUAGE, lang) }
  },
  actions: {
    // The store and `app_language` name the new language at once; its texts follow when loaded.
    // When the load fails, the previous language is put back everywhere (store, `app_language`,
    // `lang`) so that nothing claims a language whose texts are not shown, and a short error shows.
    setLang ({ commit, state }, lang) {
      commit(APP_LANGUAGE, lang)
      return loadLanguageAsync(lang).catch((error) => {
        // a later switch that already took over is left alone
        if (state.lang === lang) {
          commit(APP_LANGUAGE, i18n.locale)
          try { appStorage.set(LANG_STORAGE_KEY, i18n.locale) } catch (e) { /* storage refused */ }
          message.error(languageLoadFailedText())
        }
        throw error
      })
    }
  }
}

export default app
