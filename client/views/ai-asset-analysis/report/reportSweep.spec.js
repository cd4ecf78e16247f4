// The report drawn from results whose every number and text field holds an odd value, with its
// 30-day figures and the feedback refusal: no part of it shows a raw value, nothing throws.
import { describe, it, expect } from 'vitest'
import { oddReplySet, serveReplies, sweepStore, mountAsClient, pageSteps, sweepFrame, pageConsole } from '@test/replySweep'
import { fullResult, minimalResult } from '@test/reportFixtures'
import { rebuildResultFromRow } from '../workspaceModel'
import FastAnalysisReport from './FastAnalysisReport.vue'

const CRYPTO = fullResult({
  symbol: 'BTC/USDT',
  symbol_name: 'Bitcoin',
  market: 'Crypto',
  position_context: { has_position: true, holding_cost: 61000 },
  trading_plan: { mode: 'hold', entry_zone: { low: 63000, high: 64000 }, stop_loss: 60000, take_profit: 70000, risk_reward_ratio: 1.8 },
  crypto_factor_score: 32,
  crypto_factor_summary: '资金面偏多。',
  crypto_factors: {
    volume_24h: 3.2e10, volume_change_24h: 12.5, funding_rate: 0.01, open_interest: 1.5e10, open_interest_change_24h: -2.4,
    long_short_ratio: 1.12, exchange_netflow: -2.5e8, stablecoin_netflow: 4.1e8,
    signals: { derivatives_bias: 'bullish', flow_bias: 'bearish', squeeze_risk: 'medium' }
  }
})

const SAMPLE = {
  result: fullResult(),
  crypto: CRYPTO,
  minimal: minimalResult(),
  rebuilt: rebuildResultFromRow({ id: 1002, decision: 'HOLD', confidence: 78, price: 384.58, summary: '震荡。', scores: { technical: 85, overall: 67 }, reasons: ['均线结构空头排列'], indicators: { rsi: { value: 65.8, signal: 'overbought' } } }),
  performance: { code: 1, msg: 'success', data: { total_analyses: 4, accuracy_rate: 51, avg_confidence: 86, avg_return: -2.69 } },
  feedback: { code: 0, msg: '反馈失败', data: null }
}

let served
sweepFrame()

// Shows each result of `replies` in turn, as the user reads it: every section open, a candle of the
// chart pointed at, a longer history chosen, feedback given; the page is read after each step.
async function walkReport (replies, lang) {
  served = serveReplies([
    ['get', '/api/fast-analysis/performance', replies.performance],
    ['post', '/api/fast-analysis/feedback', replies.feedback]
  ])
  const found = []
  const reached = []
  for (const name of ['result', 'crypto', 'minimal', 'rebuilt']) {
    const wrapper = mountAsClient(FastAnalysisReport, { store: sweepStore({ lang }), propsData: { result: Object.freeze(replies[name]) } })
    const steps = pageSteps(wrapper)
    const look = (step) => steps.look(name + ' ' + step)
    await look('shown')
    const candles = document.querySelectorAll('.qfc-candle')
    if (candles.length) {
      candles[0].dispatchEvent(new Event('mouseenter'))
      await look('first candle')
      candles[candles.length - 1].dispatchEvent(new Event('mouseenter'))
      await look('last candle')
    }
    const helpful = document.querySelector('.far-helpful')
    if (helpful) {
      helpful.click()
      await look('feedback refused')
    }
    wrapper.destroy()
    reached.push(...steps.reached)
    found.push(...steps.found)
  }
  return { found, reached }
}

describe('the report with odd values', () => {
  // candles of one positive value are drawable: the chart then shows them
  const DRAWN = ['1e21', '1e-7', 'float noise', '1e307']
  it.each(oddReplySet(SAMPLE, { keep: ['code', 'status', 'market'] }))('%s in every field of the result: no section shows a raw value', async (label, replies) => {
    const { found, reached } = await walkReport(replies, 'zh-CN')
    expect(served.unmatched).toEqual([])
    expect(reached).toEqual(expect.arrayContaining(['result feedback refused', 'crypto feedback refused']))
    if (DRAWN.includes(label)) expect(reached).toEqual(expect.arrayContaining(['result first candle', 'crypto last candle']))
    expect({ found, errors: pageConsole.errors, warnings: pageConsole.warnings }).toEqual({ found: [], errors: [], warnings: [] })
  })

  it.each(oddReplySet(SAMPLE))('%s in every field, in English: no section shows a raw value', async (_, replies) => {
    const { found } = await walkReport(replies, 'en-US')
    expect({ found, errors: pageConsole.errors, warnings: pageConsole.warnings }).toEqual({ found: [], errors: [], warnings: [] })
  })
})
