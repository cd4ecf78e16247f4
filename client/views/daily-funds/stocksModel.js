// The constituent-stocks card's rules: which reply counts, its texts and formats.
import { successData } from '@/core/envelope'
import { beijingTimeOfDay, serviceTimeOrNull } from './beijingTime.js'
import { finiteOrNull } from './sectorModel.js'
import { fixedDigits } from '@/core/utils/numberReads'
import { plainText } from '@/core/utils/textReads'
import { recordsOf, withKeys, distinctBy } from '@/core/utils/listReads'

export const STOCKS_PAGE_SIZE = 5
export const STOCKS_FAILURE = '股票行情暂时无法更新，稍后自动重试'
export const TRADE_DATE_SWITCHED = '交易日期已切换，等待资金页更新'

// The reply's data when it is for this sector and kind and carries a row list, else null; its rows
// are the stock records with a symbol (the table's row key; a repeated one left out), symbol and
// name as texts and the quote time only when it is one.
export function countingStocks (reply, code, kind) {
  const data = successData(reply)
  if (!data || typeof data !== 'object') return null
  if (data.board_code !== code || data.kind !== kind || !Array.isArray(data.rows)) return null
  const rows = distinctBy(recordsOf(data.rows, withKeys('symbol')).map((row) => ({
    ...row, symbol: plainText(row.symbol), name: plainText(row.name), quoted_at: serviceTimeOrNull(row.quoted_at)
  })), (row) => row.symbol)
  return { ...data, rows }
}

export function stocksEmptyText ({ code, tradeDate, error, info, loading }) {
  if (!code || !tradeDate) return '选择板块后查看成分股'
  if (error) return error
  const status = info && info.status
  if (status === 'preparing') return '盘前准备中，09:25 后展示'
  if (loading || status === 'loading') return '正在获取板块成分股…'
  if (info && info.reason === 'date_mismatch') return '尚未取得对应交易日的股票行情，稍后自动重试'
  if (status === 'unavailable') return '股票行情暂未获取成功，稍后自动重试'
  return '该板块暂无对应交易日的成分股行情'
}

// "行情时间 HH:MM:SS" of the latest quote, by text order; "等待行情" without one.
export function quoteLabel (rows) {
  let latest = ''
  for (const row of rows) {
    const at = row && typeof row.quoted_at === 'string' ? row.quoted_at : ''
    if (at > latest) latest = at
  }
  const time = latest ? beijingTimeOfDay(latest) : ''
  return time ? '行情时间 ' + time : '等待行情'
}

export function formatPrice (value) {
  const n = finiteOrNull(value)
  return n === null ? '—' : fixedDigits(n, 2)
}

export function lastPage (count) {
  return Math.max(1, Math.ceil(count / STOCKS_PAGE_SIZE))
}
