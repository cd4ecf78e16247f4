// The user's stored exchange and broker credentials and the service's outgoing addresses.
// Each function sends one request and returns its promise unchanged.
import request from '@/core/request'

export const credentialsApi = Object.freeze({
  list: '/api/credentials/list',
  create: '/api/credentials/create',
  egressIp: '/api/credentials/egress-ip'
})

export function listCredentials () {
  return request({ url: credentialsApi.list, method: 'get' })
}

export function createCredential (exchangeConfig) {
  return request({ url: credentialsApi.create, method: 'post', data: exchangeConfig })
}

export function getEgressIp () {
  return request({ url: credentialsApi.egressIp, method: 'get' })
}
