// Service calls of the central store: brand configuration and broker-market policy.
import request from '@/core/request'

export const settingsApi = {
  brandConfig: '/api/settings/brand-config',
  brokerMarket: '/api/policy/broker-market'
}

export function getBrandConfig () {
  return request({ url: settingsApi.brandConfig, method: 'get' })
}

export function getBrokerMarketPolicy () {
  return request({ url: settingsApi.brokerMarket, method: 'get' })
}
