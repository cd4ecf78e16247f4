// The client-core services the report uses, gathered in one place.
export { saveFile } from '@/core/nativeClient'
export { formatUserDateTime, resolveTimeZone } from '@/core/utils/userTime'
export { marketTagColor, currencySymbol } from '@/core/utils/market'
export { isPlainRecord } from '@/core/utils/jsonCache'
