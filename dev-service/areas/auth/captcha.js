// Image captchas of the sign-in area: each fetch issues a new id whose four-character answer is
// drawn into an SVG image; an answer is good once. Deterministic: the answers come from a seeded
// generator that starts over on every reset.

import { seeded } from '../../lib/seeded.js'

const CAPTCHA_TTL_MS = 5 * 60 * 1000
const ALPHABET = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789'

let random = seeded(1)
let seq = 0
let captchas = new Map() // id -> { answer, expires }

export function resetCaptchas () {
  random = seeded(1)
  seq = 0
  captchas = new Map()
}

function captchaSvg (answer) {
  const letters = answer.split('').map((ch, i) => {
    const x = 18 + i * 30
    const tilt = i % 2 ? 8 : -8
    return `<text x="${x}" y="${i % 2 ? 34 : 30}" transform="rotate(${tilt} ${x} 28)">${ch}</text>`
  }).join('')
  const svg = '<svg xmlns="http://www.w3.org/2000/svg" width="140" height="48" viewBox="0 0 140 48">' +
    '<rect width="140" height="48" fill="#f4f7fb"/>' +
    '<path d="M4 30 C 40 10, 80 44, 136 18" stroke="#9bb3d6" stroke-width="2" fill="none"/>' +
    `<g font-family="monospace" font-size="26" font-weight="bold" fill="#2b4c7e">${letters}</g></svg>`
  return 'data:image/svg+xml;base64,' + Buffer.from(svg).toString('base64')
}

// A new captcha: { captcha_id, captcha_image }.
export function issueCaptcha (now) {
  let answer = ''
  for (let i = 0; i < 4; i++) answer += ALPHABET[Math.floor(random() * ALPHABET.length)]
  const id = `captcha-${++seq}`
  captchas.set(id, { answer, expires: now + CAPTCHA_TTL_MS })
  return { captcha_id: id, captcha_image: captchaSvg(answer) }
}

// Right or wrong, the id is used up.
export function checkCaptcha (id, code, now) {
  const key = String(id || '')
  const entry = captchas.get(key)
  if (!entry) return false
  captchas.delete(key)
  return entry.expires > now && String(code || '').trim().toUpperCase() === entry.answer
}

// For tests: the answer of an id still open.
export function captchaAnswer (id) {
  const entry = captchas.get(String(id || ''))
  return entry ? entry.answer : null
}
