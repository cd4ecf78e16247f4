// Catalogue texts with a fallback for a key that no catalogue holds; among them the market names
// as the workspace shows them: the catalogue's text, else the market code itself.
import { MARKET_KEY_PREFIX } from '../workspaceModel'

export default {
  methods: {
    _textOr (key, fallback) {
      const text = this.$t(key)
      return text === key ? fallback : text
    },

    getMarketName (market) {
      return this._textOr(MARKET_KEY_PREFIX + market, market)
    }
  }
}
