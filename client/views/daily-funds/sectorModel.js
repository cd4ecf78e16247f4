// Sector labels, order, flow lists and the amount, percent and tone formats that every part of
// the money-flow page shares. Pure functions without state.
import { finiteNumber, fixedDigits, scaledDigits } from '@/core/utils/numberReads'

export const sectorLabelReasons = Object.freeze({
  index: '指数 / 成分标签',
  trading: '交易机制 / 通道标签',
  market_label: '持仓 / 统计 / 样本标签'
})

const tradingLabelNames = new Set([
  '融资融券', '融资融券标的', '两融标的', '融资标的', '融券标的', '转融券标的', '转融通', '融资余额增加',
  '沪股通', '深股通', '沪深股通', '港股通', '港股通标的', '沪股通标的', '深股通标的', '陆股通', '北向资金',
  '可转债', '转债标的', '科创板做市商', '科创板做市股', '注册制次新股', '股转系统', 'AH股', 'AB股', 'GDR',
  '北交所', 'ST', '*ST', 'ST股', '*ST股', '风险警示', '退市预警', '退市整理', '摘帽', '近期摘帽', 'B股'
])

const marketLabelNames = new Set([
  '机构重仓', '基金重仓', '社保重仓', '券商重仓', 'QFII重仓', '证金持股', '养老金持股', '保险重仓', '新股与次新股',
  '新股', '次新股', '预盈预增', '预亏预减', '年报预增', '中报预增', '半年报预增', '高送转', '送转预期', '高股息',
  '红利股', '低价股', '高价股', '百元股', '破净股', '低市盈率', '低市净率', '近期新高', '近期新低', '微盘股',
  '大盘成长', '中盘成长', '小盘成长', '大盘价值', '中盘价值', '小盘价值', '深成500', '创业成份', '创业板成份',
  '宁组合', '养老金', '股权集中', '股权分散', '密集调研', '券商金股', '长期破净', '红利破净股', '高市盈率',
  '高市净率', '破发股', '破增发价股', '东方财富热股', '最近多板', '超跌股', '历史新高', '百日新高', '连续亏损',
  '微利股', '周期股', '价值股', '行业龙头', '权重股', '趋势股', '反转股', '题材股', '外资背景', '高成长股',
  '先进制造风格', '消费风格', '医药医疗风格', '科技风格', '金融地产风格', '中字头'
])

const marketLabelPatterns = [
  /^(?:大盘|中盘|小盘|微盘)(?:股|成长|价值|精选)$/,
  /^(?:机构|基金|公募|私募|社保|券商|保险|险资|信托|QFII|证金|养老金|大基金)(?:重仓|持股|新进|增仓|减仓|加仓|建仓|减持|增持)(?:股)?$/i,
  /^(?:20[0-9]{2})?(?:一季报|中报|半年报|三季报|年报|季报|业绩)(?:预增|预减|预盈|预亏|扭亏|首亏|续亏|续盈|预喜|预忧)$/,
  /^昨日(?:涨停|跌停|连板|首板|触板|炸板|高换手|高振幅|打二板以上)(?:表现|_含一字|含一字)?$/
]

const INDEX_WORDS = /指数|成分股|成份股/
const INDEX_PREFIX = /^(?:上证|深证|中证|国证|巨潮|央视|富时|标普|标准普尔|MSCI|罗素|恒生|纳斯达克|道琼斯)/i
const INDEX_CODE = /^(?:沪深|HS|ZZ|SZ)[0-9]+_?$/i
const INDEX_BOARD = /^(?:创业板|创业|科创板|科创|北证)(?:[0-9]+|综指|成指|综)$/

function labelKey (name) {
  const key = String(name === undefined || name === null ? '' : name).normalize('NFKC').replace(/\s+/gu, '')
  return key.endsWith('概念') || key.endsWith('板块') ? key.slice(0, -2) : key
}

// "index", "trading", "market_label", or null for a real industry or theme.
export function classifySectorLabel (name) {
  const key = labelKey(name)
  if (INDEX_WORDS.test(key) || INDEX_PREFIX.test(key) || INDEX_CODE.test(key) || INDEX_BOARD.test(key)) return 'index'
  if (tradingLabelNames.has(key)) return 'trading'
  if (marketLabelNames.has(key) || marketLabelPatterns.some((re) => re.test(key))) return 'market_label'
  return null
}

const codeCollator = new Intl.Collator('en', { numeric: true })
const nameCollator = new Intl.Collator('zh-CN')
const text = (value) => (value === undefined || value === null ? '' : String(value))

// The sector order: codes with numeric runs by value, then names in pinyin order.
export function compareSectorOrder (a, b) {
  const byCode = codeCollator.compare(text(a && a.code), text(b && b.code))
  return byCode !== 0 ? byCode : nameCollator.compare(text(a && a.name), text(b && b.name))
}

// Real sectors and the label boards left out of them, both in sector order.
export function splitSectorRows (list) {
  const rows = []
  const excluded = []
  for (const row of Array.isArray(list) ? list : []) {
    if (!row || text(row.code) === '' || text(row.name) === '') continue
    const reason = classifySectorLabel(row.name)
    if (reason) excluded.push(Object.freeze({ ...row, exclusion_reason: reason }))
    else rows.push(row)
  }
  rows.sort(compareSectorOrder)
  excluded.sort(compareSectorOrder)
  return { rows: Object.freeze(rows), excluded: Object.freeze(excluded) }
}

// A number of a reply (as the core reads one), or null.
export const finiteOrNull = (value) => finiteNumber(value)

// Inflows (main_net above 0, largest first) or outflows (below 0, largest outflow first).
export function rankSectorFlows (list, side) {
  const rows = Array.isArray(list) ? list : []
  const inflow = side === 'in'
  return rows
    .filter((row) => {
      const v = finiteOrNull(row && row.main_net)
      return v !== null && (inflow ? v > 0 : v < 0)
    })
    .sort((a, b) => (inflow ? finiteOrNull(b.main_net) - finiteOrNull(a.main_net) : finiteOrNull(a.main_net) - finiteOrNull(b.main_net)))
}

export const MINUS = '\u2212'

// Yuan as 亿, 万 or 元 with a sign and two decimals; "—" for a missing or unreadable amount.
export function formatCnyAmount (value) {
  // the empty text is the one text that counts as an amount, of 0
  const v = value === '' ? 0 : finiteOrNull(value)
  if (v === null) return '—'
  const a = Math.abs(v)
  const [unit, power] = a >= 1e8 ? ['亿', -8] : a >= 1e4 ? ['万', -4] : ['元', 0]
  const sign = v < 0 ? MINUS : v > 0 ? '+' : ''
  return sign + scaledDigits(a, power, 2) + unit
}

// A signed percentage with two decimals; "—" when missing.
export function percent (value) {
  const v = finiteOrNull(value)
  if (v === null) return '—'
  const sign = v < 0 ? '-' : v > 0 ? '+' : ''
  return sign + fixedDigits(Math.abs(v), 2) + '%'
}

// The colour class of a rise or inflow, a fall or outflow, or neither.
export function tone (value) {
  const v = finiteOrNull(value)
  if (v === null || v === 0) return 'neutral'
  return v > 0 ? 'positive' : 'negative'
}
