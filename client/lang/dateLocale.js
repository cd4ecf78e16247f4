// The date library's locale definition for a language module. The module imports the moment
// locale file (which registers it); here we hand out a copy of the definition it was registered
// with, so that the translator's reactive message tables never wrap moment's own objects.
import moment from 'moment'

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
  return copyPlain(data._config)
}
