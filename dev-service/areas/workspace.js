// The AI analysis workspace: market types and symbol search, the watchlist with its prices,
// the user's entitlements and the fast analysis with its history. An analysis is a task that
// moves pending -> processing -> completed (or failed) as the history is read, one step per
// read by default; a test sets the pace and the entitlements under /__dev__/workspace/.
// The parts live in workspace/: catalogue.js (the instruments), resultGenerator.js (the
// analysis results), state.js (pace, entitlements and each user's state) and routes.js.
import { routes, control } from './workspace/routes.js'
import { resetState } from './workspace/state.js'

export default {
  name: 'workspace',
  reset: resetState,
  routes,
  control
}
