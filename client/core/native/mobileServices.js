// The mobile runtime's services (app lifecycle, in-app browser, file system, share sheet), looked
// up by name when first used.
import { mobileRuntime } from './mobilePlatform'

export const CACHE_DIRECTORY = 'CACHE'

export function mobileService (name) {
  const rt = mobileRuntime()
  const service = rt && rt.Plugins ? rt.Plugins[name] : undefined
  if (!service) return Promise.reject(new Error(`Mobile service ${name} is not available`))
  return Promise.resolve(service)
}
