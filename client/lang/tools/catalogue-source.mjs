// The message texts of the three languages, put together from the transcribed texts
// (data/quoted-texts.json), the texts we write ourselves (data/written-texts.mjs) and the zh-TW
// conversion (zh-tw.mjs). Everything here is plain data in, plain objects out.

import fs from 'node:fs'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import { written, amended } from './data/written-texts.mjs'
import { buildZhTW } from './zh-tw.mjs'

const here = path.dirname(fileURLToPath(import.meta.url))

function readQuoted () {
  return JSON.parse(fs.readFileSync(path.join(here, 'data/quoted-texts.json'), 'utf8'))
}

export function buildMessages (quoted = readQuoted()) {
  const zhCN = {}
  const enUS = {}
  const withoutEnUS = new Set(quoted.absent['en-US'])
  for (const key of quoted.keys) {
    const own = amended[key] || written[key]
    const zh = own ? own[0] : quoted.zhCN[key]
    const en = own ? own[1] : quoted.enUS[key]
    if (typeof zh !== 'string' || zh === '') throw new Error(`no zh-CN text for ${key}`)
    zhCN[key] = zh
    if (withoutEnUS.has(key)) continue
    if (typeof en !== 'string' || en === '') throw new Error(`no en-US text for ${key}`)
    enUS[key] = en
  }
  const zhTW = buildZhTW({
    zhCN,
    enUS,
    absent: quoted.absent['zh-TW'],
    overrides: quoted.zhTW,
    fromEnUS: quoted.zhTWFromEnUS
  })
  return { 'zh-CN': zhCN, 'en-US': enUS, 'zh-TW': zhTW }
}
