// Imported first by a benchmark that loads the client's modules in plain node: from then on they
// resolve as in the client build (clientResolve.mjs).
import { register } from 'node:module'

register('./clientResolve.mjs', import.meta.url)
