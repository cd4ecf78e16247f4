// The central store: five modules, no root state, mutations or actions of its own.
import Vue from 'vue'
import Vuex from 'vuex'
import app from './modules/app'
import user from './modules/user'
import brand from './modules/brand'
import policy from './modules/policy'
import permission from './modules/permission'
import getters from './getters'

Vue.use(Vuex)

export function createStore () {
  return new Vuex.Store({
    modules: { app, user, brand, policy, permission },
    getters
  })
}

export const store = createStore()

export default store
