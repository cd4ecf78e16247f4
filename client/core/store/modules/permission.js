// The route list that the main layout's menu reads. Nothing in this client adds routes, so
// `addRouters` stays empty and the menu falls back to the route table.
import { constantRoutes } from '@/core/router/routes'

const permission = {
  state: () => ({ routers: constantRoutes, addRouters: [] }),
  mutations: {
    SET_ROUTERS (state, routers) {
      state.addRouters = Array.isArray(routers) ? routers : []
      state.routers = constantRoutes.concat(state.addRouters)
    }
  }
}

export default permission
