// The one writer of the document title. Inside the WeChat in-app browser on iOS the title bar only
// updates after a frame load, hence the hidden frame.
import { documentTitleSuffix } from '@/core/defaultSettings'

const WECHAT_IOS = /MicroMessenger\/[\d.]+/i

export function isWeChatOnIOS (userAgent) {
  const ua = String(userAgent || '')
  return WECHAT_IOS.test(ua) && /iphone|ipod|ipad/i.test(ua)
}

export function applyDocumentTitle (title) {
  if (typeof document === 'undefined') return
  document.title = title
  const ua = typeof navigator !== 'undefined' ? navigator.userAgent : ''
  if (!isWeChatOnIOS(ua)) return
  const frame = document.createElement('iframe')
  frame.style.display = 'none'
  frame.src = '/favicon.ico'
  frame.onload = () => {
    setTimeout(() => { frame.remove() }, 9)
  }
  document.body.appendChild(frame)
}

// "<translated route title> - Orvanti AI"
export function pageTitle (translatedTitle) {
  return `${translatedTitle} - ${documentTitleSuffix}`
}
