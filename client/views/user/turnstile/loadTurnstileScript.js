// Loads the bot-challenge service's script once per page life. Every caller that comes while
// a load is under way waits for that same load, so any number of widgets add one script element.

// The service's published script host. The path and `render=explicit` are fixed: the script
// must draw nothing by itself, each widget is rendered on demand.
const TURNSTILE_SCRIPT_HOST = 'https://challenges.cloudflare.com'
const TURNSTILE_SCRIPT_PATH = '/turnstile/v0/api.js'
export const TURNSTILE_LOAD_ERROR = 'Failed to load Turnstile script'

let loaded = false
let loading = false
let waiting = []

// Hands every caller of the current load its outcome, in the order they came.
function settleWaiting (settle) {
  const list = waiting
  waiting = []
  list.forEach(settle)
}

export function loadTurnstileScript () {
  return new Promise((resolve, reject) => {
    if (loaded) {
      resolve()
      return
    }
    waiting.push({ resolve, reject })
    if (loading) return
    loading = true

    const script = document.createElement('script')
    script.src = `${TURNSTILE_SCRIPT_HOST}${TURNSTILE_SCRIPT_PATH}?render=explicit`
    script.async = true
    script.defer = true
    script.onload = () => {
      loaded = true
      loading = false
      settleWaiting((w) => w.resolve())
    }
    script.onerror = () => {
      // the failed element stays in the head; the next call appends a fresh one
      loading = false
      settleWaiting((w) => w.reject(new Error(TURNSTILE_LOAD_ERROR)))
    }
    document.head.appendChild(script)
  })
}
