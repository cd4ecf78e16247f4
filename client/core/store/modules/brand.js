// The operator's brand configuration: cached in local storage, reloaded once at every start and
// merged over the built-in defaults. A failed load keeps whatever is in place.
import { getBrandConfig } from '@/core/api/settingsApi'
import { readJsonRecord, writeJson, LOCAL } from '@/core/utils/browserStorage'
import { isPlainRecord } from '@/core/utils/valueShape'
import { plainText } from '@/core/utils/textReads'
import { recordsOf } from '@/core/utils/listReads'
import { loadServiceRecordAction } from '../loadServiceRecord'

export const BRAND_CONFIG_CACHE_KEY = 'orvanti.brand-config.v1'

// Operator settings of the build; an empty filing number hides it in the footers.
export const DEFAULT_COPYRIGHT = '© 2026 Orvanti AI. All rights reserved.'
export const DEFAULT_ICP_FILING_NUMBER = ''

export function defaultBrandConfig () {
  return {
    app_name: 'Orvanti AI',
    copyright: DEFAULT_COPYRIGHT,
    icp_filing_number: DEFAULT_ICP_FILING_NUMBER,
    logos: { light: '', dark: '', collapsed: '', favicon: '' },
    contact: { email: '', support_url: '', feature_request_url: '', live_chat_url: '' },
    social_accounts: [],
    legal: { user_agreement_url: '', user_agreement_text: '', privacy_policy_url: '', privacy_policy_text: '' },
    market_enabled: true
  }
}

const NESTED_RECORDS = ['logos', 'contact', 'legal']

// A cached record is used as it was stored, but one whose fields have the wrong kinds (a text
// where a record belongs, and so on) would break the layouts that read it: that counts as absent.
function hasUsableShape (record) {
  if (!isPlainRecord(record)) return false
  for (const key of NESTED_RECORDS) {
    if (record[key] !== undefined && record[key] !== null && !isPlainRecord(record[key])) return false
  }
  if (record.social_accounts !== undefined && record.social_accounts !== null && !Array.isArray(record.social_accounts)) return false
  if (record.app_name !== undefined && record.app_name !== null && typeof record.app_name !== 'string') return false
  return true
}

export function readCachedBrandConfig () {
  const cached = readJsonRecord(LOCAL, BRAND_CONFIG_CACHE_KEY)
  return cached && hasUsableShape(cached) ? cached : null
}

// The text settings of `defaults` as `data` gives them: a text as it is (a number in plain
// digits), the default where `data` holds no text in that place.
function mergeTexts (defaults, data) {
  const out = { ...defaults, ...data }
  for (const [key, fallback] of Object.entries(defaults)) {
    if (typeof fallback === 'string' && key in data) out[key] = plainText(data[key], fallback)
  }
  return out
}

const SOCIAL_TEXTS = ['name', 'url', 'icon', 'qr']

function socialAccount (account) {
  const out = { ...account }
  for (const key of SOCIAL_TEXTS) if (key in account) out[key] = plainText(account[key])
  return out
}

export function mergeBrandConfig (data) {
  const defaults = defaultBrandConfig()
  const merged = mergeTexts(defaults, data)
  for (const key of NESTED_RECORDS) {
    merged[key] = mergeTexts(defaults[key], isPlainRecord(data[key]) ? data[key] : {})
  }
  const social = recordsOf(data.social_accounts).map(socialAccount)
  merged.social_accounts = social.length ? social : defaults.social_accounts
  return merged
}

export function applyBrandToDocument (config) {
  if (typeof document === 'undefined' || !config) return
  if (typeof config.app_name === 'string' && config.app_name !== '') document.title = config.app_name
  const favicon = isPlainRecord(config.logos) ? config.logos.favicon : ''
  if (typeof favicon !== 'string' || favicon === '') return
  let link = Array.from(document.querySelectorAll('link[rel]'))
    .find((el) => String(el.getAttribute('rel')).toLowerCase().split(/\s+/).includes('icon'))
  if (!link) {
    link = document.createElement('link')
    link.setAttribute('rel', 'icon')
    document.head.appendChild(link)
  }
  link.setAttribute('href', favicon)
}

export function createBrandState () {
  const config = readCachedBrandConfig() || defaultBrandConfig()
  applyBrandToDocument(config)
  return { config, loaded: false, loading: false }
}

const brand = {
  state: createBrandState,
  mutations: {
    SET_BRAND_LOADING (state, flag) {
      state.loading = !!flag
    },
    SET_BRAND_CONFIG (state, config) {
      state.config = config || defaultBrandConfig()
      state.loaded = true
      writeJson(LOCAL, BRAND_CONFIG_CACHE_KEY, state.config)
      applyBrandToDocument(state.config)
    }
  },
  actions: {
    LoadBrandConfig: loadServiceRecordAction({
      name: 'LoadBrandConfig',
      fetch: getBrandConfig,
      merge: mergeBrandConfig,
      loadingMutation: 'SET_BRAND_LOADING',
      recordMutation: 'SET_BRAND_CONFIG'
    })
  }
}

export default brand
