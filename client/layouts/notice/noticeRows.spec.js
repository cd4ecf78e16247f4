import { describe, it, expect } from 'vitest'
import { noticeRows, isShownValue } from './noticeRows'

const rows = (kind, payload) => noticeRows(kind, payload).map((r) => [r.labelKey, r.prefix + r.value, r.tagColor, r.confidence])

describe('the detail rows of each kind', () => {
  it.each([
    ['an AI decision with its confidence and reasoning', 'ai_monitor', { final_decision: 'BUY', confidence: 82, reasoning: 'momentum', symbol: 'X' }, [
      ['notice.aiDecision', 'BUY', 'red', 82],
      ['notice.reasoning', 'momentum', null, null]
    ]],
    ['an AI decision without confidence', 'ai_monitor', { final_decision: 'SELL', confidence: 0 }, [['notice.aiDecision', 'SELL', 'green', null]]],
    ['a confidence without a decision', 'ai_monitor', { confidence: 70 }, []],
    ['a price alert in yuan, a price of 0 left out', 'price_alert', { symbol: '600519', price: 0, trigger_price: 12 }, [
      ['notice.symbol', '600519', null, null],
      ['notice.triggerPrice', '¥12', null, null]
    ]],
    ['a signal with its action as a tag', 'signal', { symbol: 'AG0', action: 'HOLD', quantity: '2' }, [
      ['notice.symbol', 'AG0', null, null],
      ['notice.action', 'HOLD', 'blue', null],
      ['notice.quantity', '2', null, null]
    ]],
    ['a trade, an empty symbol left out', 'trade', { symbol: '', action: 'sell', quantity: 100 }, [
      ['notice.action', 'sell', 'green', null],
      ['notice.quantity', '100', null, null]
    ]],
    ['a kind without rows', 'buy', { symbol: 'X', action: 'BUY' }, []],
    ['an unknown kind', 'system', { symbol: 'X' }, []],
    ['a kind named like a property of every object', 'constructor', { symbol: 'X' }, []],
    ['no payload', 'price_alert', null, []]
  ])('%s', (name, kind, payload, expected) => {
    expect(rows(kind, payload)).toEqual(expected)
  })

  it('keeps the value as the payload has it', () => {
    expect(noticeRows('price_alert', { price: 12.5 })[0].value).toBe(12.5)
  })

  it.each([[undefined, false], [null, false], ['', false], [0, false], ['0', true], [false, true], [7, true]])('%o counts as shown: %s', (value, shown) => {
    expect(isShownValue(value)).toBe(shown)
  })
})
