// The resend countdown of a send-code button: `start()` sets the value to `seconds` and takes
// one off every second until it reaches 0; `stop()` ends it early and keeps the value. Every
// change of the value goes to `onChange`.
export const RESEND_SECONDS = 60

export function createCountdown (onChange, seconds = RESEND_SECONDS) {
  let value = 0
  let timer = null
  const set = (next) => {
    value = next
    onChange(next)
  }
  const stop = () => {
    if (timer !== null) {
      clearInterval(timer)
      timer = null
    }
  }
  return {
    start () {
      stop()
      set(seconds)
      timer = setInterval(() => {
        set(value - 1)
        if (value <= 0) stop()
      }, 1000)
    },
    stop,
    get running () { return timer !== null }
  }
}
