import { describe, it, expect, vi, beforeEach } from 'vitest'
import Vue from 'vue'
import Vuex from 'vuex'
import MockAdapter from 'axios-mock-adapter'
import request from '@/core/request'
import brand, { BRAND_CONFIG_CACHE_KEY, defaultBrandConfig, mergeBrandConfig } from '@/core/store/modules/brand'
import policy, { POLICY_CACHE_KEY, defaultBrokerMarketPolicy, mergeBrokerMarketPolicy } from '@/core/store/modules/policy'
import app from '@/core/store/modules/app'
import getters from '@/core/store/getters'
import { appStorage } from '@/core/storage'

Vue.use(Vuex)
let mock

beforeEach(() => {
  localStorage.clear()
  sessionStorage.clear()
  document.title = ''
  document.head.querySelectorAll('link').forEach((l) => l.remove())
  mock?.restore()
  mock = new MockAdapter(request)
})

const makeStore = (modules) => new Vuex.Store({ modules })

describe('brand configuration', () => {
  it('starts from the defaults and sets the title at load when nothing is cached', () => {
    const store = makeStore({ brand })
    expect(store.state.brand.config).toEqual(defaultBrandConfig())
    expect(document.title).toBe('Orvanti AI')
  })

  it.each([
    ['not JSON', '{oops'],
    ['not an object', '[1,2]'],
    ['a number', '42'],
    ['logos of the wrong kind', JSON.stringify({ app_name: 'X', logos: 'favicon.png' })],
    ['social accounts of the wrong kind', JSON.stringify({ social_accounts: { a: 1 } })]
  ])('a cached value that is %s falls back to the defaults', (label, text) => {
    localStorage.setItem(BRAND_CONFIG_CACHE_KEY, text)
    const store = makeStore({ brand })
    expect(store.state.brand.config).toEqual(defaultBrandConfig())
  })

  it('a cached record lacking logos is used unchanged and leaves the icon alone', () => {
    localStorage.setItem(BRAND_CONFIG_CACHE_KEY, JSON.stringify({ app_name: 'Cached' }))
    const link = document.createElement('link')
    link.rel = 'icon'
    link.href = './favicon.png'
    document.head.appendChild(link)
    const store = makeStore({ brand })
    expect(store.state.brand.config).toEqual({ app_name: 'Cached' })
    expect(document.title).toBe('Cached')
    expect(link.getAttribute('href')).toBe('./favicon.png')
  })

  it('merges a partial reply over the defaults, caches it and applies title and icon', async () => {
    mock.onGet(/brand-config/).reply(200, { code: 1, data: { app_name: 'X', logos: { favicon: '/x.ico' }, social_accounts: [] } })
    const store = makeStore({ brand })
    const config = await store.dispatch('LoadBrandConfig')
    expect(config).toMatchObject({ app_name: 'X', market_enabled: true, logos: { light: '', dark: '', collapsed: '', favicon: '/x.ico' }, social_accounts: [] })
    expect(config.contact).toEqual(defaultBrandConfig().contact)
    expect(JSON.parse(localStorage.getItem(BRAND_CONFIG_CACHE_KEY)).app_name).toBe('X')
    expect(document.title).toBe('X')
    expect(document.querySelector('link[rel="icon"]').getAttribute('href')).toBe('/x.ico')
  })

  it('loads once per page life unless forced; returns at once while loading', async () => {
    mock.onGet(/brand-config/).reply(200, { code: 1, data: { app_name: 'A' } })
    const store = makeStore({ brand })
    const first = store.dispatch('LoadBrandConfig')
    await store.dispatch('LoadBrandConfig', { force: true })
    await first
    await store.dispatch('LoadBrandConfig')
    expect(mock.history.get).toHaveLength(1)
    await store.dispatch('LoadBrandConfig', { force: true })
    expect(mock.history.get).toHaveLength(2)
  })

  it('a failed load keeps the cached configuration and warns once', async () => {
    localStorage.setItem(BRAND_CONFIG_CACHE_KEY, JSON.stringify({ app_name: 'Cached', logos: {} }))
    mock.onGet(/brand-config/).networkError()
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {})
    const store = makeStore({ brand })
    const config = await store.dispatch('LoadBrandConfig')
    expect(config).toEqual({ app_name: 'Cached', logos: {} })
    expect(store.state.brand.loading).toBe(false)
    expect(warn).toHaveBeenCalledTimes(1)
    expect(warn.mock.calls[0][0]).toBe('LoadBrandConfig failed, falling back to defaults:')
    warn.mockRestore()
  })

  it('a reply whose code is not 1 changes nothing and leaves it unloaded', async () => {
    mock.onGet(/brand-config/).reply(200, { code: 0, data: { app_name: 'No' } })
    const store = makeStore({ brand })
    await store.dispatch('LoadBrandConfig')
    expect(store.state.brand.loaded).toBe(false)
    expect(store.state.brand.config.app_name).toBe('Orvanti AI')
  })

  it('social accounts: an empty list keeps the default, a non-empty one replaces it', () => {
    expect(mergeBrandConfig({ social_accounts: [] }).social_accounts).toEqual([])
    expect(mergeBrandConfig({ social_accounts: [{ name: 'a' }] }).social_accounts).toEqual([{ name: 'a' }])
  })
})

describe('broker-market policy', () => {
  it('merges broker entries by key', () => {
    const merged = mergeBrokerMarketPolicy({ broker_markets: { okx: { Crypto: ['spot'] } }, long_only_brokers: ['x'] })
    expect(merged.broker_markets.okx).toEqual({ Crypto: ['spot'] })
    expect(merged.broker_markets.binance).toEqual({ Crypto: ['spot', 'swap'] })
    expect(merged.long_only_brokers).toEqual(['x'])
    expect(merged.live_market_categories).toEqual(['Crypto', 'Forex', 'USStock'])
  })

  it('reads its session cache, ignores a corrupt one, and caches a loaded policy', async () => {
    sessionStorage.setItem(POLICY_CACHE_KEY, 'null')
    expect(makeStore({ policy }).state.policy.config).toEqual(defaultBrokerMarketPolicy())
    sessionStorage.setItem(POLICY_CACHE_KEY, JSON.stringify({ broker_markets: 'bad' }))
    expect(makeStore({ policy }).state.policy.config).toEqual(defaultBrokerMarketPolicy())
    mock.onGet(/broker-market/).reply(200, { code: 1, data: { bot_type_markets: { grid: ['Crypto'] } } })
    const store = makeStore({ policy })
    const config = await store.dispatch('LoadBrokerMarketPolicy')
    expect(config.bot_type_markets).toMatchObject({ grid: ['Crypto'], martingale: ['Crypto'] })
    expect(JSON.parse(sessionStorage.getItem(POLICY_CACHE_KEY)).bot_type_markets.grid).toEqual(['Crypto'])
  })
})

describe('app module', () => {
  it('takes theme and colour from storage and persists each mutation under its name', () => {
    appStorage.set('nav_theme', 'dark')
    const store = makeStore({ app })
    expect(store.state.app.theme).toBe('dark')
    expect(store.state.app.color).toBe('#13C2C2')
    store.commit('multi_tab', true)
    store.commit('is_mobile', true)
    expect(appStorage.get('multi_tab')).toBe(true)
    expect(localStorage.getItem('is_mobile')).toBeNull()
    store.commit('auto_hide_header', undefined)
    expect(localStorage.getItem('auto_hide_header')).toBeNull()
    expect(store.state.app.autoHideHeader).toBeUndefined()
  })

  it.each([['dark', true], ['realdark', true], ['light', false], [undefined, false], ['DARK', false]])(
    'draws the pages dark for theme %s: %s', (theme, dark) => {
      expect(getters.isDarkTheme({ app: { theme } })).toBe(dark)
    })
})
