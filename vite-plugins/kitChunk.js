// Build setting: the UI kit's chunk (rollup's manualChunks).
import { ICONS_VIRTUAL } from './iconSubset.js'

// The view library and the UI kit, as far as the entry page needs them, go in one script of their
// own, which the entry page preloads. Packages that only pages load stay with those pages.
export const UI_KIT_PACKAGES = /[\\/]node_modules[\\/](vue|vue-router|vuex|vue-i18n|ant-design-vue|@ant-design|@ant-design-vue|babel-runtime|babel-helper-vue-jsx-merge-props|vue-ref|vue-container-query|element-resize-detector|batch-processor|classnames|dom-align|dom-scroll-into-view|resize-observer-polyfill|lodash|omit\.js|shallowequal|warning|raf|performance-now|async-validator|tinycolor2|enquire\.js|is-mobile|component-classes|component-indexof|dom-matches|dom-closest|add-dom-event-listener|mutationobserver-shim|core-js|moment|intersperse|ismobilejs|array-tree-filter)[\\/]/

export function staticallyReachedFromEntry (id, getModuleInfo, seen = new Set()) {
  if (seen.has(id)) return false
  seen.add(id)
  const info = getModuleInfo(id)
  if (!info) return false
  if (info.isEntry) return true
  return info.importers.some((importer) => staticallyReachedFromEntry(importer, getModuleInfo, seen))
}

export function uiKitChunk (id, { getModuleInfo }) {
  if (!UI_KIT_PACKAGES.test(id) && id !== ICONS_VIRTUAL) return undefined
  if (/\.(css|less)(\?|$)/.test(id)) return undefined
  return staticallyReachedFromEntry(id, getModuleInfo) ? 'ui-kit' : undefined
}
