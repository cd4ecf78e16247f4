// The view's side of the add-stock dialog: who may open it, and the markets it offers.
import { getMarketTypes } from '../workspaceApi'
import { getAppDomesticMarketTypes, filterAppMarketTypes, MARKET_KEY_PREFIX } from '../workspaceModel'
import { isSuccess } from '@/core/envelope'

export default {
  data () {
    return {
      showAddStockModal: false,
      marketTypes: []
    }
  },
  methods: {
    openAddStockModal () {
      if (!this._hasAuthToken()) {
        this.$router.push({ path: '/user/login', query: { redirect: '/ai-asset-analysis' } })
        return
      }
      if (this.watchlistAtLimit) {
        this.$message.warning(this.$t('aiAssetAnalysis.quota.watchlistFull', { limit: this.watchlistEntitlement.limit }))
        return
      }
      this.showAddStockModal = true
    },

    closeAddStockModal () {
      this.showAddStockModal = false
    },

    async onStockAdded () {
      await this.loadWatchlist()
      await this.loadEntitlements()
    },

    async loadMarketTypes () {
      let types
      try {
        const reply = await getMarketTypes()
        if (isSuccess(reply) && Array.isArray(reply.data)) {
          types = filterAppMarketTypes(reply.data
            .filter((t) => t)
            .map((t) => ({ value: t.value, i18nKey: t.i18nKey || MARKET_KEY_PREFIX + t.value })))
        }
      } catch (e) {
        types = undefined
      }
      this.marketTypes = types || getAppDomesticMarketTypes()
    }
  }
}
