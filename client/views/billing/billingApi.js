// Request functions of the billing page (the service's billing area). Each builds one request
// for the shared HTTP client and returns its promise unchanged: the callers decide what a
// refusal or a failure shows.
import request from '@/core/request'
import { finiteNumber, plainNumber } from '@/core/utils/numberReads'

export const billingApi = {
  Plans: '/api/billing/plans',
  RmbCreate: '/api/billing/rmb/create',
  RmbOrders: '/api/billing/rmb/orders',
  RmbOrder: '/api/billing/rmb/order/',
  RmbMockConfirm: '/api/billing/rmb/mock-confirm/'
}
const RMB_REFUND = '/api/billing/rmb/refund/'

// An order id as the path writes it: a number in plain digits, "NaN" for a value that is none
// (the service finds no such order).
const idPath = (base, id) => base + plainNumber(finiteNumber(id) ?? NaN)

export function getBillingPlans () {
  return request({ url: billingApi.Plans, method: 'get' })
}

// { product_type, channel, quantity? }
export function createRmbOrder (data) {
  return request({ url: billingApi.RmbCreate, method: 'post', data })
}

// { page, page_size }
export function getRmbOrders (params) {
  return request({ url: billingApi.RmbOrders, method: 'get', params })
}

export function getRmbOrder (id) {
  return request({ url: idPath(billingApi.RmbOrder, id), method: 'get' })
}

export function deleteRmbOrder (id) {
  return request({ url: idPath(billingApi.RmbOrder, id), method: 'delete' })
}

export function refundRmbOrder (id) {
  return request({ url: idPath(RMB_REFUND, id), method: 'post' })
}

export function mockConfirmRmbOrder (id) {
  return request({ url: idPath(billingApi.RmbMockConfirm, id), method: 'post' })
}
