// The call of the service's policy area: the broker-market policy.
import request from '@/core/request'

export const policyApi = {
  brokerMarket: '/api/policy/broker-market'
}

export function getBrokerMarketPolicy () {
  return request({ url: policyApi.brokerMarket, method: 'get' })
}
