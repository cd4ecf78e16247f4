// The watchlist column: the user's followed instruments with their last prices, refreshed every
// five minutes, the quota tag and removal.
import { getWatchlist, getWatchlistPrices, removeWatchlist } from '../workspaceApi'
import { handleUnauthorized, isUnauthorizedError } from '@/core/authSession'
import { marketTagColor } from '@/core/utils/market'
import { instrumentKeyOf, sparklinePoints } from '../workspaceModel'
import { isSuccess } from '@/core/envelope'

const WATCHLIST_PRICE_REFRESH_MS = 300000

export default {
  data () {
    return {
      watchlist: [],
      watchlistPrices: {},
      watchlistPriceTimer: null
    }
  },
  computed: {
    watchlistEntitlement () {
      return (this.entitlements && this.entitlements.watchlist) || null
    },
    watchlistQuotaLabel () {
      const w = this.watchlistEntitlement
      if (!w || !this._hasAuthToken()) return ''
      if (w.unlimited) return this.$t('freeAccess.watchlist')
      return w.count + '/' + w.limit
    },
    watchlistAtLimit () {
      const w = this.watchlistEntitlement
      return !!w && !w.unlimited && w.remaining <= 0
    },
    watchlistAddTooltip () {
      if (!this.watchlistAtLimit) return this.$t('dashboard.analysis.watchlist.addStock')
      return this.$t('aiAssetAnalysis.quota.watchlistFull', { limit: this.watchlistEntitlement.limit })
    }
  },
  methods: {
    async loadWatchlist () {
      if (!this.userId) return
      try {
        const reply = await getWatchlist({ userid: this.userId })
        if (!isSuccess(reply) || !reply.data) return
        this.watchlist = (Array.isArray(reply.data) ? reply.data : [])
          .map((item) => ({ ...item, price: 0, change: 0, changePercent: 0 }))
      } catch (e) {
        return
      }
      await this.loadWatchlistPrices()
    },

    async loadWatchlistPrices () {
      if (!this.watchlist.length) return
      const pairs = this.watchlist.map((item) => ({ market: item.market, symbol: item.symbol }))
      let reply
      try {
        reply = await getWatchlistPrices({ watchlist: pairs })
      } catch (e) {
        return
      }
      if (!isSuccess(reply) || !Array.isArray(reply.data)) return
      const prices = {}
      const records = {}
      for (const record of reply.data) {
        if (!record) continue
        const key = instrumentKeyOf(record)
        prices[key] = { price: record.price || 0, change: record.changePercent || 0 }
        records[key] = record
      }
      this.watchlistPrices = prices
      this.watchlist = this.watchlist.map((item) => {
        const record = records[instrumentKeyOf(item)]
        if (!record) return item
        return { ...item, price: record.price || 0, change: record.change || 0, changePercent: record.changePercent || 0 }
      })
    },

    startWatchlistPriceRefresh () {
      if (this.watchlistPriceTimer) clearInterval(this.watchlistPriceTimer)
      this.watchlistPriceTimer = setInterval(() => {
        if (this.watchlist.length) this.loadWatchlistPrices()
      }, WATCHLIST_PRICE_REFRESH_MS)
      if (this.watchlist.length) this.loadWatchlistPrices()
    },

    getSparklinePoints (item) {
      return sparklinePoints(this.watchlistPrices[instrumentKeyOf(item)], item && item.symbol)
    },

    async removeFromWatchlist (item) {
      if (!this.userId) return
      let reply
      try {
        reply = await removeWatchlist({ userid: this.userId, symbol: item.symbol, market: item.market })
      } catch (e) {
        if (isUnauthorizedError(e)) {
          const body = e && e.response && e.response.data
          handleUnauthorized({ description: body && body.msg, force: true })
        } else {
          this.$message.error(this.$t('dashboard.analysis.message.removeStockFailed'))
        }
        return
      }
      if (isSuccess(reply)) {
        this.$message.success(this.$t('dashboard.analysis.message.removeStockSuccess'))
        await this.loadWatchlist()
        await this.loadEntitlements()
      } else if (reply && reply.code === 401) {
        handleUnauthorized({ description: reply.msg, force: true })
      } else {
        this.$message.error((reply && reply.msg) || this.$t('dashboard.analysis.message.removeStockFailed'))
      }
    },

    selectWatchlistItem (item) {
      const key = instrumentKeyOf(item)
      this._selectInstrument(key)
      this.$emit('symbol-change', key)
    },

    getMarketColor (market) {
      return marketTagColor(market)
    }
  }
}
