// zh-TW texts: the zh-CN texts in Traditional characters with the same wording. OpenCC's "cn" ->
// "tw" converter changes characters (Taiwan standard forms) but not vocabulary, so mainland words
// such as 郵箱, 服務器, 數據 and 用戶 stay as they are. A few keys carry a zh-TW text of their own,
// a few keep the English text, and the keys zh-TW does not hold fall back to zh-CN at run time.

import * as OpenCC from 'opencc-js'

const convert = OpenCC.Converter({ from: 'cn', to: 'tw' })

// The welcome dialog alone speaks Taiwanese vocabulary throughout; these are its words.
const TAIWAN_WORDS_PREFIX = 'welcome.'
const TAIWAN_WORDS = [
  ['信號', '訊號'],
  ['用戶', '使用者'],
  ['列表', '清單'],
  ['在線', '線上'],
  ['實時', '即時'],
  ['打開', '開啟'],
  ['周', '週']
]

export function toTraditional (text, key = '') {
  let out = convert(text)
  if (key.startsWith(TAIWAN_WORDS_PREFIX)) {
    for (const [from, to] of TAIWAN_WORDS) out = out.split(from).join(to)
  }
  return out
}

export function buildZhTW ({ zhCN, enUS, absent = [], overrides = {}, fromEnUS = [] }) {
  const skip = new Set(absent)
  const english = new Set(fromEnUS)
  const out = {}
  for (const [key, text] of Object.entries(zhCN)) {
    if (skip.has(key)) continue
    if (key in overrides) out[key] = overrides[key]
    else if (english.has(key)) out[key] = enUS[key]
    else out[key] = toTraditional(text, key)
  }
  return out
}
