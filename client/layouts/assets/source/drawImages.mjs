// Draws the built-in images of the layout from the vector drawings below: run with node from the
// repository root (needs chromium at /usr/bin/chromium and ImageMagick's convert). The outputs are
// committed; run it again only to change a drawing.
import { chromium } from 'playwright-core'
import { execFileSync } from 'node:child_process'
import { mkdirSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs'
import { tmpdir } from 'node:os'
import path from 'node:path'
import QRCode from 'qrcode'

const root = process.cwd()
const assets = path.join(root, 'client/layouts/assets')
const pub = path.join(root, 'client/public')
mkdirSync(path.join(pub, 'avatars'), { recursive: true })

function mark (ink) {
  // a candlestick chart with a rising arrow and circuit lines
  return `
  <g fill="none" stroke="${ink}" stroke-width="9" stroke-linecap="round" stroke-linejoin="round">
    <rect x="20" y="20" width="260" height="260" rx="46"/>
    <line x1="80" y1="118" x2="80" y2="226"/><rect x="64" y="148" width="32" height="52" rx="4"/>
    <line x1="134" y1="96" x2="134" y2="206"/><rect x="118" y="118" width="32" height="60" rx="4"/>
    <line x1="188" y1="70" x2="188" y2="176"/><rect x="172" y="90" width="32" height="56" rx="4"/>
    <polyline points="52,232 120,190 166,204 246,110"/>
    <polyline points="214,108 248,106 246,142"/>
    <path d="M236 196 h24 v30 h-18"/><circle cx="236" cy="196" r="6"/><circle cx="236" cy="226" r="6"/>
    <path d="M52 70 h30 v-22"/><circle cx="52" cy="70" r="6"/><circle cx="82" cy="44" r="6"/>
  </g>`
}

function logoSvg ({ ink, paper, sub }) {
  return `<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="341" viewBox="0 0 1024 341">
  <rect width="1024" height="341" fill="${paper}"/>
  <g transform="translate(40,20)">${mark(ink)}</g>
  <text x="370" y="190" font-family="DejaVu Sans" font-weight="700" font-size="128" fill="${ink}" letter-spacing="2">Orvanti</text>
  <text x="374" y="262" font-family="DejaVu Sans" font-size="34" fill="${sub}" letter-spacing="4">AI MULTI-AGENT ANALYSIS</text>
</svg>`
}

const background = `<svg xmlns="http://www.w3.org/2000/svg" width="1361" height="609" viewBox="0 0 1361 609">
  <g fill="none" stroke="#d6e4f5" stroke-width="1.5">
    <circle cx="180" cy="140" r="96"/><circle cx="180" cy="140" r="60"/>
    <rect x="1040" y="60" width="180" height="180" rx="24" transform="rotate(12 1130 150)"/>
    <path d="M0 470 C 220 380 420 560 680 460 S 1120 380 1361 470"/>
    <path d="M0 520 C 240 430 440 610 700 510 S 1140 430 1361 520" stroke="#e3ecf8"/>
    <polygon points="1180,420 1260,560 1100,560"/>
    <polyline points="320,300 400,250 470,280 560,200 640,230" stroke="#cfdff2"/>
    <circle cx="960" cy="330" r="36"/><circle cx="600" cy="90" r="18"/>
    <rect x="80" y="330" width="120" height="80" rx="12"/>
  </g>
</svg>`

const styleThumb = (frame, header, body) => `<svg xmlns="http://www.w3.org/2000/svg" width="48" height="40" viewBox="0 0 48 40">
  <rect x="0.5" y="0.5" width="47" height="39" rx="4" fill="${body}" stroke="${frame}"/>
  <rect x="1" y="1" width="46" height="9" rx="3" fill="${header}"/>
  <rect x="5" y="4" width="8" height="3" rx="1" fill="#1890ff"/>
  <rect x="6" y="15" width="36" height="5" rx="1" fill="${frame}" opacity="0.5"/>
  <rect x="6" y="24" width="24" height="5" rx="1" fill="${frame}" opacity="0.35"/>
</svg>`

// Cartoon heads: ears and snouts differ per animal; everything black line art on white.
function animal (kind, extra) {
  const ears = {
    fox: '<path d="M330 380 L380 170 L470 330 Z M694 380 L644 170 L554 330 Z"/>',
    rabbit: '<ellipse cx="420" cy="220" rx="50" ry="150"/><ellipse cx="604" cy="220" rx="50" ry="150"/>',
    bear: '<circle cx="340" cy="330" r="70"/><circle cx="684" cy="330" r="70"/>',
    cat: '<path d="M320 400 L350 220 L470 330 Z M704 400 L674 220 L554 330 Z"/>',
    goat: '<path d="M380 320 C 300 260 300 180 360 170 M644 320 C 724 260 724 180 664 170"/>',
    owl: '<path d="M350 330 L380 240 L450 310 M674 330 L644 240 L574 310"/>',
    dog: '<path d="M330 340 C 260 420 280 560 340 560 L380 400 Z M694 340 C 764 420 744 560 684 560 L644 400 Z"/>',
    deer: '<path d="M420 300 L380 200 L340 220 M380 200 L400 150 M604 300 L644 200 L684 220 M644 200 L624 150"/>',
    wolf: '<path d="M330 390 L360 180 L460 320 Z M694 390 L664 180 L564 320 Z"/>',
    panda: '<circle cx="350" cy="330" r="66" fill="#222"/><circle cx="674" cy="330" r="66" fill="#222"/>'
  }[kind]
  const eyes = kind === 'panda'
    ? '<ellipse cx="440" cy="500" rx="44" ry="56" fill="#222"/><ellipse cx="584" cy="500" rx="44" ry="56" fill="#222"/><circle cx="446" cy="496" r="12" fill="#fff"/><circle cx="578" cy="496" r="12" fill="#fff"/>'
    : kind === 'owl'
      ? '<circle cx="430" cy="490" r="58"/><circle cx="594" cy="490" r="58"/><circle cx="430" cy="490" r="16" fill="#222"/><circle cx="594" cy="490" r="16" fill="#222"/>'
      : '<circle cx="440" cy="500" r="16" fill="#222"/><circle cx="584" cy="500" r="16" fill="#222"/>'
  const snout = kind === 'owl'
    ? '<path d="M492 560 L512 600 L532 560 Z" fill="#222"/>'
    : '<ellipse cx="512" cy="590" rx="26" ry="18" fill="#222"/><path d="M470 640 Q 512 670 554 640"/>'
  return `<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024" viewBox="0 0 1024 1024">
  <rect width="1024" height="1024" fill="#9e9e9e"/>
  <circle cx="512" cy="512" r="470" fill="#fff"/>
  <g fill="#fff" stroke="#222" stroke-width="14" stroke-linecap="round" stroke-linejoin="round">
    <path d="M250 1000 C 260 790 380 730 512 730 C 644 730 764 790 774 1000"/>
    ${ears}
    <ellipse cx="512" cy="520" rx="220" ry="200"/>
    ${eyes}
    ${snout}
    ${extra}
  </g>
</svg>`
}

const glasses = '<circle cx="440" cy="500" r="48" fill="none"/><circle cx="584" cy="500" r="48" fill="none"/><line x1="488" y1="500" x2="536" y2="500"/>'
const tie = '<path d="M512 740 L480 780 L512 900 L544 780 Z" fill="#222"/>'
const avatars = [
  ['01-fox-programmer', 'fox', glasses + '<rect x="420" y="820" width="184" height="110" rx="10"/><text x="512" y="895" font-family="DejaVu Sans Mono" font-size="60" text-anchor="middle" fill="#222" stroke="none">&lt;/&gt;</text>'],
  ['02-rabbit-designer', 'rabbit', '<path d="M380 330 Q 512 250 644 330" fill="none"/><circle cx="630" cy="860" r="40"/>'],
  ['03-bear-business', 'bear', tie],
  ['04-cat-professional', 'cat', glasses + tie],
  ['05-goat-elder', 'goat', '<path d="M470 700 Q 512 820 554 700" fill="#fff"/>'],
  ['06-owl-elder', 'owl', '<path d="M380 420 Q 430 390 480 420 M544 420 Q 594 390 644 420" fill="none"/>'],
  ['07-dog-teen', 'dog', '<path d="M330 330 Q 512 220 694 330 L694 360 L330 360 Z" fill="#222"/>'],
  ['08-deer-teen', 'deer', '<circle cx="400" cy="580" r="10" fill="#222"/><circle cx="624" cy="580" r="10" fill="#222"/>'],
  ['09-wolf-trendy', 'wolf', '<rect x="380" y="470" width="120" height="56" rx="20" fill="#222"/><rect x="524" y="470" width="120" height="56" rx="20" fill="#222"/><line x1="500" y1="490" x2="524" y2="490"/>'],
  ['10-panda-child', 'panda', '<path d="M430 760 Q 512 800 594 760" fill="none"/>']
]

function catWithGlasses () {
  const svg = animal('cat', glasses + tie + '<path d="M400 740 L512 800 L624 740 L700 1000 L324 1000 Z" fill="#555"/>' + tie)
  return svg.replace('fill="#9e9e9e"', 'fill="#ffffff"').replace('<circle cx="512" cy="512" r="470" fill="#fff"/>', '<circle cx="512" cy="512" r="470" fill="#e0e0e0" stroke="#777" stroke-width="8"/>')
}

async function qrModules (text) {
  const qr = QRCode.create(text, { errorCorrectionLevel: 'M' })
  return { size: qr.modules.size, at: (x, y) => qr.modules.get(x, y) }
}

async function qrSvg (text, { x, y, box, dotted }) {
  const m = await qrModules(text)
  const cell = box / (m.size + 8)
  let cells = ''
  for (let r = 0; r < m.size; r++) {
    for (let c = 0; c < m.size; c++) {
      if (!m.at(c, r)) continue
      const cx = x + (c + 4) * cell
      const cy = y + (r + 4) * cell
      cells += dotted
        ? `<circle cx="${cx + cell / 2}" cy="${cy + cell / 2}" r="${cell * 0.45}"/>`
        : `<rect x="${cx}" y="${cy}" width="${cell + 0.3}" height="${cell + 0.3}"/>`
    }
  }
  return `<g fill="#111">${cells}</g>`
}

async function main () {
  const work = mkdtempSync(path.join(tmpdir(), 'draw-'))
  const ctx = await chromium.launchPersistentContext(work, {
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking']
  })
  const page = await ctx.newPage()
  async function render (svg, width, height, out, { omitBackground = false } = {}) {
    await page.setViewportSize({ width, height })
    await page.setContent(`<html><body style="margin:0">${svg}</body></html>`)
    await page.screenshot({ path: out, omitBackground, clip: { x: 0, y: 0, width, height } })
  }
  try {
    const lightLogo = path.join(assets, 'logo.png')
    await render(logoSvg({ ink: '#111111', paper: '#fafafa', sub: '#555555' }), 1024, 341, lightLogo)
    execFileSync('convert', [lightLogo, '-alpha', 'off', '-strip', lightLogo])
    for (const name of ['favicon.png', 'logo.png', 'slogo.png']) execFileSync('cp', [lightLogo, path.join(pub, name)])
    const darkLogo = path.join(assets, 'logo_dark.png')
    await render(logoSvg({ ink: '#ffffff', paper: '#0b1b3a', sub: '#c8d3e6' }), 1024, 341, darkLogo, { omitBackground: true })
    execFileSync('convert', [darkLogo, '-alpha', 'set', '-strip', 'PNG32:' + darkLogo])
    writeFileSync(path.join(assets, 'background.svg'), background)
    writeFileSync(path.join(assets, 'page-style-dark.svg'), styleThumb('#434343', '#001529', '#1f1f1f'))
    writeFileSync(path.join(assets, 'page-style-light.svg'), styleThumb('#d9d9d9', '#ffffff', '#f0f2f5'))

    for (const [file, kind, extra] of avatars) {
      const out = path.join(pub, 'avatars', file + '.png')
      await render(animal(kind, extra), 1024, 1024, out)
      execFileSync('convert', [out, '-colorspace', 'Gray', '-strip', out])
    }
    const cat = path.join(work, 'cat.png')
    await render(catWithGlasses(), 1024, 1024, cat)
    execFileSync('convert', [cat, '-colorspace', 'Gray', '-resize', '800x800', '-quality', '88', '-strip', path.join(pub, 'avatar2.jpg')])

    const douyinSvg = `<svg xmlns="http://www.w3.org/2000/svg" width="970" height="1024" viewBox="0 0 970 1024">
      <rect width="970" height="1024" fill="#ffffff"/>
      <rect x="40" y="40" width="890" height="944" rx="40" fill="#f4f5f7" stroke="#e0e0e0" stroke-width="4"/>
      <circle cx="160" cy="150" r="60" fill="#111"/><text x="160" y="172" font-family="DejaVu Sans" font-weight="700" font-size="56" fill="#fff" text-anchor="middle">O</text>
      <text x="250" y="140" font-family="WenQuanYi Micro Hei, DejaVu Sans" font-weight="700" font-size="50" fill="#111">Orvanti AI</text>
      <text x="250" y="196" font-family="WenQuanYi Micro Hei, DejaVu Sans" font-size="34" fill="#666">抖音号：orvanti_ai</text>
      <rect x="175" y="260" width="620" height="620" rx="24" fill="#fff"/>
      ${await qrSvg('orvanti-ai-douyin-account', { x: 175, y: 260, box: 620 })}
      <text x="485" y="940" font-family="WenQuanYi Micro Hei, DejaVu Sans" font-size="32" fill="#888" text-anchor="middle">打开抖音，扫一扫关注</text>
    </svg>`
    const douyin = path.join(work, 'douyin.png')
    await render(douyinSvg, 970, 1024, douyin)
    execFileSync('convert', [douyin, '-quality', '90', '-strip', 'JPEG:' + path.join(assets, 'qr-douyin.png')])

    const xhsSvg = `<svg xmlns="http://www.w3.org/2000/svg" width="410" height="397" viewBox="0 0 410 397">
      <rect width="410" height="397" fill="#ffffff"/>
      ${await qrSvg('orvanti-ai-xiaohongshu-account', { x: 16, y: 10, box: 378, dotted: true })}
    </svg>`
    const xhs = path.join(work, 'xhs.png')
    await render(xhsSvg, 410, 397, xhs)
    execFileSync('convert', [xhs, '-quality', '90', '-strip', 'JPEG:' + path.join(assets, 'qr-xiaohongshu.png')])
  } finally {
    await ctx.close()
    rmSync(work, { recursive: true, force: true })
  }
}

await main()
