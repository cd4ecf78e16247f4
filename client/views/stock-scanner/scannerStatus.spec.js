import { describe, it, expect } from 'vitest'
import {
  isAuthenticatedWith, canManageWith, canScanWith, statusTag, quotaTag, closingScanHint, closingRunChanged, scannerNotices
} from './scannerStatus'

const BASE = '日线 · 技术评分 > 60 · AI信心 > 80。结果保存在下方「买入信号」列表，默认保留最近一批公共结果。'

describe('who is signed in and who manages', () => {
  it.each([
    ['a token and no status yet', 'tok', {}, true, false],
    ['a token the server rejects', 'tok', { authenticated: false, can_manage: true }, false, false],
    ['no token', '', { authenticated: true, can_manage: true }, false, false],
    ['a manager', 'tok', { authenticated: true, can_manage: true }, true, true],
    ['can_manage "true" as text', 'tok', { can_manage: 'true' }, true, false],
    ['can_manage 1', 'tok', { can_manage: 1 }, true, false]
  ])('%s', (name, token, status, signedIn, manager) => {
    expect(isAuthenticatedWith(token, status)).toBe(signedIn)
    expect(canManageWith(token, status)).toBe(manager)
  })

  it.each([
    [{ authenticated: false, scanRunning: false, quota: null }, false],
    [{ authenticated: true, scanRunning: true, quota: null }, false],
    [{ authenticated: true, scanRunning: false, quota: null }, true],
    [{ authenticated: true, scanRunning: false, quota: { can_scan: false } }, false],
    [{ authenticated: true, scanRunning: false, quota: { can_scan: false }, freeAccessActive: true }, true]
  ])('may scan: %o', (input, expected) => {
    expect(canScanWith(input)).toBe(expected)
  })
})

describe('the header tags', () => {
  it.each([
    [{ daemon_enabled: true, running: true, is_trading_time: true }, 'green', '交易时间 - 运行中'],
    [{ daemon_enabled: true, running: true, is_trading_time: false }, 'orange', '后台休眠 · 可手动扫描'],
    [{ daemon_enabled: true, running: false, is_trading_time: true }, 'red', '已停止'],
    [{ daemon_enabled: false, running: false, is_trading_time: true }, 'red', '交易时段 · 可扫描'],
    [{ daemon_enabled: false, running: true, is_trading_time: false }, 'orange', '非交易时段 · 可扫描']
  ])('status %o', (status, color, text) => {
    expect(statusTag(status)).toMatchObject({ color, text })
  })

  it.each([
    ['below zero shows 0', { remaining: -3, daily_limit: 5 }, false, { color: 'default', text: '今日剩余 0/5 次', icon: 'thunderbolt' }],
    ['some left', { remaining: 2, daily_limit: 5 }, false, { color: 'blue', text: '今日剩余 2/5 次' }],
    ['a subscriber', { remaining: 0, daily_limit: 5, is_subscriber: true }, false, { color: 'gold', text: '订阅用户 · 不限次', icon: 'crown' }],
    ['free access wins', { remaining: 0, daily_limit: 5, can_scan: false }, true, { color: 'green', text: '限时免费 · 不限次' }],
    ['no daily limit: only what is left', { remaining: 2 }, false, { color: 'blue', text: '今日剩余 2 次' }],
    // a count is a whole number a double holds exactly: one beyond that, or in another notation, is none
    ['the largest exact count in its digits', { remaining: 2 ** 53 - 1, daily_limit: '9007199254740991' }, false, { text: '今日剩余 9007199254740991/9007199254740991 次' }],
    ['a count beyond the exact ones as none', { remaining: 1e21, daily_limit: 2 ** 53 }, false, { color: 'default', text: '今日剩余 0 次' }],
    ['a count in another notation as none', { remaining: '0x1A', daily_limit: '1_000' }, false, { color: 'default', text: '今日剩余 0 次' }],
    ['counts sent as decimal texts', { remaining: ' 3 ', daily_limit: '5e0' }, false, { color: 'blue', text: '今日剩余 3/5 次' }],
    ['an unreadable count left', { remaining: {}, daily_limit: 3.552713678800501e-15 }, false, { color: 'default', text: '今日剩余 0/0 次' }],
    ['a negative zero left', { remaining: -0, daily_limit: [5] }, false, { color: 'default', text: '今日剩余 0 次' }]
  ])('quota: %s', (name, quota, free, expected) => {
    expect(quotaTag(quota, free)).toMatchObject(expected)
  })

  it('has no quota tag without a quota', () => {
    expect(quotaTag(null, true)).toBe(null)
  })
})

describe('the closing-scan notice', () => {
  const latest = (fields) => ({ scheduled_scan: { enabled: true, latest: { scan_date: '2026-12-14', processed_count: 10, total_count: 12, signal_count: 3, error_count: 0, ...fields } } })
  it.each([
    ['no scheduled scan', {}, BASE],
    ['a finished run', latest({ status: 'done' }), BASE + ' 最近任务：2026-12-14 已完成，已处理 10/12 只，选出 3 只。'],
    ['a partial run with failures and no error', latest({ status: 'partial', error_count: 2 }), BASE + ' 最近任务：2026-12-14 已结束，部分标的失败，已处理 10/12 只，选出 3 只，失败 2 只。'],
    ['another status with an error text', latest({ status: 'queued', error: '行情源超时' }), BASE + ' 最近任务：2026-12-14 queued，已处理 10/12 只，选出 3 只。行情源超时'],
    ['fields that hold no text or count', latest({ status: {}, scan_date: null, processed_count: 'abc', total_count: 1e21, error_count: [], error: {} }),
      BASE + ' 最近任务：，已处理 0/0 只，选出 3 只。'],
    ['counts as decimal texts, other notations and negative counts as none', latest({ status: 'done', processed_count: '0x1A', total_count: ' 12 ', signal_count: -3, error_count: '2' }),
      BASE + ' 最近任务：2026-12-14 已完成，已处理 0/12 只，选出 0 只，失败 2 只。']
  ])('%s', (name, status, text) => {
    expect(closingScanHint(status)).toBe(text)
  })

  it('reloads the list only when the latest run changed', () => {
    const run = { scan_date: 'd', signal_count: 3, status: 'running' }
    expect(closingRunChanged(undefined, run)).toBe(true)
    expect(closingRunChanged(run, { ...run })).toBe(false)
    expect(closingRunChanged(run, { ...run, signal_count: 4 })).toBe(true)
    expect(closingRunChanged(run, undefined)).toBe(false)
  })
})

describe('the notices', () => {
  const keys = (input) => scannerNotices({ freeAccess: { title: 'T', period: 'P' }, ...input }).map((n) => n.key)
  it.each([
    ['a guest off hours', { authenticated: false, status: {} }, ['guest', 'closing', 'offhours']],
    ['a user in trading time with the closing scan off', { authenticated: true, status: { is_trading_time: true, scheduled_scan: { enabled: false } } }, []],
    ['exhausted with a hint', { authenticated: true, status: { is_trading_time: true }, quotaExhausted: true, exhaustedHint: 'h' }, ['closing', 'exhausted']],
    ['exhausted while free access runs', { authenticated: true, freeAccessActive: true, status: { is_trading_time: true }, quotaExhausted: true, exhaustedHint: 'h' }, ['free', 'closing']]
  ])('%s', (name, input, expected) => {
    expect(keys(input)).toEqual(expected)
  })
})
