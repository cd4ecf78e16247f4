// Module resolution hooks for plain node (registered by clientImports.mjs): the client's modules
// import as the client build resolves them, "@/..." from client/ and a path without its file
// extension, or a folder, as the file or the folder's index that the build would find. Anything
// node resolves by itself is left to node.
import { statSync } from 'node:fs'
import { fileURLToPath, pathToFileURL } from 'node:url'

const CLIENT = new URL('../../client/', import.meta.url)
// the build's own order of extensions
const EXTENSIONS = ['.mjs', '.js', '.mts', '.ts', '.jsx', '.tsx', '.json']
const NOT_FOUND = new Set(['ERR_MODULE_NOT_FOUND', 'ERR_UNSUPPORTED_DIR_IMPORT'])

const isFile = (file) => {
  try {
    return statSync(file).isFile()
  } catch {
    return false
  }
}

// The file an extension-less path or a folder stands for, or null.
function completed (url) {
  const file = fileURLToPath(url)
  const candidates = [...EXTENSIONS.map((ext) => file + ext), ...EXTENSIONS.map((ext) => `${file}/index${ext}`)]
  const found = candidates.find(isFile)
  return found ? pathToFileURL(found).href : null
}

export async function resolve (specifier, context, nextResolve) {
  const aliased = specifier === '@' || specifier.startsWith('@/') ? new URL(specifier.slice(2), CLIENT).href : specifier
  try {
    return await nextResolve(aliased, context)
  } catch (error) {
    const local = aliased.startsWith('file:') || /^\.{0,2}\//.test(aliased)
    if (!local || !NOT_FOUND.has(error.code)) throw error
    const found = completed(new URL(aliased, context.parentURL))
    if (!found) throw error
    return nextResolve(found, context)
  }
}
