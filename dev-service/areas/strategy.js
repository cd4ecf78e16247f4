// The strategy service's connection test of exchange credentials: the venue "answers" from the
// form alone (missing fields, or a key that starts with "bad", are refused with a hint). The
// tested values are not kept.
import { ok, fail } from '../lib/reply.js'
import { withUser } from '../lib/sessions.js'
import { missingCredentialField } from './credentials.js'

export default {
  name: 'strategy',
  routes: [
    {
      method: 'POST',
      path: '/api/strategies/test-connection',
      handler: withUser((req) => {
        const config = req.fields.exchange_config
        if (!config || typeof config !== 'object') return fail('exchange_config 缺失')
        const missing = missingCredentialField(config)
        if (missing) return fail('缺少字段: ' + missing, 0, { hint_cn: '请补全表单后重试' })
        if (typeof config.api_key === 'string' && config.api_key.startsWith('bad')) {
          return fail('API key rejected', 0, { hint_cn: '请确认密钥未过期且已开启交易权限' })
        }
        return ok(null, '连接成功')
      })
    }
  ]
}
