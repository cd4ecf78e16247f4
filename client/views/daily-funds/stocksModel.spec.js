import { countingStocks, quoteLabel } from './stocksModel.js'
import { describeListReads } from '@test/listReadTable'

describeListReads([
  ['money flow', 'sector stocks rows', { symbol: '600000', quoted_at: '2026-03-05T01:31:00' },
    (l) => (countingStocks({ code: 1, data: { board_code: 'BK1', kind: 'industry', rows: l } }, 'BK1', 'industry') || { rows: [] }).rows, quoteLabel]
])
