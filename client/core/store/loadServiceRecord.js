// The start-up load shared by the brand and policy modules: one request at a time, once per page
// life unless forced; a failed load or a refused reply keeps the record in place (cached or built in).
import { isPlainRecord } from '@/core/utils/valueShape'
import { isSuccess } from '@/core/envelope'

export function loadServiceRecordAction ({ name, fetch, merge, loadingMutation, recordMutation }) {
  return async function ({ state, commit }, options = {}) {
    const force = !!(options && options.force === true)
    if (state.loading || (state.loaded && !force)) return state.config
    commit(loadingMutation, true)
    try {
      const reply = await fetch()
      if (isSuccess(reply) && isPlainRecord(reply.data)) {
        commit(recordMutation, merge(reply.data))
      }
    } catch (error) {
      console.warn(`${name} failed, falling back to defaults:`, error)
    } finally {
      commit(loadingMutation, false)
    }
    return state.config
  }
}
