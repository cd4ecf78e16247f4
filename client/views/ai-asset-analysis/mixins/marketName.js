// Market names as the workspace shows them: the catalogue's text, else the market code itself.
import { MARKET_KEY_PREFIX } from '../workspaceModel'

export default {
  methods: {
    getMarketName (market) {
      const key = MARKET_KEY_PREFIX + market
      const text = this.$t(key)
      return text === key ? market : text
    }
  }
}
