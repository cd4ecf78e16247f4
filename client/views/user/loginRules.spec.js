import { describe, it, expect } from 'vitest'
import Schema from 'async-validator'
import { extractReferralCode, usernameRules, countFailure, rolesFromRole } from './loginRules'

Schema.warning = () => {}

describe('extractReferralCode', () => {
  const loc = (search = '', hash = '') => ({ search, hash })
  it.each([
    ['route ref wins over everything', { ref: 'R1', referral_code: 'R2' }, loc('?ref=S1', '#/user/login?ref=H1'), 'R1'],
    ['route referral_code when no ref', { referral_code: 'R2' }, loc('?ref=S1'), 'R2'],
    ['search ref next', {}, loc('?referral_code=S2&ref=S1', '#/x?ref=H1'), 'S1'],
    ['search referral_code', {}, loc('?referral_code=S2', '#/x?ref=H1'), 'S2'],
    ['hash query ref', {}, loc('', '#/user/login?ref=ABC'), 'ABC'],
    ['hash query referral_code', {}, loc('', '#/user/login?a=1&referral_code=XYZ'), 'XYZ'],
    ['empty values are skipped', { ref: '' }, loc('?ref=', '#/user/login?ref=H1'), 'H1'],
    ['repeated query key takes the first', { ref: ['A', 'B'] }, loc(), 'A'],
    ['nothing anywhere', {}, loc('?x=1', '#/user/login'), '']
  ])('%s', (_name, query, location, expected) => {
    expect(extractReferralCode(query, location)).toBe(expected)
  })
})

describe('registration user name rule', () => {
  const validate = (username) => new Promise((resolve) => {
    new Schema({ username: usernameRules((k) => k) }).validate({ username }, { first: true }, (errors) => {
      resolve(errors ? errors[0].message : null)
    })
  })
  it.each([
    ['', 'user.register.usernameRequired'],
    ['ab', 'user.register.usernameLength'],
    ['a'.repeat(31), 'user.register.usernameLength'],
    ['1abc', 'user.register.usernamePattern'],
    ['_abc', 'user.register.usernamePattern'],
    ['ab-cd', 'user.register.usernamePattern'],
    ['abç', 'user.register.usernamePattern'],
    ['abc', null],
    ['a'.repeat(30), null],
    ['Trader_01', null]
  ])('%j -> %s', async (name, expected) => {
    expect(await validate(name)).toBe(expected)
  })
})

describe('countFailure', () => {
  it('shows the captcha on the fifth plain failure', () => {
    let s = { count: 0, showCaptcha: false }
    for (let i = 0; i < 4; i++) s = countFailure({}, s.count, s.showCaptcha)
    expect(s).toEqual({ count: 4, showCaptcha: false })
    expect(countFailure({}, s.count, s.showCaptcha)).toEqual({ count: 5, showCaptcha: true })
  })
  it.each([
    [{ data: { captcha_required: true, failed_attempts: 3 } }, 0, { count: 3, showCaptcha: true }],
    [{ data: { captcha_required: true, failed_attempts: 0 } }, 1, { count: 2, showCaptcha: true }],
    [{ data: { captcha_required: true } }, 1, { count: 2, showCaptcha: true }],
    [{ data: { captcha_required: false, failed_attempts: 9 } }, 1, { count: 2, showCaptcha: false }]
  ])('%j from %i', (body, count, expected) => {
    expect(countFailure(body, count, false)).toEqual(expected)
  })
})

describe('rolesFromRole', () => {
  it.each([
    [undefined, [{ id: 'default', permissionList: [] }]],
    ['', [{ id: 'default', permissionList: [] }]],
    ['admin', [{ id: 'admin', permissionList: [] }]],
    [{ id: 3, permissions: [] }, [{ id: 3, permissions: [] }]],
    [[], []],
    [[{ id: 'a' }], [{ id: 'a' }]]
  ])('%j', (role, expected) => {
    expect(rolesFromRole(role)).toEqual(expected)
  })
})
