// Installs the shared money, colour, tag and edition helpers on every component (`$` names) and as
// template filters, after setting the date library's global locale to "zh-cn".
import moment from 'moment'
import 'moment/locale/zh-cn'
import {
  currencySymbol,
  formatMoney,
  formatSignedMoney,
  formatPlanPrice,
  changeColorClass,
  decisionTagColor,
  sideTagColor,
  marketTagColor,
  numberFormat
} from './market'
import { isDomesticApp } from './edition'
import { parseDateValue } from './userTime'

export const DATE_PATTERN = 'YYYY-MM-DD HH:mm:ss'

// A text is read as the core reads a time in the device's zone (the date library would hand any
// other text to the platform's parser, which makes a date of "abc 5"); a date or a number as the
// library takes it. A value that holds no time gives the empty text, never "Invalid date".
export function formatDate (value, pattern = DATE_PATTERN) {
  if (value === undefined || value === null || value === '') return ''
  const m = moment(typeof value === 'string' ? parseDateValue(value) : value)
  return m.isValid() ? m.format(pattern) : ''
}

export function installSharedHelpers (Vue) {
  moment.locale('zh-cn')
  Object.assign(Vue.prototype, {
    $currencySymbol: currencySymbol,
    $formatMoney: formatMoney,
    $formatSignedMoney: formatSignedMoney,
    $changeColorClass: changeColorClass,
    $decisionTagColor: decisionTagColor,
    $sideTagColor: sideTagColor,
    $marketTagColor: marketTagColor,
    $formatPlanPrice: formatPlanPrice,
    $isDomesticApp: isDomesticApp
  })
  Vue.filter('formatMoney', formatMoney)
  Vue.filter('formatSignedMoney', formatSignedMoney)
  Vue.filter('formatPlanPrice', formatPlanPrice)
  Vue.filter('changeColorClass', changeColorClass)
  Vue.filter('decisionTagColor', decisionTagColor)
  Vue.filter('sideTagColor', sideTagColor)
  Vue.filter('NumberFormat', numberFormat)
  Vue.filter('dayjs', formatDate)
  Vue.filter('moment', formatDate)
}
