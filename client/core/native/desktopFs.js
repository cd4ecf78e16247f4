// Page-side wrapper of the shell's file-system service. The bytes travel as the raw request body;
// the path goes in a header, percent-encoded since a header cannot carry every character.
import { invoke } from './desktopBridge'

export function writeFile (path, bytes) {
  return invoke('plugin:fs|write_file', bytes, { headers: { path: encodeURIComponent(path) } }).then(() => undefined)
}
