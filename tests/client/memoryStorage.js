// For the specs that mock '@/core/storage': the login keys in memory, in `holder.stored` (read
// anew on every call, so a test may replace it), with the core's own expiry.
export function memoryStorage (original, holder) {
  return {
    ...original,
    appStorage: {
      set: (key, value, expiry) => { holder.stored[key] = { value, expiry } },
      get: (key) => (holder.stored[key] || {}).value,
      remove: (key) => { delete holder.stored[key] }
    },
    ACCESS_TOKEN: 'Access-Token',
    USER_INFO: 'User-Info',
    USER_ROLES: 'User-Roles'
  }
}
