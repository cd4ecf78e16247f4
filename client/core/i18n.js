// The translator. zh-CN and en-US ship in the main script; zh-TW is its own chunk, loaded on the
// first switch to it. The whole language module is the message table of its tag (the UI kit's
// locale pack and the date locale ride along in it).
import Vue from 'vue'
import VueI18n from 'vue-i18n'
import moment from 'moment'
import { appStorage } from '@/core/storage'
import zhCN from '@/lang/zh-CN'
import enUS from '@/lang/en-US'

Vue.use(VueI18n)

export const DEFAULT_LANG = 'zh-CN'
export const LANG_STORAGE_KEY = 'lang'

export const supportedLanguages = Object.freeze(['zh-CN', 'zh-TW', 'en-US'])

export const languageLabels = Object.freeze({
  'zh-CN': '简体中文',
  'zh-TW': '繁體中文',
  'en-US': 'English'
})

export const languageFlags = Object.freeze({
  'zh-CN': '🇨🇳',
  'zh-TW': 'sg',
  'en-US': '🇺🇸'
})

// Modules loaded on demand. Kept in a table so that tests can stand in for the loader.
export const languageLoaders = {
  'zh-TW': () => import('@/lang/zh-TW')
}

// The language modules by tag, observable so that the root component recomputes the UI kit's
// locale pack when a module arrives (the translator's own `messages` getter hands out copies).
export const languageTables = Vue.observable({ 'zh-CN': zhCN, 'en-US': enUS })

export const loadedLanguages = ['zh-CN', 'en-US']

export const i18n = new VueI18n({
  locale: DEFAULT_LANG,
  fallbackLocale: DEFAULT_LANG,
  silentTranslationWarn: true,
  silentFallbackWarn: true,
  messages: {
    'zh-CN': zhCN,
    'en-US': enUS
  }
})

export function normalizeLocale (tag) {
  return typeof tag === 'string' && supportedLanguages.includes(tag) ? tag : DEFAULT_LANG
}

export function setI18nLanguage (lang) {
  i18n.locale = lang
  if (typeof document !== 'undefined') {
    document.documentElement.setAttribute('lang', lang)
    document.documentElement.setAttribute('dir', 'ltr')
    if (document.body) document.body.setAttribute('dir', 'ltr')
  }
  return lang
}

function moduleRecord (loaded) {
  return loaded && loaded.default ? loaded.default : loaded
}

// Counts the switches asked for: a module that arrives after a later switch was asked for is
// registered but does not switch, else the texts would leave the language the store names.
let latestSwitch = 0

export function loadLanguageAsync (lang = DEFAULT_LANG) {
  const tag = normalizeLocale(lang)
  const thisSwitch = ++latestSwitch
  appStorage.set(LANG_STORAGE_KEY, tag)
  if (i18n.locale === tag) return Promise.resolve(tag)
  if (loadedLanguages.includes(tag)) return Promise.resolve(setI18nLanguage(tag))
  const loader = languageLoaders[tag]
  if (!loader) return Promise.reject(new Error(`No language module for ${tag}`))
  return Promise.resolve()
    .then(() => loader())
    .then((loaded) => {
      const record = moduleRecord(loaded) || {}
      i18n.setLocaleMessage(tag, record)
      Vue.set(languageTables, tag, record)
      if (!loadedLanguages.includes(tag)) loadedLanguages.push(tag)
      if (record.momentName && record.momentLocale) {
        moment.updateLocale(record.momentName, record.momentLocale)
      }
      if (thisSwitch !== latestSwitch) return i18n.locale
      return setI18nLanguage(tag)
    })
}

// Lookup for code outside components: current table, then zh-CN, then the key itself.
export function i18nRender (key) {
  return i18n.t(key)
}

export default i18n
