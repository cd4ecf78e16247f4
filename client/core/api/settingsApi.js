// The call of the service's settings area: the brand configuration.
import request from '@/core/request'

export const settingsApi = {
  brandConfig: '/api/settings/brand-config'
}

export function getBrandConfig () {
  return request({ url: settingsApi.brandConfig, method: 'get' })
}
