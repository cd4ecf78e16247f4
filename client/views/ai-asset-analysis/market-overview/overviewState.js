// The market overview of the analysis workspace: its state, hydrated from the session cache, the
// four loads (sentiment, index strip, heatmap, calendar) and the economic event's insight polling.
// The page makes one when it is created and disposes of it when it goes, which cancels a scheduled
// re-poll and drops the replies still on their way for the open event.
import Vue from 'vue'
import {
  getMarketSentiment, getMarketOverview, getMarketHeatmap, getEconomicCalendar, getCalendarEventDetail
} from '../globalMarketApi'
import { isSuccess } from '@/core/envelope'
import { recordsOf } from '@/core/utils/listReads'
import {
  sessionCache, marketCacheKeys, MARKET_CACHE_TTL, HEATMAP_GRACE_MS, mergeHeatmapSections,
  isDomesticHeatmapFresh, heatmapHasCells, scheduleIdle
} from '../sessionCache'
import {
  INSIGHT_POLL_MS, INSIGHT_RETRY_MS, INSIGHT_MAX_REPOLLS, INSIGHT_MAX_RETRY_ATTEMPT,
  readProfile, readSentimentValue, readIndex, readCalendarEvent, readEventDetail
} from './overviewModel'

const usable = (reply) => isSuccess(reply) && reply.data !== undefined && reply.data !== null
const readIndices = (list) => recordsOf(list).map(readIndex)
const readCalendar = (list) => recordsOf(list).map(readCalendarEvent)
const isRecord = (v) => v !== null && typeof v === 'object' && !Array.isArray(v)

export function createMarketOverview () {
  const state = Vue.observable({
    marketProfile: 'domestic',
    heatmapType: 'cn_stocks',
    marketData: {
      fearGreed: null,
      vix: null,
      dxy: null,
      indices: [],
      heatmap: mergeHeatmapSections(),
      calendar: []
    },
    loadingMarket: false,
    loadingSentiment: false,
    loadingIndices: false,
    loadingHeatmap: false,
    loadingCalendar: false,
    calendarDetailVisible: false,
    selectedCalendarEvent: null,
    calendarDetailLoading: false,
    calendarDetailExtra: null,
    calendarDetailPollTimer: null
  })
  const { marketData } = state
  // every opening of an event gets its own number; replies of an earlier opening are dropped
  let calendarDetailSeq = 0
  let disposed = false

  function hydrateMarketCache () {
    try {
      const sentiment = sessionCache.read(marketCacheKeys.sentiment)
      if (isRecord(sentiment)) {
        marketData.fearGreed = readSentimentValue(sentiment.fearGreed)
        marketData.vix = readSentimentValue(sentiment.vix)
        marketData.dxy = readSentimentValue(sentiment.dxy)
        if (readProfile(sentiment.profile)) state.marketProfile = sentiment.profile
      }
      const indices = sessionCache.read(marketCacheKeys.indices)
      if (Array.isArray(indices)) marketData.indices = readIndices(indices)
      const heatmap = sessionCache.read(marketCacheKeys.heatmap, HEATMAP_GRACE_MS)
      if (isRecord(heatmap)) {
        let merged = mergeHeatmapSections({}, heatmap)
        if (!sessionCache.isFresh(marketCacheKeys.heatmap)) merged = mergeHeatmapSections(merged)
        marketData.heatmap = merged
        if (readProfile(heatmap.profile)) state.marketProfile = heatmap.profile
      }
      const calendar = sessionCache.read(marketCacheKeys.calendar)
      if (Array.isArray(calendar)) marketData.calendar = readCalendar(calendar)
    } catch (e) { /* hydration is best effort */ }
  }

  function scheduleMarketLoad () {
    scheduleIdle(() => {
      if (!disposed) loadMarketData()
    })
  }

  async function loadMarketData (force = false) {
    const forced = force === true
    state.loadingMarket = true
    loadSentimentData(forced)
    loadCalendarData(forced)
    if (state.marketProfile === 'domestic') loadHeatmapData(forced)
    await loadIndicesData(forced)
    if (state.marketProfile !== 'domestic') loadHeatmapData(forced)
  }

  function checkAllLoaded () {
    if (!state.loadingSentiment && !state.loadingIndices && !state.loadingHeatmap && !state.loadingCalendar) {
      state.loadingMarket = false
    }
  }

  function takeProfile (data) {
    if (data && readProfile(data.profile)) state.marketProfile = data.profile
  }

  // The frame every overview load shares: an ordinary load is spared while its cache entry is
  // fresh and the overview holds the data; otherwise the flag is set while the request runs, and
  // `use` takes a reply, `failed` a failed request (after the console line).
  async function marketLoad ({ force, flag, cacheKey, holds, send, use, failure, failed = () => {} }) {
    if (!force && sessionCache.isFresh(cacheKey) && holds()) {
      state[flag] = false
      checkAllLoaded()
      return
    }
    state[flag] = true
    try {
      use(await send())
    } catch (e) {
      console.warn(failure, e)
      failed()
    } finally {
      state[flag] = false
      checkAllLoaded()
    }
  }

  function loadSentimentData (force = false) {
    return marketLoad({
      force,
      flag: 'loadingSentiment',
      cacheKey: marketCacheKeys.sentiment,
      holds: () => marketData.fearGreed !== null,
      send: getMarketSentiment,
      failure: 'Load sentiment failed:',
      use: (reply) => {
        if (!usable(reply)) return
        const data = reply.data
        takeProfile(data)
        marketData.fearGreed = readSentimentValue(data.fear_greed)
        marketData.vix = readSentimentValue(data.vix)
        marketData.dxy = readSentimentValue(data.dxy)
        sessionCache.write(marketCacheKeys.sentiment, {
          fearGreed: marketData.fearGreed,
          vix: marketData.vix,
          dxy: marketData.dxy,
          profile: readProfile(data.profile) || state.marketProfile
        }, MARKET_CACHE_TTL.sentiment)
      }
    })
  }

  function loadIndicesData (force = false) {
    return marketLoad({
      force,
      flag: 'loadingIndices',
      cacheKey: marketCacheKeys.indices,
      holds: () => marketData.indices.length > 0,
      send: getMarketOverview,
      failure: 'Load indices failed:',
      use: (reply) => {
        if (!usable(reply)) return
        takeProfile(reply.data)
        const list = readIndices(reply.data.indices)
        marketData.indices = list
        sessionCache.write(marketCacheKeys.indices, list, MARKET_CACHE_TTL.indices)
      }
    })
  }

  function loadHeatmapData (force = false) {
    if (state.loadingHeatmap) return Promise.resolve()
    // an unusable reply or a failure turns what is shown into previous data, never fresh
    const keepAsPrevious = () => {
      marketData.heatmap = mergeHeatmapSections(marketData.heatmap)
      sessionCache.write(marketCacheKeys.heatmap, marketData.heatmap, 0)
    }
    return marketLoad({
      force,
      flag: 'loadingHeatmap',
      cacheKey: marketCacheKeys.heatmap,
      holds: () => heatmapHasCells(marketData.heatmap),
      send: () => getMarketHeatmap(force ? { force: 'true' } : undefined),
      failure: 'Load heatmap failed:',
      failed: keepAsPrevious,
      use: (reply) => {
        if (!usable(reply) || !isRecord(reply.data)) {
          keepAsPrevious()
          return
        }
        takeProfile(reply.data)
        const merged = mergeHeatmapSections(marketData.heatmap, reply.data)
        marketData.heatmap = merged
        sessionCache.write(marketCacheKeys.heatmap, merged, isDomesticHeatmapFresh(merged) ? MARKET_CACHE_TTL.heatmap : 0)
      }
    })
  }

  function loadCalendarData (force = false) {
    return marketLoad({
      force,
      flag: 'loadingCalendar',
      cacheKey: marketCacheKeys.calendar,
      holds: () => marketData.calendar.length > 0,
      send: getEconomicCalendar,
      failure: 'Load calendar failed:',
      use: (reply) => {
        // the calendar's reply is usable without data: no events
        if (!isSuccess(reply)) return
        const list = readCalendar(reply.data)
        marketData.calendar = list
        sessionCache.write(marketCacheKeys.calendar, list, MARKET_CACHE_TTL.calendar)
      }
    })
  }

  function setHeatmapType (type) {
    state.heatmapType = type
  }

  function cancelCalendarPoll () {
    if (state.calendarDetailPollTimer) clearTimeout(state.calendarDetailPollTimer)
    state.calendarDetailPollTimer = null
  }

  function openCalendarDetail (event) {
    if (!event) return
    cancelCalendarPoll()
    calendarDetailSeq += 1
    state.selectedCalendarEvent = event
    state.calendarDetailExtra = null
    state.calendarDetailVisible = true
    fetchCalendarDetail(event, 0)
  }

  function closeCalendarDetail () {
    cancelCalendarPoll()
    calendarDetailSeq += 1
    state.calendarDetailVisible = false
    state.selectedCalendarEvent = null
    state.calendarDetailExtra = null
    state.calendarDetailLoading = false
  }

  async function fetchCalendarDetail (event, attempt = 0) {
    const seq = calendarDetailSeq
    const current = () => seq === calendarDetailSeq && state.selectedCalendarEvent === event
    const again = (delay) => {
      state.calendarDetailPollTimer = setTimeout(() => {
        state.calendarDetailPollTimer = null
        fetchCalendarDetail(event, attempt + 1)
      }, delay)
    }
    state.calendarDetailLoading = true
    try {
      const reply = await getCalendarEventDetail(event)
      if (!current()) return
      if (usable(reply) && isRecord(reply.data)) {
        if (reply.data.status === 'generating' && attempt < INSIGHT_MAX_REPOLLS) {
          again(INSIGHT_POLL_MS)
          return
        }
        state.calendarDetailExtra = readEventDetail(reply.data)
      }
    } catch (e) {
      if (!current()) return
      console.warn('Load calendar detail failed:', e)
      if (attempt < INSIGHT_MAX_RETRY_ATTEMPT) {
        again(INSIGHT_RETRY_MS)
        return
      }
    }
    state.calendarDetailLoading = false
  }

  function dispose () {
    disposed = true
    cancelCalendarPoll()
    // replies still in flight for the open event are dropped
    calendarDetailSeq += 1
  }

  return {
    state,
    hydrateMarketCache,
    scheduleMarketLoad,
    loadMarketData,
    loadSentimentData,
    loadIndicesData,
    loadHeatmapData,
    loadCalendarData,
    setHeatmapType,
    openCalendarDetail,
    closeCalendarDetail,
    fetchCalendarDetail,
    dispose
  }
}
