// Page-side wrapper of the shell's dialog service.
import { invoke } from './desktopBridge'

// The chosen absolute path, or null when the user cancelled.
export function save (options = {}) {
  return invoke('plugin:dialog|save', { options }).then((path) => (path === undefined ? null : path))
}
