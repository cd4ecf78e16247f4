// The route table. The two layouts ship in the main script; every page is its own chunk, loaded on
// the first visit of its route.
import BasicLayout from '@/layouts/BasicLayout.vue'
import UserLayout from '@/layouts/UserLayout.vue'

import { LOGIN_PATH, guestHomePath } from './paths'

export { LOGIN_PATH, guestHomePath }

export const pageRoutes = [
  {
    path: '/ai-asset-analysis',
    name: 'AIAssetAnalysis',
    component: () => import('@/views/ai-asset-analysis/AIAssetAnalysis.vue'),
    meta: { title: 'menu.dashboard.aiAssetAnalysis', icon: 'appstore', public: true }
  },
  {
    path: '/daily-funds',
    name: 'DailyFunds',
    component: () => import('@/views/daily-funds/DailyFunds.vue'),
    meta: { title: 'menu.dailyFunds', icon: 'fund', public: true }
  },
  {
    path: '/stock-scanner',
    name: 'StockScanner',
    component: () => import('@/views/stock-scanner/StockScanner.vue'),
    meta: { title: 'menu.stockScanner', icon: 'radar-chart', public: true }
  },
  {
    path: '/event-driven',
    name: 'EventDriven',
    component: () => import('@/views/event-driven/EventDriven.vue'),
    meta: { title: 'menu.eventDriven', icon: 'calendar', public: true }
  },
  {
    path: '/domestic-futures',
    name: 'DomesticFutures',
    component: () => import('@/views/domestic-futures/DomesticFutures.vue'),
    meta: { title: 'menu.domesticFutures', icon: 'stock', public: true }
  },
  {
    path: '/billing',
    name: 'Billing',
    component: () => import('@/views/billing/Billing.vue'),
    meta: { title: 'menu.billing', icon: 'shopping-cart', requiresAuth: true }
  },
  {
    path: '/profile',
    name: 'Profile',
    component: () => import('@/views/profile/Profile.vue'),
    meta: { title: 'menu.myProfile', icon: 'user', requiresAuth: true }
  }
]

export const constantRoutes = [
  {
    path: '/user',
    component: UserLayout,
    redirect: LOGIN_PATH,
    hidden: true,
    children: [
      {
        path: 'login',
        name: 'login',
        component: () => import('@/views/user/Login.vue')
      }
    ]
  },
  {
    path: '/',
    name: 'index',
    component: BasicLayout,
    meta: { title: 'menu.home' },
    redirect: guestHomePath,
    children: pageRoutes
  },
  {
    path: '/404',
    component: () => import('@/views/exception/Exception404.vue'),
    hidden: true
  },
  {
    path: '*',
    redirect: guestHomePath,
    hidden: true
  }
]
