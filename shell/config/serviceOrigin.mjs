#!/usr/bin/env node
// The service origin of a build, by the client's own rule (client/core/serverConfig.js), so that
// the shell's policy admits exactly the origin the embedded client calls. Reads SERVER_URL and
// API_BASE_URL from the environment, as the client build does, and prints the origin (scheme and
// host in lower case, no default port, no trailing "/"), or nothing when neither names one; a
// setting the client would refuse is refused here with the client's message and status 1.
//   SERVER_URL=... node shell/config/serviceOrigin.mjs
import { resolveServerConfig } from '../../client/core/serverConfig.js'

try {
  const { server } = resolveServerConfig({ SERVER_URL: process.env.SERVER_URL, API_BASE_URL: process.env.API_BASE_URL })
  process.stdout.write(server + '\n')
} catch (error) {
  process.stderr.write(`${error.message}\n`)
  process.exit(1)
}
