// The calls of the `user` store module: password sign-in, sign-out and the user-info read.
import request from '../request'

export const userApi = {
  Login: '/api/auth/login',
  Logout: '/api/auth/logout',
  UserInfo: '/api/auth/info'
}

export function login (data) {
  return request({ url: userApi.Login, method: 'post', data })
}

export function logout () {
  return request({ url: userApi.Logout, method: 'post' })
}

export function requestUserInfo () {
  return request({
    url: userApi.UserInfo,
    method: 'get',
    headers: { 'Content-Type': 'application/json;charset=UTF-8' }
  })
}
