// The signed-in user's balance and membership, shared by the users area (the profile's credits
// card and credits log) and the billing area (orders that grant or take back credits). Every
// change of the balance is written to the credits log.
const DAY_MS = 86400000

let accounts = new Map() // user id -> { credits, is_vip, is_lifetime, vip_expires_at, log, nextLogId }

export function localText (ms) {
  // the service writes date-times without a zone; the profile and billing pages read them as local time
  const d = new Date(ms)
  const p = (n) => String(n).padStart(2, '0')
  return `${d.getFullYear()}-${p(d.getMonth() + 1)}-${p(d.getDate())}T${p(d.getHours())}:${p(d.getMinutes())}:${p(d.getSeconds())}`
}

// A deterministic history: sign-up bonus, a top-up, analyses, a referral bonus, an adjustment.
function sampleLog (now) {
  const rows = []
  let balance = 0
  const add = (daysAgo, action, amount, remark) => {
    balance += amount
    rows.push({ action, amount, balance_after: balance, remark, at: now - daysAgo * DAY_MS })
  }
  add(40, 'register_bonus', 100, '注册奖励')
  add(38, 'recharge', 500, '积分充值 ¥50')
  for (let i = 0; i < 14; i++) add(36 - i * 2, 'consume', -10, `AI 分析 ${['600519', '00700', 'AG0'][i % 3]}`)
  add(9, 'referral_bonus', 50, '邀请好友 alice 注册')
  add(6, 'admin_adjust', 0, '账户核对')
  add(5, 'consume', -10, 'AI 分析 300750')
  add(3, 'gift', 20, '活动赠送')
  add(2, 'refund', 10, '分析失败退回')
  add(1, 'consume', -10, 'AI 分析 600036')
  return rows.map((row, i) => ({ id: i + 1, ...row }))
}

export function accountOf (ctx, user) {
  let account = accounts.get(user.id)
  if (!account) {
    const now = ctx.now()
    const log = sampleLog(now)
    account = {
      credits: log.length ? log[log.length - 1].balance_after : 0,
      is_vip: false,
      is_lifetime: false,
      vip_expires_at: null,
      billing_enabled: true,
      log,
      nextLogId: log.length + 1
    }
    accounts.set(user.id, account)
  }
  return account
}

// Changes the balance by `amount` and logs it.
export function changeCredits (ctx, user, action, amount, remark) {
  const account = accountOf(ctx, user)
  account.credits += amount
  account.log.push({ id: account.nextLogId++, action, amount, balance_after: account.credits, remark, at: ctx.now() })
  return account
}

// A membership of `days` from now, or from the end of the one still running.
export function extendVip (ctx, user, days) {
  const account = accountOf(ctx, user)
  const now = ctx.now()
  const current = account.vip_expires_at ? new Date(account.vip_expires_at).getTime() : 0
  account.vip_expires_at = localText(Math.max(now, current) + days * DAY_MS)
  account.is_vip = true
  return account
}

export function billingOf (ctx, user) {
  const a = accountOf(ctx, user)
  return { credits: a.credits, is_vip: a.is_vip, is_lifetime: a.is_lifetime, vip_expires_at: a.vip_expires_at, billing_enabled: a.billing_enabled }
}

export function setAccount (ctx, user, fields) {
  const account = accountOf(ctx, user)
  for (const key of ['credits', 'is_vip', 'is_lifetime', 'vip_expires_at', 'billing_enabled']) {
    if (fields[key] !== undefined) account[key] = fields[key]
  }
  return account
}

export function resetAccounts () {
  accounts = new Map()
}
