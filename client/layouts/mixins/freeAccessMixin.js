// The free-access clock: decides in each host whether the service's free-access offer holds right
// now, looks again every 30 s and when the window regains focus, and asks the host to reload its
// entitlements or scanner status once the offer ends, so normal limits show without a reload.
const FREE_ACCESS_TICK_MS = 30000

function readInstant (value) {
  if (value instanceof Date) return value.getTime()
  if (typeof value !== 'string' || value === '') return NaN
  return new Date(value).getTime()
}

export function isFreeAccessActive (offer, now = Date.now()) {
  if (!offer || typeof offer !== 'object' || !offer.active) return false
  const start = readInstant(offer.starts_at)
  const end = readInstant(offer.ends_at)
  if (!Number.isFinite(start) || !Number.isFinite(end)) return false
  return start <= now && now < end
}

function presentOffer (holder) {
  if (!holder || typeof holder !== 'object') return null
  const offer = holder.free_access
  return offer && typeof offer === 'object' ? offer : null
}

export const freeAccessMixin = {
  data () {
    return { freeAccessNow: Date.now() }
  },
  computed: {
    freeAccessOffer () {
      // an offer in an earlier place wins even when inactive: the host's own record is the truth
      const fromEntitlements = presentOffer(this.entitlements)
      if (fromEntitlements) return fromEntitlements
      const fromQuota = presentOffer(this.quota)
      if (fromQuota) return fromQuota
      const brand = this.$store && this.$store.state && this.$store.state.brand
      return presentOffer(brand && brand.config)
    },
    freeAccessActive () {
      return isFreeAccessActive(this.freeAccessOffer, this.freeAccessNow)
    }
  },
  watch: {
    freeAccessActive (active, wasActive) {
      if (!wasActive || active) return
      if (typeof this.loadEntitlements === 'function') this.loadEntitlements()
      if (typeof this.fetchStatus === 'function') this.fetchStatus()
    }
  },
  mounted () {
    this._freeAccessTick = () => { this.freeAccessNow = Date.now() }
    this._freeAccessTimer = setInterval(this._freeAccessTick, FREE_ACCESS_TICK_MS)
    window.addEventListener('focus', this._freeAccessTick)
  },
  beforeDestroy () {
    clearInterval(this._freeAccessTimer)
    this._freeAccessTimer = null
    if (this._freeAccessTick) window.removeEventListener('focus', this._freeAccessTick)
  }
}
