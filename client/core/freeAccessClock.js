// The free-access clock: decides for its host whether the service's free-access offer holds right
// now, looks again every 30 s and when the window regains focus, and tells the host once the offer
// ends, so that the host reloads its entitlements or scanner status and the normal limits show
// without a reload of the page.
//
// A host makes one when it is created, handing in what the clock reads and calls: `offer()`, the
// offer that applies to the host now (read reactively; `firstOffer` picks it from the host's
// records), `onEnd()`, called when the offer turns from active to inactive, and `onChange(active)`,
// called at every turn. The host starts it when mounted and disposes of it when it goes, which
// stops the timer, the focus listener and the clock's own watching. The clock reads nothing of its
// host by name and watches on its own: `offer()` is read at once, so what it reads must exist when
// the clock is made (the workspace makes its state first), and the host reads `active` from its
// render on, never from a watcher of its own made before the clock.
import Vue, { computed, effectScope, watch } from 'vue'
import { isPlainRecord } from '@/core/utils/valueShape'
import { serverTimeMs } from '@/core/utils/userTime'

export const FREE_ACCESS_TICK_MS = 30000

export function isFreeAccessActive (offer, now = Date.now()) {
  if (!isPlainRecord(offer) || !offer.active) return false
  // the service's own times: a zone-less one is UTC, whatever the device's zone
  const start = serverTimeMs(offer.starts_at)
  const end = serverTimeMs(offer.ends_at)
  if (!Number.isFinite(start) || !Number.isFinite(end)) return false
  return start <= now && now < end
}

function presentOffer (holder) {
  if (!isPlainRecord(holder)) return null
  return isPlainRecord(holder.free_access) ? holder.free_access : null
}

// The offer of the first holder that has one (the host's entitlements, its scanner quota, the
// brand configuration, in that order). An offer in an earlier place wins even when inactive: the
// host's own record is the truth; a holder not loaded yet (or cleared) leaves it to the next.
export function firstOffer (...holders) {
  for (const holder of holders) {
    const offer = presentOffer(holder)
    if (offer) return offer
  }
  return null
}

// The brand configuration the store holds, every host's last source of the offer.
export function brandConfigOf (store) {
  return (store && store.getters && store.getters.brandConfig) || null
}

export function createFreeAccessClock ({ offer, onEnd = () => {}, onChange = () => {} }) {
  const state = Vue.observable({ now: Date.now() })
  // detached: the clock lives until its host disposes of it, not with whatever scope made it
  const scope = effectScope(true)
  const current = scope.run(() => {
    const applying = computed(() => offer() || null)
    const active = computed(() => isFreeAccessActive(applying.value, state.now))
    watch(active, (isActive, wasActive) => {
      onChange(isActive)
      if (wasActive && !isActive) onEnd()
    })
    return { applying, active }
  })
  let timer = null
  const tick = () => { state.now = Date.now() }

  function start () {
    if (timer !== null || !scope.active) return
    timer = setInterval(tick, FREE_ACCESS_TICK_MS)
    window.addEventListener('focus', tick)
  }

  function dispose () {
    if (timer !== null) {
      clearInterval(timer)
      window.removeEventListener('focus', tick)
      timer = null
    }
    scope.stop()
  }

  return {
    // the clock's notion of now: set when it is made and at every tick
    state,
    get offer () { return current.applying.value },
    get active () { return current.active.value },
    start,
    dispose
  }
}
