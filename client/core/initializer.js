// Runs once as the root instance's creation hook: puts the stored layout choices back (or the
// defaults), restores the token, applies the stored language and starts the brand and policy loads.
import { appStorage, ACCESS_TOKEN } from '@/core/storage'
import { defaultSettings } from '@/core/defaultSettings'
import { normalizeLocale } from '@/core/i18n'
import store from '@/core/store'

const NO_DEFAULT = Symbol('no default')

// In the order they are restored; `sidebar_type` is not restored.
export const restoredLayoutKeys = [
  ['layout', defaultSettings.layout],
  ['fixed_header', defaultSettings.fixedHeader],
  ['fixed_sidebar', defaultSettings.fixSiderbar],
  ['content_width', defaultSettings.contentWidth],
  ['auto_hide_header', NO_DEFAULT],
  ['nav_theme', defaultSettings.navTheme],
  ['weak', defaultSettings.colorWeak],
  ['color', defaultSettings.primaryColor],
  ['multi_tab', NO_DEFAULT]
]

export function storedToken () {
  let value = appStorage.get(ACCESS_TOKEN)
  if (value && typeof value === 'object') value = value.token !== undefined ? value.token : value.value
  return typeof value === 'string' ? value : null
}

export function Initializer (target = store) {
  for (const [key, fallback] of restoredLayoutKeys) {
    const stored = appStorage.get(key)
    const value = stored !== undefined ? stored : (fallback === NO_DEFAULT ? undefined : fallback)
    target.commit(key, value)
  }
  target.commit('SET_TOKEN', storedToken())
  target.dispatch('setLang', normalizeLocale(appStorage.get('app_language'))).catch(() => {})
  target.dispatch('LoadBrandConfig').catch(() => {})
  target.dispatch('LoadBrokerMarketPolicy').catch(() => {})
}

export default Initializer
