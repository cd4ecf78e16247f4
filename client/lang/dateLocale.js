// The date library's locale definition for a language module. The module imports the moment
// locale file (which registers it); here we hand out a copy of the definition it was registered
// with, so that the translator's reactive message tables never wrap moment's own objects.
//
// Registering a locale file also makes it moment's global locale. The client's dates read in
// zh-cn whatever the interface language, so a module that registers another locale (en-US with
// "eu") puts zh-cn back at once.
import moment from 'moment'
import 'moment/locale/zh-cn'

const DATE_LOCALE = 'zh-cn'

function copyPlain (value) {
  if (Array.isArray(value)) return value.slice()
  if (value && Object.getPrototypeOf(value) === Object.prototype) {
    const out = {}
    for (const k of Object.keys(value)) out[k] = copyPlain(value[k])
    return out
  }
  return value
}

export function localeDefinition (name) {
  const data = moment.localeData(name)
  // localeData falls back to the global locale for an unknown name: refuse that instead
  if (!data || data._abbr !== name) throw new Error(`moment locale ${name} is not registered`)
  if (name !== DATE_LOCALE && moment.locale() === name) moment.locale(DATE_LOCALE)
  return copyPlain(data._config)
}
