import { describe, it, expect } from 'vitest'
import { confirmsPassword } from './passwordRules'

describe('confirmsPassword', () => {
  it.each([
    ['other', 'secret', false],
    ['secret', 'secret', true],
    ['', 'secret', true],
    [undefined, 'secret', true],
    ['secret', undefined, false]
  ])('%j against %j', (confirmation, password, expected) => {
    expect(confirmsPassword(confirmation, password)).toBe(expected)
  })
})
