import { describe, it, expect } from 'vitest'
import fs from 'node:fs'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import moment from 'moment'
import zhCN from './zh-CN'
import enUS from './en-US'
import zhTW from './zh-TW'
import quoted from './tools/data/quoted-texts.json'
import { renderAll } from './tools/build-catalogues.mjs'
import { toTraditional } from './tools/zh-tw.mjs'

const langDir = path.dirname(fileURLToPath(import.meta.url))
const RECORD_FIELDS = ['antLocale', 'momentName', 'momentLocale']
const modules = { 'zh-CN': zhCN, 'en-US': enUS, 'zh-TW': zhTW }
const messagesOf = (mod) => Object.fromEntries(Object.entries(mod).filter(([k]) => !RECORD_FIELDS.includes(k)))
const PLACEHOLDERS = ['change', 'change7d', 'count', 'cost', 'credits', 'current', 'free', 'ip', 'limit',
  'overflow', 'overlap', 'remaining', 'required', 'shortage', 'tier', 'total', 'used']
const placeholdersIn = (text) => [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1])
const namesIn = (text) => [...new Set(placeholdersIn(text))].sort()

describe('language modules', () => {
  it('hold the record fields first, in order, with the date and kit locales of their language', () => {
    for (const mod of Object.values(modules)) expect(Object.keys(mod).slice(0, 3)).toEqual(RECORD_FIELDS)
    expect(zhCN.momentName).toBe('zh-cn')
    expect(zhTW.momentName).toBe('zh-cn')
    expect(enUS.momentName).toBe('eu')
    expect(zhCN.antLocale.locale).toBe('zh-cn')
    expect(enUS.antLocale.locale).toBe('en')
    expect(zhTW.antLocale).toBe(zhCN.antLocale)
    expect(zhTW.momentLocale).toEqual(zhCN.momentLocale)
    expect(zhCN.momentLocale.months[0]).toBe('一月')
    expect(enUS.momentLocale.abbr).toBe('eu')
    // registering the en-US date locale must not switch the date library: dates stay zh-cn
    expect(moment.locale()).toBe('zh-cn')
  })

  it('hold exactly the keys each language has a text for', () => {
    const zh = Object.keys(messagesOf(zhCN))
    const en = Object.keys(messagesOf(enUS))
    const tw = Object.keys(messagesOf(zhTW))
    expect([zh.length, en.length, tw.length]).toEqual([832, 766, 621])
    expect(zh.sort()).toEqual(quoted.keys)
    expect(quoted.keys.filter((k) => !en.includes(k))).toEqual(quoted.absent['en-US'])
    expect(quoted.keys.filter((k) => !tw.includes(k))).toEqual(quoted.absent['zh-TW'])
    expect(quoted.absent['en-US']).toHaveLength(66)
    expect(quoted.absent['en-US'].every((k) => /^(billing|market)\./.test(k))).toBe(true)
    // the seven keys no module holds, so that the callers' fallbacks show
    expect(quoted.heldByNone).toHaveLength(7)
    for (const mod of Object.values(modules)) {
      for (const key of quoted.heldByNone) expect(mod).not.toHaveProperty([key])
    }
  })

  it('hold flat, non-empty plain strings with known placeholders only', () => {
    for (const [tag, mod] of Object.entries(modules)) {
      for (const [key, text] of Object.entries(messagesOf(mod))) {
        expect(key, tag).toMatch(/^[a-zA-Z]+(\.[A-Za-z0-9_]+)+$/)
        expect(typeof text, `${tag} ${key}`).toBe('string')
        expect(text.trim(), `${tag} ${key}`).not.toBe('')
        // the translator would read these as linked messages or markup
        expect(text, `${tag} ${key}`).not.toMatch(/@\.?\w*:|<\/?[a-z][^>]*>/i)
        for (const name of placeholdersIn(text)) expect(PLACEHOLDERS, `${tag} ${key}`).toContain(name)
        // a translation asks for the same values as the zh-CN text
        expect(namesIn(text), `${tag} ${key}`).toEqual(namesIn(zhCN[key]))
      }
    }
  })

  it('carry the texts of zh-TW that are not a character conversion', () => {
    expect(zhTW['aiAssetAnalysis.opportunities.market.HKStock']).toBe('🇭🇰 港股')
    expect(zhTW['profile.exchange.typeAlpaca']).toBe('US Stock & Crypto (Alpaca)')
    expect(zhTW['user.login.username']).toBe('用戶名')
    expect(zhTW['quickTrade.long']).toBe('做多')
    // converted characters, mainland vocabulary kept
    expect(zhTW['user.login.emailRequired']).toBe('請輸入郵箱')
    expect(zhTW['notice.minutesAgo']).toBe('分鐘前')
  })

  it('convert the welcome dialog with its Taiwanese words, as its quoted zh-TW texts read', () => {
    for (const key of ['welcome.release.summary', 'welcome.release.publicDesc', 'welcome.release.publicTitle']) {
      expect(toTraditional(zhCN[key], key)).toBe(quoted.zhTW[key])
    }
    expect(zhTW['welcome.release.viewSignals']).toBe('查看買入訊號')
    // elsewhere the mainland words stay
    expect(toTraditional('所有用户的买入信号列表', 'notice.title')).toBe('所有用戶的買入信號列表')
  })

  it('show no password in the initial-password warning', () => {
    for (const mod of [zhCN, enUS]) {
      const text = mod['user.initialPassword.content']
      expect(text).toMatch(/默认密码|default deployment password/)
      expect(text).not.toMatch(/\d{4,}/)
    }
    for (const mod of Object.values(modules)) {
      expect(Object.values(messagesOf(mod)).some((t) => t.includes('804917'))).toBe(false)
    }
  })

  it('are what the generator writes from the committed data', () => {
    for (const [tag, text] of Object.entries(renderAll())) {
      expect(fs.readFileSync(path.join(langDir, `${tag}.js`), 'utf8'), tag).toBe(text)
    }
  })
})
