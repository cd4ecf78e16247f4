import { describe, it, expect, vi, afterEach } from 'vitest'
import { copyText } from './clipboard'

describe('copyText', () => {
  afterEach(() => {
    vi.unstubAllGlobals()
    delete document.execCommand
  })

  it('uses the asynchronous clipboard when it takes the text', async () => {
    const writeText = vi.fn().mockResolvedValue()
    vi.stubGlobal('navigator', { clipboard: { writeText } })
    expect(await copyText('link')).toBe(true)
    expect(writeText).toHaveBeenCalledWith('link')
  })

  it.each([
    ['the copy command copies', () => true, true],
    ['the copy command answers false', () => false, false],
    ['the copy command throws', () => { throw new Error('no') }, false]
  ])('falls back when the clipboard refuses: %s', async (name, command, copied) => {
    vi.stubGlobal('navigator', { clipboard: { writeText: vi.fn().mockRejectedValue(new Error('denied')) } })
    let selected = ''
    document.execCommand = vi.fn(() => {
      selected = document.querySelector('textarea').value
      return command()
    })
    expect(await copyText('https://service.example/#/user/login?ref=7')).toBe(copied)
    expect(selected).toBe('https://service.example/#/user/login?ref=7')
    expect(document.querySelector('textarea')).toBeNull()
  })
})
