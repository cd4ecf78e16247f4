import { describe, it, expect, vi } from 'vitest'
import { isWeChatOnIOS, applyDocumentTitle, pageTitle } from '@/core/utils/documentTitle'

vi.mock('@/core/router/routes', () => ({
  constantRoutes: [
    { path: '/a', name: 'a', component: { render: (h) => h('div') } },
    { path: '/b', name: 'b', component: { render: (h) => h('div') } },
    { path: '/old', redirect: '/a' }
  ]
}))

const { router } = await import('@/core/router')

describe('router push', () => {
  it('never rejects without callbacks: duplicate, redirected and aborted navigations resolve', async () => {
    await router.push('/a')
    await expect(router.push('/a')).resolves.toBeTruthy() // duplicate: resolves with the failure
    await router.push('/old') // redirected onto the current route: resolves too
    expect(router.currentRoute.path).toBe('/a')
    const stop = router.beforeEach((to, from, next) => next(to.path === '/b' ? false : undefined))
    await expect(router.push('/b')).resolves.toBeTruthy()
    stop()
    expect(router.currentRoute.path).toBe('/a')
    expect(router.mode).toBe('hash')
  })

  it('keeps the router\'s own behaviour when callbacks are given', async () => {
    const onAbort = vi.fn()
    router.push('/a', undefined, onAbort)
    await new Promise((resolve) => setTimeout(resolve, 0))
    expect(onAbort).toHaveBeenCalledTimes(1)
  })
})

describe('document title', () => {
  it.each([
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) MicroMessenger/8.0.40', true],
    ['Mozilla/5.0 (iPad) micromessenger/8.0', true],
    ['Mozilla/5.0 (Linux; Android 14) MicroMessenger/8.0.40', false],
    ['Mozilla/5.0 (iPhone) Safari/604.1', false],
    ['Mozilla/5.0 (iPhone) MicroMessenger', false]
  ])('WeChat on iOS: %s -> %s', (ua, expected) => { expect(isWeChatOnIOS(ua)).toBe(expected) })

  it('writes the title with the product suffix', () => {
    applyDocumentTitle(pageTitle('A股智能选股'))
    expect(document.title).toBe('A股智能选股 - Orvanti AI')
    expect(document.querySelector('iframe')).toBeNull()
  })
})
