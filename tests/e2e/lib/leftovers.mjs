// Removing a folder that programs started by the tests write into (a browser's profile, the
// shell's private home). Their helper processes outlive the program itself for a moment and go on
// writing there (chromium's profile under "Default", WebKit's caches), so a removal at once can
// fail with ENOTEMPTY on a busy machine. Each such program is started with a mark in its
// environment, which its helpers inherit; the folder goes once no process with the mark is left,
// and its removal is retried while the last writes settle.
import { readdirSync, readFileSync } from 'node:fs'
import { rm } from 'node:fs/promises'
import { setTimeout as sleep } from 'node:timers/promises'

// The environment entry `NAME=value` that marks the processes of one folder.
export function folderMark (name, folder) {
  return `${name}=${folder}`
}

// The processes, other than this one, whose environment holds the mark exactly.
export function processesMarked (mark) {
  const entry = `${mark}\0`
  const found = []
  for (const pid of readdirSync('/proc')) {
    if (!/^\d+$/.test(pid) || Number(pid) === process.pid) continue
    try {
      const environ = readFileSync(`/proc/${pid}/environ`, 'latin1')
      if (environ.startsWith(entry) || environ.includes(`\0${entry}`)) found.push(Number(pid))
    } catch { /* ended meanwhile, or not ours to read */ }
  }
  return found
}

// Waits (bounded) for the marked processes to end after their parent did. What still runs then was
// started by the tests, since only they hand out the mark, and is stopped: SIGTERM, then SIGKILL.
export async function awaitProcessesMarked (mark, { timeout = 10000, interval = 100 } = {}) {
  const end = Date.now() + timeout
  let left = processesMarked(mark)
  while (left.length && Date.now() < end) {
    await sleep(interval)
    left = processesMarked(mark)
  }
  for (const signal of ['SIGTERM', 'SIGKILL']) {
    if (!left.length) return
    for (const pid of left) { try { process.kill(pid, signal) } catch { /* already gone */ } }
    const deadline = Date.now() + 3000
    while (left.length && Date.now() < deadline) {
      await sleep(interval)
      left = processesMarked(mark)
    }
  }
}

// Removes the folder once its marked processes have ended; a removal that meets a file written
// meanwhile is retried (node's own retries cover ENOTEMPTY, EBUSY and EPERM).
export async function removeFolderOf (mark, folder, { timeout = 10000 } = {}) {
  await awaitProcessesMarked(mark, { timeout })
  await rm(folder, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 })
}
