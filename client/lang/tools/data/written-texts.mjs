// Texts of the keys whose wording is ours to write: labels, buttons and placeholders that the
// screens name without quoting them. Each entry is [zh-CN, en-US]; zh-TW is converted from zh-CN
// like every other text. Quoted texts live in quoted-texts.json and are never typed here.

export const written = {
  // workspace: batch schedule and monitor dialog
  'aiAssetAnalysis.batch.schedule': ['批量定时分析', 'Batch Schedule'],
  'aiAssetAnalysis.batch.selectAll': ['全选', 'Select All'],
  'aiAssetAnalysis.batch.symbolCount': ['标的数量', 'Symbols'],
  'aiAssetAnalysis.monitor.runDays': ['执行日', 'Run Days'],
  'aiAssetAnalysis.monitor.runStartTime': ['每日开始时间', 'Daily Start Time'],
  'aiAssetAnalysis.monitor.runEndTime': ['每日结束时间', 'Daily End Time'],
  'aiAssetAnalysis.tasks.name': ['任务名称', 'Task Name'],
  'aiAssetAnalysis.tasks.edit': ['编辑任务', 'Edit Task'],
  'aiAssetAnalysis.tasks.pause': ['暂停', 'Pause'],
  'aiAssetAnalysis.tasks.resume': ['启用', 'Resume'],
  'aiAssetAnalysis.tasks.delete': ['删除', 'Delete'],

  // workspace: empty state of the analysis panel
  'aiAssetAnalysis.placeholder.feature1': ['多周期技术分析', 'Multi-timeframe Technicals'],
  'aiAssetAnalysis.placeholder.feature1Desc': ['趋势、动量、波动与关键价位一览无余', 'Trend, momentum, volatility and key levels at a glance'],
  'aiAssetAnalysis.placeholder.feature2': ['四维智能评分', 'Four-dimension Scoring'],
  'aiAssetAnalysis.placeholder.feature2Desc': ['技术面、基本面、情绪面与波动性综合打分', 'Technical, fundamental, sentiment and volatility scores combined'],
  'aiAssetAnalysis.placeholder.feature3': ['交易计划建议', 'Trading Plan'],
  'aiAssetAnalysis.placeholder.feature3Desc': ['给出入场、止损与止盈参考价位', 'Reference entry, stop-loss and take-profit levels'],

  // workspace: history, watchlist and add-stock dialog
  'fastAnalysis.history': ['历史记录', 'History'],
  'dashboard.analysis.modal.history.viewResult': ['查看结果', 'View Result'],
  'dashboard.analysis.modal.history.delete': ['删除', 'Delete'],
  'dashboard.analysis.watchlist.add': ['添加自选股', 'Add to Watchlist'],
  'dashboard.analysis.watchlist.addStock': ['添加自选股', 'Add Symbol'],
  'dashboard.analysis.modal.addStock.cancel': ['取消', 'Cancel'],
  'dashboard.analysis.modal.addStock.search': ['搜索', 'Search'],
  'dashboard.analysis.modal.addStock.searchResults': ['搜索结果', 'Search Results'],
  'dashboard.analysis.modal.addStock.selectedSymbol': ['已选标的', 'Selected Symbol'],
  'dashboard.analysis.modal.addStock.pleaseEnterSymbol': ['请输入标的代码', 'Please enter a symbol code'],

  // market overview: calendar event detail
  'globalMarket.calendarDetailTitle': ['事件详情', 'Event Details'],
  'globalMarket.calendarEventTime': ['时间', 'Time'],
  'globalMarket.calendarRegion': ['地区', 'Region'],
  'globalMarket.calendarImportance': ['重要性', 'Importance'],
  'globalMarket.calendarStatus': ['状态', 'Status'],
  'globalMarket.calendarEventType': ['事件类型', 'Event Type'],

  // virtual positions
  'portfolio.positions.add': ['添加持仓', 'Add position'],
  'portfolio.positions.side': ['方向', 'Side'],

  // client-download dialog
  'clientDownload.windows': ['Windows 客户端', 'Windows'],
  'clientDownload.windowsAction': ['下载 Windows 版', 'Download for Windows'],
  'clientDownload.android': ['安卓客户端', 'Android'],
  'clientDownload.androidAction': ['下载安装包', 'Download APK'],
  'clientDownload.qrAlt': ['安卓客户端下载二维码', 'QR code for the Android download'],
  'clientDownload.retry': ['重试', 'Retry'],

  // notification centre: detail dialog
  'notice.detailInfo': ['详细信息', 'Details'],
  'notice.symbol': ['标的', 'Symbol'],
  'notice.action': ['操作', 'Action'],
  'notice.quantity': ['数量', 'Quantity'],
  'notice.currentPrice': ['当前价格', 'Current Price'],
  'notice.close': ['关闭', 'Close'],

  // sign-in frame and page
  'user.login.login': ['登录', 'Login'],
  'user.login.tab': ['登录', 'Login'],
  'user.login.methodPassword': ['密码登录', 'Password'],
  'user.login.methodCode': ['验证码登录', 'Email Code'],
  'user.login.email': ['邮箱', 'Email'],
  'user.login.password': ['密码', 'Password'],
  'user.login.verificationCode': ['验证码', 'Verification Code'],
  'user.login.sendCode': ['发送验证码', 'Send Code'],
  'user.login.submit': ['登录', 'Login'],
  'user.login.forgotPassword': ['忘记密码？', 'Forgot password?'],
  'user.login.backToHome': ['返回首页', 'Back to Home'],
  'user.login.legal.view': ['查看声明', 'View'],
  'user.login.legal.collapse': ['收起', 'Collapse'],
  'user.login.privacy.view': ['查看用户隐私条款', 'View Privacy Policy'],
  'user.login.privacy.collapse': ['收起', 'Collapse'],
  'user.login.privacy.content': [
    '1. 信息收集范围：为提供服务，我们可能收集您的邮箱、手机号、国家/地区代码、Web3 钱包地址，以及必要的少量日志与设备信息。\n' +
    '2. 信息使用目的：用于账户登录与安全校验、提供各项服务功能、排查故障，以及履行法律法规要求。\n' +
    '3. 存储与安全：您的信息经加密存储，并设有访问控制，仅授权人员可以接触。\n' +
    '4. 第三方共享：仅在法律法规要求或提供服务所必需时（如钱包服务、短信服务商），在最小范围内与第三方共享。\n' +
    '5. Cookie 与本地存储：我们使用 Cookie 与本地存储保存登录状态（如 token、PHPSESSID），您可以随时自行清除。\n' +
    '6. 您的权利：您有权访问、更正、删除您的个人信息，并可撤回授权同意。\n' +
    '7. 条款变更：本条款如有变更，我们将以显著方式公告；变更后继续使用即视为同意，如不同意请停止使用本服务并与我们联系。',
    '1. Information we collect: to provide the service we may collect your email address, mobile number, country code, Web3 wallet address, and a limited amount of log and device data.\n' +
    '2. How we use it: for login and security checks, to provide the service features, for troubleshooting, and to comply with the law.\n' +
    '3. Storage and security: your information is stored encrypted and protected by access controls; only authorised staff can reach it.\n' +
    '4. Sharing with third parties: only where the law or the service requires it (for example wallet and SMS providers), and only to the minimum extent needed.\n' +
    '5. Cookies and local storage: we keep your login state (such as tokens and PHPSESSID) in cookies and local storage; you may clear them at any time.\n' +
    '6. Your rights: you may access, correct or delete your personal information and withdraw your consent.\n' +
    '7. Changes: changes to this policy will be announced prominently; continuing to use the service means you accept them. If you do not agree, stop using the service and contact us.'
  ],
  'user.captcha.cancel': ['取消', 'Cancel'],
  'user.register.tab': ['注册', 'Register'],
  'user.register.username': ['用户名', 'Username'],
  'user.register.email': ['邮箱', 'Email'],
  'user.register.verificationCode': ['验证码', 'Verification Code'],
  'user.register.sendCode': ['发送验证码', 'Send Code'],
  'user.register.password': ['密码', 'Password'],
  'user.register.submit': ['注册', 'Register'],
  'user.resetPassword.title': ['重置密码', 'Reset Password'],
  'user.resetPassword.email': ['邮箱', 'Email'],
  'user.resetPassword.verificationCode': ['验证码', 'Verification Code'],
  'user.resetPassword.sendCode': ['发送验证码', 'Send Code'],
  'user.resetPassword.next': ['下一步', 'Next'],
  'user.resetPassword.newPassword': ['新密码', 'New Password'],
  'user.resetPassword.submit': ['重置密码', 'Reset Password'],
  'user.resetPassword.back': ['返回上一步', 'Back'],
  'user.resetPassword.goToLogin': ['去登录', 'Go to Login'],

  // quick-trade panel
  'quickTrade.selectSymbol': ['搜索交易对', 'Search trading pair'],
  'quickTrade.exchange': ['交易所账户', 'Exchange Account'],
  'quickTrade.limitPrice': ['限价价格', 'Limit Price'],
  'quickTrade.enterPrice': ['输入价格', 'Enter price'],
  'quickTrade.enterAmount': ['输入下单金额', 'Enter amount'],
  'quickTrade.optional': ['可选', 'Optional'],
  'quickTrade.tp': ['止盈价', 'Take Profit'],
  'quickTrade.sl': ['止损价', 'Stop Loss'],
  'quickTrade.side': ['方向', 'Side'],
  'quickTrade.posSize': ['持仓数量', 'Size'],
  'quickTrade.entryPrice': ['开仓均价', 'Entry Price'],

  // exchange-account dialog
  'profile.exchange.accountName': ['账户名称', 'Account Name'],
  'profile.exchange.apiDocTitleSuffix': ['API 创建指南', 'API setup guide'],
  'profile.exchange.apiKey': ['API Key', 'API Key'],
  'profile.exchange.secretKey': ['Secret Key', 'Secret Key'],
  'profile.exchange.passphrase': ['Passphrase（API 密码）', 'Passphrase'],
  'profile.exchange.alpacaSecretKeyPh': ['Alpaca Secret Key', 'Alpaca Secret Key'],
  'profile.exchange.alpacaNoLocalHint': [
    'Alpaca 通过云端 REST API 直接连接，无需 TWS 或 MT5 终端，是托管部署下推荐的美股与加密货币券商。请在 Alpaca 官网申请 API Key；系统按 Key 前缀自动路由：PK 开头为模拟盘账户，连接 Paper API（模拟交易）；AK 开头为实盘账户，连接 Live API（真实交易）。',
    'Alpaca connects directly through its cloud REST API, with no TWS or MT5 terminal needed, and is the recommended US stock and crypto broker for hosted deployments. Apply for API keys on the Alpaca website. The system routes by key prefix: keys starting with PK are paper accounts and go to the paper API (simulated trading); keys starting with AK are live accounts and go to the live API (real trading).'
  ],
  'profile.exchange.alpacaBaseUrlHint': [
    '默认按 API Key 前缀自动选择接口：PK 开头连接 Alpaca 模拟交易 API，AK 开头连接实盘 API。仅在需要经由特定网关或代理访问时填写。',
    'By default the endpoint follows the key prefix: PK keys go to the Alpaca paper-trading API, AK keys to the live API. Fill this in only to route through a particular gateway or proxy.'
  ],
  'profile.exchange.ibkrHost': ['TWS / Gateway 主机', 'TWS / Gateway Host'],
  'profile.exchange.ibkrPort': ['端口', 'Port'],
  'profile.exchange.ibkrClientId': ['客户端 ID', 'Client ID'],
  'profile.exchange.ibkrAccount': ['账户号（可选）', 'Account ID (optional)'],
  'profile.exchange.mt5Server': ['服务器', 'Server'],
  'profile.exchange.mt5Login': ['登录账号', 'Login'],
  'profile.exchange.mt5Password': ['密码', 'Password'],
  'profile.exchange.mt5TerminalPath': ['终端路径（可选）', 'Terminal Path (optional)'],
  'profile.exchange.mt5TerminalPathHint': [
    'MT5 终端程序 terminal64.exe 的完整路径，例如 C:\\Program Files\\MetaTrader 5\\terminal64.exe；留空则使用默认安装位置。',
    'Full path of the MT5 terminal program, for example C:\\Program Files\\MetaTrader 5\\terminal64.exe. Leave empty to use the default installation.'
  ],
  'profile.exchange.whitelistIpv4': ['IPv4', 'IPv4'],
  'profile.exchange.whitelistIpv6': ['IPv6', 'IPv6'],
  'profile.exchange.whitelistIpCopy': ['复制', 'Copy'],
  'profile.exchange.whitelistIpRefresh': ['重新获取', 'Refresh'],

  // profile page
  'profile.basicInfo': ['基本信息', 'Basic Info'],
  'profile.username': ['用户名', 'Username'],
  'profile.email': ['邮箱', 'Email'],
  'profile.lastLogin': ['最近登录', 'Last Login'],
  'profile.nickname': ['昵称', 'Nickname'],
  'profile.timezone': ['时区', 'Time Zone'],
  'profile.changePassword': ['修改密码', 'Change Password'],
  'profile.verificationCode': ['验证码', 'Verification Code'],
  'profile.sendCode': ['发送验证码', 'Send Code'],
  'profile.newPassword': ['新密码', 'New Password'],
  'profile.creditsLog.time': ['时间', 'Time'],
  'profile.creditsLog.action': ['类型', 'Type'],
  'profile.creditsLog.amount': ['积分变动', 'Amount'],
  'profile.creditsLog.balance': ['余额', 'Balance'],
  'profile.creditsLog.remark': ['备注', 'Remark'],
  'profile.notifications.notifyEmail': ['通知邮箱', 'Notification Email'],
  'profile.notifications.phonePlaceholder': ['手机号（含国家代码，如 +8613800138000）', 'Mobile number with country code, e.g. +15551234567'],
  'profile.referral.copyLink': ['复制链接', 'Copy Link'],
  'profile.referral.listTab': ['邀请记录', 'Referrals'],
  'profile.referral.user': ['用户', 'User'],
  'profile.referral.registerTime': ['注册时间', 'Registered At'],
  'profile.loginLogs.time': ['登录时间', 'Time'],
  'profile.loginLogs.method': ['登录方式', 'Method'],
  'profile.loginLogs.device': ['设备', 'Device'],
  'profile.loginLogs.location': ['地区', 'Location'],
  'profile.loginLogs.ip': ['IP 地址', 'IP Address'],
  'profile.loginLogs.flags': ['提醒', 'Flags']
}

// Quoted texts that we deliberately do not ship as written.
export const amended = {
  // The warning quoted a deployment's default password as an example. A password, even a sample
  // one, does not belong on screen: the warning says the same without it.
  'user.initialPassword.content': [
    '您是系统首个管理员账户，仍在使用部署时的默认密码，存在安全风险。请尽快前往个人中心修改密码；修改成功后将不再提示。（其他管理员账户不受此限制）',
    'You are the first system administrator and still use the default deployment password. Please change it in Profile for security. This reminder stops after you update your password. (Other admin accounts are not affected.)'
  ]
}
