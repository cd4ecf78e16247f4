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

export const DATE_PATTERN = 'YYYY-MM-DD HH:mm:ss'

export function formatDate (value, pattern = DATE_PATTERN) {
  return moment(value).format(pattern)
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
