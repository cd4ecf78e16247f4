// The strategy service's connection test of exchange credentials.
import request from '@/core/request'

export const strategyApi = Object.freeze({
  testConnection: '/api/strategies/test-connection'
})

export function testConnection (exchangeConfig) {
  return request({ url: strategyApi.testConnection, method: 'post', data: { exchange_config: exchangeConfig } })
}
