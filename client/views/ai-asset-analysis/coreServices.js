// The client-core services the analysis workspace uses, gathered in one place.
export { readAccessToken } from '@/core/request'
export { handleUnauthorized, isUnauthorizedError } from '@/core/authSession'
export { requestUserInfo } from '@/core/api/user'
export { marketTagColor, decisionTagColor } from '@/core/utils/market'
export { isDarkTheme } from '@/core/utils/theme'
export { freeAccessMixin } from '@/layouts/mixins/freeAccessMixin'
