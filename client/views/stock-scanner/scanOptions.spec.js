import { describe, it, expect } from 'vitest'
import { isValidScanOptions, readScanOptions, readScanStart, readScanStartFailure, isJobEnded, jobEndMessage, scanEnd, jobIdOf } from './scanOptions'
import { describeListReads } from '@test/listReadTable'

const OK = { tech_threshold: 60, ai_threshold: 70, hot_pool_size: 100, timeframe: '1D' }

describe('the scan form check', () => {
  it.each([
    ['the defaults', {}, true],
    ['tech_threshold 62.5', { tech_threshold: 62.5 }, true],
    ['hot_pool_size 0 (watchlist only)', { hot_pool_size: 0 }, true],
    ['ai_threshold 70.5', { ai_threshold: 70.5 }, false],
    ['a cleared box', { tech_threshold: null }, false],
    ['a number as text', { ai_threshold: '70' }, false],
    ['tech_threshold above 100', { tech_threshold: 101 }, false],
    ['hot_pool_size 1001', { hot_pool_size: 1001 }, false],
    ['hot_pool_size 10.5', { hot_pool_size: 10.5 }, false],
    ['an unknown timeframe', { timeframe: '5m' }, false],
    ['infinity', { tech_threshold: Infinity }, false]
  ])('%s', (name, change, valid) => {
    expect(isValidScanOptions({ ...OK, ...change })).toBe(valid)
  })
})

describe('a start reply', () => {
  it.each([
    ['running with a job', { status: 'running', job_id: 'j1', quota: { remaining: 2 } }, { follow: 'j1', quota: { remaining: 2 } }],
    ['running without a job id', { status: 'running', quota: { remaining: 1 } }, { quota: { remaining: 1 } }],
    ['exhausted', { status: 'quota_exhausted', hint: 'h', upsell: { price_cny: 29.9 }, signals: [{ id: 1 }] }, { exhausted: { hint: 'h', price: 29.9, signals: [{ id: 1 }] } }],
    ['exhausted, bare', { status: 'quota_exhausted' }, { exhausted: { hint: '今日免费扫描次数已用完。', price: null, signals: null } }],
    ['exhausted, a price in another notation', { status: 'quota_exhausted', upsell: { price_cny: '0x1A' } }, { exhausted: { hint: '今日免费扫描次数已用完。', price: null, signals: null } }],
    ['an empty pool', { status: 'empty_pool' }, { notice: { kind: 'info', text: '暂无可扫描的标的，请先添加自选股。' } }],
    ['capacity with a text', { status: 'capacity', message: '忙' }, { notice: { kind: 'warning', text: '忙' } }],
    ['another status', { status: 'queued' }, {}],
    ['no data', undefined, {}]
  ])('%s', (name, data, expected) => {
    expect(readScanStart(data)).toEqual(expected)
  })

  it.each([
    ['an empty pool in a failed reply', { response: { data: { code: 400, data: { status: 'empty_pool' } } } }, { kind: 'info', text: '暂无可扫描的标的。' }],
    ['the service\'s reason', { response: { data: { code: 500, message: '服务维护中' } } }, { kind: 'error', text: '服务维护中' }],
    ['no reply', new Error('net'), { kind: 'error', text: '发起扫描失败' }]
  ])('failure: %s', (name, error, expected) => {
    expect(readScanStartFailure(error)).toEqual(expected)
  })
})

describe('the defaults a status brings', () => {
  const defaults = { tech_threshold: 60, ai_threshold: 70, hot_pool_size: 100, timeframe: '1D' }
  it.each([
    ['valid values', { tech_threshold: 62.5, ai_threshold: 75, hot_pool_size: 0, timeframe: '1W' }, { tech_threshold: 62.5, ai_threshold: 75, hot_pool_size: 0, timeframe: '1W' }],
    ['values beyond the boxes\' limits, brought into them', { tech_threshold: 1e21, ai_threshold: -1e30, hot_pool_size: '5000' }, { tech_threshold: 100, ai_threshold: 0, hot_pool_size: 1000, timeframe: '1D' }],
    ['values no box can show keep the defaults', { tech_threshold: 'abc', ai_threshold: null, hot_pool_size: [], timeframe: '2D' }, defaults],
    ['numbers in other notations keep the defaults', { tech_threshold: '0x1A', ai_threshold: '0b11', hot_pool_size: [50] }, defaults],
    ['no record', 'abc', defaults],
    ['more decimals than a box writes: the tiny numbers read as 0', { tech_threshold: 1e-101, ai_threshold: 5e-324, hot_pool_size: 1.5e-7 }, { ...defaults, tech_threshold: 0, ai_threshold: 0, hot_pool_size: 0 }],
    ['decimals a box of whole numbers does not write, rounded as it shows them', { tech_threshold: 100.0000001, ai_threshold: 70.5, hot_pool_size: 99.4 }, { ...defaults, tech_threshold: 100, ai_threshold: 71, hot_pool_size: 99 }],
    ['-0 and a number off the step, which a box holds', { tech_threshold: -0, ai_threshold: 72, hot_pool_size: 15 }, { ...defaults, tech_threshold: 0, ai_threshold: 72, hot_pool_size: 15 }]
  ])('%s', (name, options, expected) => {
    expect(readScanOptions(defaults, options)).toEqual(expected)
  })
})

describe('the end of a job', () => {
  it.each([
    [{ status: 'running' }, false], [{}, false], [{ status: '' }, false], [{ status: 'done' }, true], [{ status: 'failed' }, true]
  ])('%o ended: %s', (job, ended) => {
    expect(isJobEnded(job)).toBe(ended)
  })

  it('tells the counts or the failure', () => {
    expect(jobEndMessage({ status: 'done', analyzed_count: 112, signal_count: 2 })).toEqual({ kind: 'success', text: '扫描完成：分析 112 只，新增信号 2 个' })
    expect(jobEndMessage({ status: 'done' }).text).toBe('扫描完成：分析 0 只，新增信号 0 个')
    expect(jobEndMessage({ status: 'failed' })).toEqual({ kind: 'error', text: '扫描失败：未知错误' })
  })

  it.each([
    ['the polled job', { status: 'done' }, 'j1', 'j1', [], { jobId: 'j1', stopsPoll: true }],
    ['an end naming no job while polling', { status: 'done' }, '', 'j1', [], { jobId: 'j1', stopsPoll: true }],
    ['another job while polling: that poll goes on', { status: 'failed' }, 'j2', 'j1', [], { jobId: 'j2', stopsPoll: false }],
    ['a job while polling none (its poll failed, or another window started it)', { status: 'done' }, 'j1', '', [], { jobId: 'j1', stopsPoll: false }],
    ['an end naming no job while polling none', { status: 'done' }, '', '', [], { jobId: '', stopsPoll: false }],
    ['the second of two jobs whose polls failed', { status: 'done' }, 'j2', '', ['j1'], { jobId: 'j2', stopsPoll: false }],
    ['a repeated end of a job already shown', { status: 'done' }, 'j1', '', ['j1'], null],
    ['a repeated end while the job is polled again', { status: 'done' }, 'j1', 'j1', ['j1'], null],
    ['a running job', { status: 'running' }, 'j1', 'j1', [], null],
    ['a record without a status', {}, '', 'j1', [], null]
  ])('the end of a job: %s', (name, job, jobId, polled, ended, expected) => {
    expect(scanEnd(job, { jobId, polled, ended })).toEqual(expected)
  })

  it.each([
    [{ job_id: 'job-1' }, 'job-1'], [{ job_id: 7 }, '7'], [{ job_id: 1e21 }, '1000000000000000000000'],
    [{ job_id: '' }, ''], [{ job_id: {} }, ''], [{}, ''], [null, '']
  ])('the job %j names is %j', (job, id) => {
    expect(jobIdOf(job)).toBe(id)
  })
})

describeListReads([
  ['scanner', 'signals of a spent quota', { id: 4 }, (l) => readScanStart({ status: 'quota_exhausted', signals: l }).exhausted.signals || []]
])
