// Outside addresses of the frame, fixed when the client is built.
import { serverConfig } from '@/core/serverConfig'

// The national ICP filing lookup site, target of the filing number in both footers.
export const ICP_LOOKUP_URL = 'https://beian.miit.gov.cn/'

// The download server of the client applications; the service's own origin unless the build
// names another one.
const downloadServer = String(import.meta.env.VITE_CLIENT_DOWNLOAD_URL || serverConfig.apiUrl('downloads')).replace(/\/+$/, '')

const CLIENT_VERSION = '3.0.19'

export const clientDownloadLinks = Object.freeze({
  windows: `${downloadServer}/Orvanti_${CLIENT_VERSION}_x64-setup.exe`,
  android: `${downloadServer}/app-release.apk`
})
