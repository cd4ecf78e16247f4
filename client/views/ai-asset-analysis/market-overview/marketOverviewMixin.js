// The market overview of the analysis view: hydration from the session cache, the four loads
// (sentiment, index strip, heatmap, calendar) and the economic event's insight polling.
import {
  getMarketSentiment, getMarketOverview, getMarketHeatmap, getEconomicCalendar, getCalendarEventDetail
} from '../globalMarketApi'
import { isSuccess } from '@/core/envelope'
import {
  sessionCache, marketCacheKeys, MARKET_CACHE_TTL, HEATMAP_GRACE_MS, mergeHeatmapSections,
  isDomesticHeatmapFresh, heatmapHasCells, scheduleIdle
} from '../sessionCache'
import {
  INSIGHT_POLL_MS, INSIGHT_RETRY_MS, INSIGHT_MAX_REPOLLS, INSIGHT_MAX_RETRY_ATTEMPT
} from './overviewModel'

const usable = (reply) => isSuccess(reply) && reply.data !== undefined && reply.data !== null
const valueOf = (entry) => (entry && entry.value !== undefined ? entry.value : null)
const isRecord = (v) => v !== null && typeof v === 'object' && !Array.isArray(v)

export default {
  data () {
    return {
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
    }
  },

  beforeDestroy () {
    this._cancelCalendarPoll()
    // replies still in flight for the open event are dropped
    this.calendarDetailSeq = (this.calendarDetailSeq || 0) + 1
  },

  methods: {
    hydrateMarketCache () {
      try {
        const sentiment = sessionCache.read(marketCacheKeys.sentiment)
        if (isRecord(sentiment)) {
          this.marketData.fearGreed = sentiment.fearGreed ?? null
          this.marketData.vix = sentiment.vix ?? null
          this.marketData.dxy = sentiment.dxy ?? null
          if (sentiment.profile) this.marketProfile = sentiment.profile
        }
        const indices = sessionCache.read(marketCacheKeys.indices)
        if (Array.isArray(indices)) this.marketData.indices = indices
        const heatmap = sessionCache.read(marketCacheKeys.heatmap, HEATMAP_GRACE_MS)
        if (isRecord(heatmap)) {
          let merged = mergeHeatmapSections({}, heatmap)
          if (!sessionCache.isFresh(marketCacheKeys.heatmap)) merged = mergeHeatmapSections(merged)
          this.marketData.heatmap = merged
          if (heatmap.profile) this.marketProfile = heatmap.profile
        }
        const calendar = sessionCache.read(marketCacheKeys.calendar)
        if (Array.isArray(calendar)) this.marketData.calendar = calendar
      } catch (e) { /* hydration is best effort */ }
    },

    scheduleMarketLoad () {
      scheduleIdle(() => {
        if (!this._isDestroyed) this.loadMarketData()
      })
    },

    async loadMarketData (force = false) {
      const forced = force === true
      this.loadingMarket = true
      this.loadSentimentData(forced)
      this.loadCalendarData(forced)
      if (this.marketProfile === 'domestic') this.loadHeatmapData(forced)
      await this.loadIndicesData(forced)
      if (this.marketProfile !== 'domestic') this.loadHeatmapData(forced)
    },

    checkAllLoaded () {
      if (!this.loadingSentiment && !this.loadingIndices && !this.loadingHeatmap && !this.loadingCalendar) {
        this.loadingMarket = false
      }
    },

    _takeProfile (data) {
      if (data && data.profile) this.marketProfile = data.profile
    },

    // The frame every overview load shares: an ordinary load is spared while its cache entry is
    // fresh and the view holds the data; otherwise the flag is set while the request runs, and
    // `use` takes a reply, `failed` a failed request (after the console line).
    async _marketLoad ({ force, flag, cacheKey, holds, send, use, failure, failed = () => {} }) {
      if (!force && sessionCache.isFresh(cacheKey) && holds()) {
        this[flag] = false
        this.checkAllLoaded()
        return
      }
      this[flag] = true
      try {
        use(await send())
      } catch (e) {
        console.warn(failure, e)
        failed()
      } finally {
        this[flag] = false
        this.checkAllLoaded()
      }
    },

    loadSentimentData (force = false) {
      return this._marketLoad({
        force,
        flag: 'loadingSentiment',
        cacheKey: marketCacheKeys.sentiment,
        holds: () => this.marketData.fearGreed !== null,
        send: getMarketSentiment,
        failure: 'Load sentiment failed:',
        use: (reply) => {
          if (!usable(reply)) return
          const data = reply.data
          this._takeProfile(data)
          this.marketData.fearGreed = valueOf(data.fear_greed)
          this.marketData.vix = valueOf(data.vix)
          this.marketData.dxy = valueOf(data.dxy)
          sessionCache.write(marketCacheKeys.sentiment, {
            fearGreed: this.marketData.fearGreed,
            vix: this.marketData.vix,
            dxy: this.marketData.dxy,
            profile: data.profile || this.marketProfile
          }, MARKET_CACHE_TTL.sentiment)
        }
      })
    },

    loadIndicesData (force = false) {
      return this._marketLoad({
        force,
        flag: 'loadingIndices',
        cacheKey: marketCacheKeys.indices,
        holds: () => this.marketData.indices.length > 0,
        send: getMarketOverview,
        failure: 'Load indices failed:',
        use: (reply) => {
          if (!usable(reply)) return
          this._takeProfile(reply.data)
          const list = Array.isArray(reply.data.indices) ? reply.data.indices : []
          this.marketData.indices = list
          sessionCache.write(marketCacheKeys.indices, list, MARKET_CACHE_TTL.indices)
        }
      })
    },

    loadHeatmapData (force = false) {
      if (this.loadingHeatmap) return Promise.resolve()
      // an unusable reply or a failure turns what is shown into previous data, never fresh
      const keepAsPrevious = () => {
        this.marketData.heatmap = mergeHeatmapSections(this.marketData.heatmap)
        sessionCache.write(marketCacheKeys.heatmap, this.marketData.heatmap, 0)
      }
      return this._marketLoad({
        force,
        flag: 'loadingHeatmap',
        cacheKey: marketCacheKeys.heatmap,
        holds: () => heatmapHasCells(this.marketData.heatmap),
        send: () => getMarketHeatmap(force ? { force: 'true' } : undefined),
        failure: 'Load heatmap failed:',
        failed: keepAsPrevious,
        use: (reply) => {
          if (!usable(reply) || !isRecord(reply.data)) {
            keepAsPrevious()
            return
          }
          this._takeProfile(reply.data)
          const merged = mergeHeatmapSections(this.marketData.heatmap, reply.data)
          this.marketData.heatmap = merged
          sessionCache.write(marketCacheKeys.heatmap, merged, isDomesticHeatmapFresh(merged) ? MARKET_CACHE_TTL.heatmap : 0)
        }
      })
    },

    loadCalendarData (force = false) {
      return this._marketLoad({
        force,
        flag: 'loadingCalendar',
        cacheKey: marketCacheKeys.calendar,
        holds: () => this.marketData.calendar.length > 0,
        send: getEconomicCalendar,
        failure: 'Load calendar failed:',
        use: (reply) => {
          // the calendar's reply is usable without data: no events
          if (!isSuccess(reply)) return
          const list = Array.isArray(reply.data) ? reply.data : []
          this.marketData.calendar = list
          sessionCache.write(marketCacheKeys.calendar, list, MARKET_CACHE_TTL.calendar)
        }
      })
    },

    _cancelCalendarPoll () {
      if (this.calendarDetailPollTimer) clearTimeout(this.calendarDetailPollTimer)
      this.calendarDetailPollTimer = null
    },

    openCalendarDetail (event) {
      if (!event) return
      this._cancelCalendarPoll()
      // every opening gets its own number; replies of an earlier opening are dropped
      this.calendarDetailSeq = (this.calendarDetailSeq || 0) + 1
      this.selectedCalendarEvent = event
      this.calendarDetailExtra = null
      this.calendarDetailVisible = true
      this.fetchCalendarDetail(event, 0)
    },

    closeCalendarDetail () {
      this._cancelCalendarPoll()
      this.calendarDetailSeq = (this.calendarDetailSeq || 0) + 1
      this.calendarDetailVisible = false
      this.selectedCalendarEvent = null
      this.calendarDetailExtra = null
      this.calendarDetailLoading = false
    },

    async fetchCalendarDetail (event, attempt = 0) {
      const seq = this.calendarDetailSeq || 0
      const current = () => seq === (this.calendarDetailSeq || 0) && this.selectedCalendarEvent === event
      const again = (delay) => {
        this.calendarDetailPollTimer = setTimeout(() => {
          this.calendarDetailPollTimer = null
          this.fetchCalendarDetail(event, attempt + 1)
        }, delay)
      }
      this.calendarDetailLoading = true
      try {
        const reply = await getCalendarEventDetail(event)
        if (!current()) return
        if (usable(reply)) {
          if (reply.data.status === 'generating' && attempt < INSIGHT_MAX_REPOLLS) {
            again(INSIGHT_POLL_MS)
            return
          }
          this.calendarDetailExtra = reply.data
        }
      } catch (e) {
        if (!current()) return
        console.warn('Load calendar detail failed:', e)
        if (attempt < INSIGHT_MAX_RETRY_ATTEMPT) {
          again(INSIGHT_RETRY_MS)
          return
        }
      }
      this.calendarDetailLoading = false
    }
  }
}
