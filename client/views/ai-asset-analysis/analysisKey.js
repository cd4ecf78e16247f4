// The deep-link rule of the start page: only a China futures main contract or a six-digit A-share
// becomes an instrument key; anything else gives the empty text, which the page ignores.
export function toAnalysisKey ({ market, symbol } = {}) {
  if (market === 'CNFutures' && typeof symbol === 'string' && /^[A-Z]{1,3}0$/.test(symbol)) return 'CNFutures:' + symbol
  if (market === 'CNStock' && typeof symbol === 'string' && /^\d{6}$/.test(symbol)) return 'CNStock:' + symbol
  return ''
}
