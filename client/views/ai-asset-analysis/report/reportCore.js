// The client-core services the report uses, gathered in one place.
export { saveFile } from '@/core/nativeClient'
export { formatUserDateTime, resolveTimeZone } from '@/core/utils/userTime'
export { marketTagColor, currencySymbol } from '@/core/utils/market'
export { isDarkTheme } from '@/core/utils/theme'
export { isPlainRecord } from '@/core/utils/jsonCache'
