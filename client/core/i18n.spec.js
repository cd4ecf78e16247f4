import { describe, it, expect, vi, beforeEach } from 'vitest'
import Vue from 'vue'
import Vuex from 'vuex'
import message from 'ant-design-vue/es/message'
import {
  i18n, normalizeLocale, loadLanguageAsync, i18nRender, languageLoaders, loadedLanguages, languageTables,
  supportedLanguages, languageLabels, languageFlags
} from '@/core/i18n'
import app from '@/core/store/modules/app'
import { appStorage } from '@/core/storage'

Vue.use(Vuex)
const realLoader = languageLoaders['zh-TW']

function appStore () {
  return new Vuex.Store({ modules: { app } })
}

beforeEach(() => {
  localStorage.clear()
  i18n.locale = 'zh-CN'
  document.documentElement.setAttribute('lang', 'zh-cmn-Hans')
  languageLoaders['zh-TW'] = realLoader
})

describe('normalizeLocale', () => {
  it.each([
    ['zh-CN', 'zh-CN'], ['zh-TW', 'zh-TW'], ['en-US', 'en-US'], ['zh-tw', 'zh-CN'], ['ja-JP', 'zh-CN'],
    ['', 'zh-CN'], [undefined, 'zh-CN'], [null, 'zh-CN'], [{ lang: 'en-US' }, 'zh-CN'], ['EN-US', 'zh-CN']
  ])('%j -> %s', (tag, expected) => { expect(normalizeLocale(tag)).toBe(expected) })

  it('offers the three languages in menu order with their labels and flags', () => {
    expect(supportedLanguages).toEqual(['zh-CN', 'zh-TW', 'en-US'])
    expect(languageLabels['zh-TW']).toBe('繁體中文')
    expect(languageFlags['zh-TW']).toBe('sg')
  })
})

describe('loadLanguageAsync', () => {
  it('switching to the current language only rewrites `lang`', async () => {
    await loadLanguageAsync('zh-CN')
    expect(appStorage.get('lang')).toBe('zh-CN')
    expect(document.documentElement.getAttribute('lang')).toBe('zh-cmn-Hans')
  })

  it('switches to a built-in language at once and sets the document language', async () => {
    await expect(loadLanguageAsync('en-US')).resolves.toBe('en-US')
    expect(i18n.locale).toBe('en-US')
    expect(document.documentElement.getAttribute('lang')).toBe('en-US')
    expect(document.documentElement.getAttribute('dir')).toBe('ltr')
    await loadLanguageAsync('zh-CN')
    expect(document.documentElement.getAttribute('lang')).toBe('zh-CN')
  })

  it('an unknown tag is normalised before it is stored', async () => {
    await loadLanguageAsync('xx')
    expect(appStorage.get('lang')).toBe('zh-CN')
  })

  it('i18nRender falls back to zh-CN and then to the key', async () => {
    expect(i18nRender('no.such.key')).toBe('no.such.key')
    const zh = i18nRender('menu.dailyFunds')
    await loadLanguageAsync('zh-TW')
    expect(i18nRender('menu.dailyFunds')).toBe(zh)
  })

  it('loads zh-TW on the first switch only and registers its table', async () => {
    const at = loadedLanguages.indexOf('zh-TW')
    if (at >= 0) loadedLanguages.splice(at, 1)
    const loader = vi.fn(realLoader)
    languageLoaders['zh-TW'] = loader
    i18n.locale = 'en-US'
    await loadLanguageAsync('zh-TW')
    await loadLanguageAsync('en-US')
    await loadLanguageAsync('zh-TW')
    expect(loader).toHaveBeenCalledTimes(1)
    expect(loadedLanguages.filter((t) => t === 'zh-TW')).toHaveLength(1)
    expect(languageTables['zh-TW'].antLocale).toBeTruthy()
    expect(i18n.locale).toBe('zh-TW')
    expect(document.documentElement.getAttribute('lang')).toBe('zh-TW')
  })
})

describe('a switch made while zh-TW is still loading', () => {
  it.each(['en-US', 'zh-CN'])('to %s keeps the texts in that language when zh-TW arrives later', async (later) => {
    const at = loadedLanguages.indexOf('zh-TW')
    if (at >= 0) loadedLanguages.splice(at, 1)
    let arrive
    languageLoaders['zh-TW'] = () => new Promise((resolve) => { arrive = () => resolve(realLoader()) })
    const store = appStore()
    const first = store.dispatch('setLang', 'zh-TW')
    await Promise.resolve()
    await store.dispatch('setLang', later)
    arrive()
    await expect(first).resolves.toBe(later)
    expect(i18n.locale).toBe(later)
    expect(store.state.app.lang).toBe(later)
    expect(appStorage.get('lang')).toBe(later)
    expect(loadedLanguages).toContain('zh-TW')
    await store.dispatch('setLang', 'zh-TW')
    expect(i18n.locale).toBe('zh-TW')
  })
})

describe('setLang', () => {
  it('names the new language in the store and storage at once', async () => {
    const store = appStore()
    const done = store.dispatch('setLang', 'en-US')
    expect(store.state.app.lang).toBe('en-US')
    expect(appStorage.get('app_language')).toBe('en-US')
    await done
    expect(appStorage.get('lang')).toBe('en-US')
  })

  it('a failed load puts the previous language back everywhere and shows a short error', async () => {
    const error = vi.spyOn(message, 'error').mockImplementation(() => {})
    languageLoaders['zh-TW'] = () => Promise.reject(new Error('chunk failed'))
    const wasLoaded = loadedLanguages.indexOf('zh-TW')
    if (wasLoaded >= 0) loadedLanguages.splice(wasLoaded, 1)
    const store = appStore()
    await store.dispatch('setLang', 'en-US')
    await expect(store.dispatch('setLang', 'zh-TW')).rejects.toThrow('chunk failed')
    expect(i18n.locale).toBe('en-US')
    expect(store.state.app.lang).toBe('en-US')
    expect(appStorage.get('app_language')).toBe('en-US')
    expect(appStorage.get('lang')).toBe('en-US')
    expect(document.documentElement.getAttribute('lang')).toBe('en-US')
    expect(error).toHaveBeenCalledTimes(1)
    if (wasLoaded >= 0) loadedLanguages.push('zh-TW')
    error.mockRestore()
  })
})
