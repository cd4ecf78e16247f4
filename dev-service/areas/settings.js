// The operator's settings: the brand configuration "/api/settings/brand-config".
import { ok } from '../lib/reply.js'

export const sampleBrandConfig = Object.freeze({
  app_name: 'Orvanti AI',
  copyright: '© 2026 Orvanti',
  icp_filing_number: '',
  logos: { light: '', dark: '', collapsed: '', favicon: '' },
  contact: { email: 'support@orvanti.local', support_url: '', feature_request_url: '', live_chat_url: '' },
  social_accounts: [],
  legal: { user_agreement_url: '', user_agreement_text: '', privacy_policy_url: '', privacy_policy_text: '' },
  market_enabled: true,
  free_access: { active: false, starts_at: '2026-01-01 00:00:00', ends_at: '2026-01-08 00:00:00' }
})

export default {
  name: 'settings',
  routes: [
    { method: 'GET', path: '/api/settings/brand-config', handler: () => ok(structuredClone(sampleBrandConfig)) }
  ]
}
