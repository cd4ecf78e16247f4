// Page-side wrapper of the shell's opener service.
import { invoke } from './desktopBridge'

export function openUrl (url) {
  return invoke('plugin:opener|open_url', { url }).then(() => undefined)
}
