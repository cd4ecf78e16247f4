// The analysis workspace's shared state and the actions that change it: the signed-in user and
// the entitlements, the watchlist with its prices, the markets offered for adding, the selected
// instrument and timeframe, the add-stock and history dialogs, and the analysis run with its task
// polling (analysisRun.js). The page makes one when it is created, hands its fields to its regions
// as properties, calls its actions from their events and disposes of it when it goes, which stops
// the price refresh and the task polling.
//
// `ui` is what the workspace needs of the page: `t(key, values)` (catalogue texts), `message`
// (the kit's transient messages), `confirm(options)` (the kit's confirmation dialog), `signIn()`
// (opens the sign-in page, back to the workspace after it), `lang()` (the interface language),
// `knownUser()` (the store's user record) and `setUser(record)` (replaces it).
import Vue from 'vue'
import { getWatchlist, getWatchlistPrices, removeWatchlist, getEntitlements, getMarketTypes } from './workspaceApi'
import { readAccessToken } from '@/core/storage'
import { requestUserInfo } from '@/core/api/authApi'
import { handleUnauthorized, isUnauthorizedError } from '@/core/authSession'
import { isSuccess, replyMessage } from '@/core/envelope'
import { hasKey } from '@/core/utils/listReads'
import { plainText } from '@/core/utils/textReads'
import {
  DEFAULT_TIMEFRAME, MARKET_KEY_PREFIX, analysisLanguage, instrumentKeyOf, isProcessingRow, rebuildResultFromRow,
  fullResultOf, shownResult, watchlistAtLimit, watchlistEntitlementOf, getAppDomesticMarketTypes, filterAppMarketTypes,
  readMarketTypes, readWatchlist, readPriceRecords, readEntitlements, quotaNumber
} from './workspaceModel'
import { createAnalysisRun, runFields } from './analysisRun'

const WATCHLIST_PRICE_REFRESH_MS = 300000

export function createWorkspace (ui) {
  const state = Vue.observable({
    // the signed-in user's id (none for a guest, or until known) and entitlements (null likewise)
    userId: null,
    entitlements: null,
    // the watchlist in the service's order, each entry with its price, change and percent change
    watchlist: [],
    // instrument key -> { price, change (percent) } of the last price load
    watchlistPrices: {},
    marketTypes: [],
    selectedSymbol: null,
    selectedTimeframe: DEFAULT_TIMEFRAME,
    showAddStockModal: false,
    showHistoryModal: false,
    ...runFields()
  })
  let priceTimer = null
  let disposed = false

  // the stored token, never the store's: the workspace is open to guests
  function hasToken () {
    return readAccessToken() !== null
  }

  function language () {
    return analysisLanguage(ui.lang())
  }

  async function loadEntitlements () {
    if (!hasToken()) {
      state.entitlements = null
      return
    }
    try {
      const reply = await getEntitlements()
      const entitlements = isSuccess(reply) ? readEntitlements(reply.data) : null
      if (entitlements) state.entitlements = entitlements
    } catch (e) {
      console.warn('Load entitlements failed:', e && e.message)
    }
  }

  // Resolves with whether the service gave the user's record.
  async function refreshUserInfoFromServer () {
    if (!hasToken()) return false
    try {
      const reply = await requestUserInfo()
      if (isSuccess(reply) && reply.data) {
        state.userId = hasKey(reply.data.id) ? reply.data.id : null
        ui.setUser(reply.data)
        return true
      }
    } catch (e) {
      // the previous user record stays
    }
    return false
  }

  async function loadUserInfo () {
    if (!hasToken()) {
      state.userId = null
      return
    }
    const known = ui.knownUser()
    if (known && known.email && hasKey(known.id)) state.userId = known.id
    // without the user's id no watchlist call is made
    else if (!(await refreshUserInfoFromServer())) return
    await loadWatchlist()
  }

  async function loadMarketTypes () {
    let types
    try {
      const reply = await getMarketTypes()
      if (isSuccess(reply) && Array.isArray(reply.data)) {
        types = filterAppMarketTypes(readMarketTypes(reply.data)
          .map((t) => ({ value: t.value, i18nKey: t.i18nKey || MARKET_KEY_PREFIX + t.value })))
      }
    } catch (e) {
      types = undefined
    }
    state.marketTypes = types || getAppDomesticMarketTypes()
  }

  async function loadWatchlist () {
    if (!state.userId) return
    try {
      const reply = await getWatchlist({ userid: state.userId })
      if (!isSuccess(reply) || !reply.data) return
      state.watchlist = readWatchlist(reply.data)
        .map((item) => ({ ...item, price: 0, change: 0, changePercent: 0 }))
    } catch (e) {
      return
    }
    await loadWatchlistPrices()
  }

  async function loadWatchlistPrices () {
    if (!state.watchlist.length) return
    const pairs = state.watchlist.map((item) => ({ market: item.market, symbol: item.symbol }))
    let reply
    try {
      reply = await getWatchlistPrices({ watchlist: pairs })
    } catch (e) {
      return
    }
    if (!isSuccess(reply) || !Array.isArray(reply.data)) return
    const prices = {}
    const records = {}
    for (const record of readPriceRecords(reply.data)) {
      const key = instrumentKeyOf(record)
      prices[key] = { price: record.price || 0, change: record.changePercent || 0 }
      records[key] = record
    }
    state.watchlistPrices = prices
    state.watchlist = state.watchlist.map((item) => {
      const record = records[instrumentKeyOf(item)]
      if (!record) return item
      return { ...item, price: record.price || 0, change: record.change || 0, changePercent: record.changePercent || 0 }
    })
  }

  // Loads the prices every five minutes while the list holds entries, and at once when it does.
  function startWatchlistPriceRefresh () {
    if (disposed) return
    if (priceTimer) clearInterval(priceTimer)
    priceTimer = setInterval(() => {
      if (state.watchlist.length) loadWatchlistPrices()
    }, WATCHLIST_PRICE_REFRESH_MS)
    if (state.watchlist.length) loadWatchlistPrices()
  }

  async function removeFromWatchlist (item) {
    if (!state.userId) return
    let reply
    try {
      reply = await removeWatchlist({ userid: state.userId, symbol: item.symbol, market: item.market })
    } catch (e) {
      if (isUnauthorizedError(e)) {
        const body = e && e.response && e.response.data
        handleUnauthorized({ description: body && body.msg, force: true })
      } else {
        ui.message.error(ui.t('dashboard.analysis.message.removeStockFailed'))
      }
      return
    }
    if (isSuccess(reply)) {
      ui.message.success(ui.t('dashboard.analysis.message.removeStockSuccess'))
      await loadWatchlist()
      await loadEntitlements()
    } else if (reply && reply.code === 401) {
      handleUnauthorized({ description: reply.msg, force: true })
    } else {
      ui.message.error(replyMessage(reply, ui.t('dashboard.analysis.message.removeStockFailed')))
    }
  }

  function clearAnalysisError () {
    state.analysisError = null
    state.analysisErrorTone = 'error'
  }

  // Points the workspace at an instrument (or at none) and leaves the report area as it is.
  function setSelection (key) {
    state.selectedSymbol = key
  }

  // A newly chosen instrument starts with an empty report area.
  function selectInstrument (key) {
    state.selectedSymbol = key
    state.analysisResult = null
    clearAnalysisError()
  }

  function setTimeframe (timeframe) {
    state.selectedTimeframe = timeframe
  }

  // Guests are sent to sign in; a full watchlist is only named.
  function openAddStockModal () {
    if (!hasToken()) {
      ui.signIn()
      return
    }
    if (watchlistAtLimit(state.entitlements)) {
      ui.message.warning(ui.t('aiAssetAnalysis.quota.watchlistFull', { limit: quotaNumber(watchlistEntitlementOf(state.entitlements).limit) }))
      return
    }
    state.showAddStockModal = true
  }

  function closeAddStockModal () {
    state.showAddStockModal = false
  }

  async function onStockAdded () {
    await loadWatchlist()
    await loadEntitlements()
  }

  function openHistoryModal () {
    state.showHistoryModal = true
  }

  function closeHistoryModal () {
    state.showHistoryModal = false
  }

  // Shows a history row in the report area (a row still being analysed has nothing to show) under
  // the row's instrument, and closes the history.
  function viewHistoryResult (row) {
    if (!row) return
    if (isProcessingRow(row)) {
      ui.message.info(ui.t('fastAnalysis.analysisStillProcessing'))
      return
    }
    clearAnalysisError()
    state.analysisResult = shownResult(fullResultOf(row) || rebuildResultFromRow(row))
    // a row without a readable instrument leaves the selection as it is (no key of raw fields)
    if (hasKey(row.market) && hasKey(row.symbol)) state.selectedSymbol = plainText(row.market) + ':' + plainText(row.symbol)
    state.showHistoryModal = false
  }

  const run = createAnalysisRun(state, {
    ui, hasToken, language, loadEntitlements, refreshUserInfoFromServer, clearAnalysisError, viewHistoryResult,
    isDisposed: () => disposed
  })

  // What the page starts when it is created: the user (and with the user's id the watchlist), the
  // markets offered for adding, and for a stored login the entitlements and the watchlist.
  function start () {
    loadUserInfo()
    loadMarketTypes()
    if (hasToken()) {
      loadEntitlements()
      loadWatchlist()
    }
  }

  // Stops the price refresh and the task polling; requests in flight are not cancelled, and no
  // timer starts afterwards.
  function dispose () {
    disposed = true
    if (priceTimer) clearInterval(priceTimer)
    priceTimer = null
    run.stopTaskPolling()
  }

  return {
    state,
    hasToken,
    language,
    start,
    dispose,
    loadEntitlements,
    loadUserInfo,
    refreshUserInfoFromServer,
    loadMarketTypes,
    loadWatchlist,
    loadWatchlistPrices,
    startWatchlistPriceRefresh,
    removeFromWatchlist,
    setSelection,
    selectInstrument,
    setTimeframe,
    openAddStockModal,
    closeAddStockModal,
    onStockAdded,
    openHistoryModal,
    closeHistoryModal,
    viewHistoryResult,
    ...run
  }
}
