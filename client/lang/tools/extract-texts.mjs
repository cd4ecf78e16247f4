#!/usr/bin/env node
// Transcribes the quoted message texts from the written catalogue description (Markdown) into
// data/quoted-texts.json, so that no text is typed by hand. Run it again whenever the description
// changes; the catalogues themselves are built from the JSON alone (see build-catalogues.mjs).
//
//   node client/lang/tools/extract-texts.mjs <description.md> [--out <file.json>]
//
// Only the sections whose heading names the language modules or "Texts of ..." are read.

import fs from 'node:fs'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import { amended } from './data/written-texts.mjs'

const here = path.dirname(fileURLToPath(import.meta.url))
const SECTION = /^# [^:]*: (Language modules and message keys|Texts of .*)$/

export function extractTexts (markdown) {
  const keys = new Set()
  const zhCN = {}
  const enUS = {}
  const zhTW = {}
  const zhTWFromEnUS = new Set()
  const absent = { 'en-US': new Set(), 'zh-TW': new Set() }
  const heldByNone = new Set()
  const problems = []

  const put = (table, key, text) => {
    // texts we ship in an amended wording are not kept in their original form either
    if (key in amended) return
    if (key in table && table[key] !== text) problems.push(`two texts for ${key}`)
    table[key] = text
  }
  const addKey = (key) => {
    if (!/^[A-Za-z]+(\.[A-Za-z0-9_]+)+$/.test(key)) problems.push(`odd key ${key}`)
    keys.add(key)
  }

  let inSection = false
  let mode = 'keys' // keys | absent-zh-TW | absent-en-US | none
  let family = null // run-time family template, e.g. "dashboard.analysis.market.<market>"
  const familyKey = (value) => family.replace(/<[^>]+>/, value)

  for (const raw of markdown.split('\n')) {
    const line = raw.trimEnd()
    if (line.startsWith('# ')) {
      inSection = SECTION.test(line)
      mode = 'keys'
      family = null
      continue
    }
    if (!inSection || line === '') continue

    if (/^Keys without a zh-TW text/.test(line)) { mode = 'absent-zh-TW'; continue }
    if (/^Keys without an en-US text/.test(line)) { mode = 'absent-en-US'; continue }
    if (/^Keys that no module holds/.test(line)) { mode = 'none'; continue }
    if (line.startsWith('**')) { mode = 'keys'; family = null; continue }

    // a numbered run-time family: "1. `prefix.<value>` (...)"
    const fam = line.match(/^\d+\. `([^`]*<[^`]+)`/)
    if (fam) {
      mode = 'keys'
      family = fam[1]
      // inline entries: value "zh" / "en"; ...
      for (const m of line.matchAll(/(\w+) "([^"]*)" \/ "([^"]*)"/g)) {
        const key = familyKey(m[1])
        addKey(key); put(zhCN, key, m[2]); put(enUS, key, m[3])
      }
      if (/zh-TW holds none of the/.test(line)) {
        const prefix = family.replace(/<[^>]+>$/, '')
        for (const k of keys) if (k.startsWith(prefix)) absent['zh-TW'].add(k)
      }
      // families listed in one line of several templates carry their entries in a table
      continue
    }

    // the table rows
    if (line.startsWith('|')) {
      const cells = line.slice(1, -1).split('|').map((c) => c.trim())
      if (cells.every((c) => /^-+$/.test(c))) continue
      const quoted = cells.filter((c) => /^".*"$/.test(c)).map((c) => c.slice(1, -1))
      const keyCell = cells.find((c) => /^`[^`]+\.[^`]+`$/.test(c))
      if (mode === 'none') {
        if (keyCell) heldByNone.add(keyCell.slice(1, -1))
        continue
      }
      if (quoted.length !== 2) continue
      let key
      if (keyCell) key = keyCell.slice(1, -1)
      else if (family) {
        const values = cells.slice(0, cells.length - 2)
        key = family
        for (const v of values) key = key.replace(/<[^>]+>/, v)
        if (/</.test(key)) { problems.push(`unfilled ${key}`); continue }
      } else continue
      addKey(key); put(zhCN, key, quoted[0]); put(enUS, key, quoted[1])
      continue
    }

    // key groups: - `prefix.`: name, name, ...
    const group = line.match(/^- `([A-Za-z0-9_.]+\.)`: (.*?)\.?$/)
    if (group) {
      for (const name of group[2].split(',').map((s) => s.trim()).filter(Boolean)) {
        const key = group[1] + name
        if (mode === 'absent-zh-TW') absent['zh-TW'].add(key)
        else if (mode === 'absent-en-US') absent['en-US'].add(key)
        else addKey(key)
      }
      continue
    }

    // texts: - `key`: zh-CN "..."; en-US "..." | en-US no text.
    const text = line.match(/^- `([^`]+)`: zh-CN "(.*?)"; en-US (?:"(.*)"|no text)\.$/)
    if (text) {
      addKey(text[1]); put(zhCN, text[1], text[2])
      if (text[3] === undefined) absent['en-US'].add(text[1])
      else put(enUS, text[1], text[3])
      continue
    }
    const tw = line.match(/^- `([^`]+)`: zh-TW "(.*)"\.$/)
    if (tw) { put(zhTW, tw[1], tw[2]); continue }

    // prose rules about zh-TW
    let m
    if ((m = line.match(/^The zh-TW text of (\w+) reads "([^"]*)"/)) && family) {
      put(zhTW, familyKey(m[1]), m[2]); continue
    }
    if ((m = line.match(/^zh-TW has no entry for (`[^`]+`|\w+)/))) {
      const name = m[1]
      absent['zh-TW'].add(name.startsWith('`') ? name.slice(1, -1) : familyKey(name))
      continue
    }
    if (/^In zh-TW the .* hold the en-US text/.test(line)) {
      for (const k of line.matchAll(/`([^`]+)`/g)) zhTWFromEnUS.add(k[1])
      continue
    }
    if (!line.startsWith('- ')) mode = mode === 'none' ? 'none' : 'keys'
  }

  for (const k of [...absent['zh-TW'], ...absent['en-US'], ...zhTWFromEnUS, ...Object.keys(zhTW)]) {
    if (!keys.has(k)) problems.push(`rule names an unlisted key ${k}`)
  }
  const sorted = (it) => [...it].sort()
  const sortObj = (o) => Object.fromEntries(Object.keys(o).sort().map((k) => [k, o[k]]))
  return {
    keys: sorted(keys),
    zhCN: sortObj(zhCN),
    enUS: sortObj(enUS),
    zhTW: sortObj(zhTW),
    zhTWFromEnUS: sorted(zhTWFromEnUS),
    absent: { 'en-US': sorted(absent['en-US']), 'zh-TW': sorted(absent['zh-TW']) },
    heldByNone: sorted(heldByNone),
    problems
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2)
  const outAt = args.indexOf('--out')
  const out = outAt >= 0 ? args.splice(outAt, 2)[1] : path.join(here, 'data/quoted-texts.json')
  if (args.length === 0) {
    console.error('usage: extract-texts.mjs <description.md>... [--out file.json]')
    process.exit(2)
  }
  const result = extractTexts(args.map((f) => fs.readFileSync(f, 'utf8')).join('\n'))
  const { problems, ...data } = result
  for (const p of problems) console.error('warning:', p)
  fs.writeFileSync(out, JSON.stringify(data, null, 2) + '\n')
  console.error(`${data.keys.length} keys, ${Object.keys(data.zhCN).length} zh-CN texts, ` +
    `${Object.keys(data.enUS).length} en-US texts, ${data.absent['en-US'].length} without en-US, ` +
    `${data.absent['zh-TW'].length} without zh-TW, ${data.heldByNone.length} held by none -> ${out}`)
}
