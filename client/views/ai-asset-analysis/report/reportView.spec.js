import { describe, it, expect } from 'vitest'
import {
  nextProgress, progressStep, progressText, elapsedText, errorTitleKey, outlookSummary, scoreItems, detailedCards, listOf
} from './reportView'

describe('the loading display', () => {
  it.each([
    [0, 1], [74.5, 75], [75, 75.5], [89.8, 90], [90, 90.2], [94.9, 95], [95, 95]
  ])('one tick from %s gives %s', (p, next) => {
    expect(nextProgress(p)).toBe(next)
  })

  it.each([[0, 1], [24.9, 1], [25, 2], [50, 3], [74.9, 3], [75, 4], [95, 4]])('%s %% is step %s', (p, step) => {
    expect(progressStep(p)).toBe(step)
  })

  it.each([[25, '25%'], [25.5, '25.5%'], [90.2, '90.2%'], [0, '0%']])('%s is written %s', (p, text) => {
    expect(progressText(p)).toBe(text)
  })

  it.each([[0, '0s'], [59, '59s'], [60, '1m 0s'], [65, '1m 5s'], [-3, '0s']])('%s seconds read %s', (s, text) => {
    expect(elapsedText(s)).toBe(text)
  })
})

describe('the failure title', () => {
  it.each([
    ['warning', 'anything', 'fastAnalysis.analysisInProgressTitle'],
    ['error', '积分不足，请充值', 'fastAnalysis.insufficientCredits'],
    ['info', 'Insufficient Credits', 'fastAnalysis.insufficientCredits'],
    ['info', 'boom', 'fastAnalysis.error'],
    ['error', null, 'fastAnalysis.error']
  ])('tone %s with %s is titled %s', (tone, error, key) => {
    expect(errorTitleKey(error, tone)).toBe(key)
  })
})

describe('the sections of the result view', () => {
  it('scores: 50 for a missing or zero score, the bar coloured by the raw one', () => {
    expect(scoreItems({ technical: 80, fundamental: 0, sentiment: '35', overall: undefined }).map((s) => [s.key, s.icon, s.value, s.color])).toEqual([
      ['technical', 'line-chart', 80, '#52c41a'],
      ['fundamental', 'bank', 50, '#ff4d4f'],
      ['sentiment', 'heart', 35, '#faad14'],
      ['overall', 'dashboard', 50, '#ff4d4f']
    ])
    expect(scoreItems('broken').map((s) => s.value)).toEqual([50, 50, 50, 50])
  })

  it.each([
    ['no detailed analysis', undefined, {}, []],
    ['a detailed analysis that is not a record', 'text', {}, []],
    ['empty and blank texts', { technical: '', fundamental: '  ', sentiment: null }, {}, []],
    ['texts in the fixed order with their score tags', { sentiment: 'mood', technical: 'trend' }, { technical: 72, sentiment: 0 },
      [['technical', 'trend', 72, 'green', '#3b82f6'], ['sentiment', 'mood', 50, 'red', '#ec4899']]],
    ['a number as text', { fundamental: 12 }, { fundamental: 55 }, [['fundamental', '12', 55, 'blue', '#1890ff']]]
  ])('detail cards of %s', (name, detailed, scores, cards) => {
    expect(detailedCards(detailed, scores).map((c) => [c.key, c.text, c.score, c.tagColor, c.accent])).toEqual(cards)
  })

  it.each([
    [{ trend_outlook_summary: '  up  ' }, 'up'],
    [{ trendOutlookSummary: 'camel' }, 'camel'],
    [{ trend_outlook_summary: 5 }, ''],
    [{}, '']
  ])('the outlook summary of %o is "%s"', (result, text) => {
    expect(outlookSummary(result)).toBe(text)
  })

  it.each([[['a'], ['a']], ['a', []], [undefined, []]])('the list of %o is %o', (value, list) => {
    expect(listOf(value)).toEqual(list)
  })
})
