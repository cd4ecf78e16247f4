// Client build: client/ -> dist-client/. The build settings CLIENT, SERVER_URL, API_BASE_URL and
// CLIENT_ALLOW_HTTP are read from the environment here, at build time only, and compiled in.
import { defineConfig } from 'vite'
import vue2 from '@vitejs/plugin-vue2'
import { fileURLToPath } from 'node:url'
import path from 'node:path'
import { iconSubsetPlugin } from './vite-plugins/iconSubset.js'
import { cspPatches, kitStylePatches } from './vite-plugins/kitPatches.js'
import { uiKitChunk } from './vite-plugins/kitChunk.js'

const root = fileURLToPath(new URL('./client', import.meta.url))
const here = fileURLToPath(new URL('.', import.meta.url))

function buildSettings (env = process.env) {
  const pick = (name) => (env[name] === undefined ? undefined : String(env[name]))
  return {
    CLIENT: pick('CLIENT'),
    SERVER_URL: pick('SERVER_URL'),
    API_BASE_URL: pick('API_BASE_URL'),
    CLIENT_ALLOW_HTTP: pick('CLIENT_ALLOW_HTTP'),
    // browser builds only: the service's cookie domain for the re-written session cookie
    SESSION_COOKIE_DOMAIN: pick('SESSION_COOKIE_DOMAIN')
  }
}

export default defineConfig({
  root,
  base: './',
  publicDir: path.join(root, 'public'),
  plugins: [iconSubsetPlugin(root), cspPatches(), vue2(), kitStylePatches()],
  define: {
    __BUILD_SETTINGS__: JSON.stringify(buildSettings())
  },
  resolve: {
    alias: [
      { find: '@', replacement: root },
      // one copy of moment for the UI kit's date code and our locale imports
      { find: /^moment$/, replacement: path.join(here, 'node_modules/moment/moment.js') },
      // Less imports written as "~pkg/..." resolve from node_modules
      { find: /^~(.*)$/, replacement: '$1' }
    ]
  },
  css: {
    // Less in worker threads fails now and then while importing the UI kit's shared mixins
    // ("Cannot read properties of undefined (reading 'message')"); on the main thread it does not
    preprocessorMaxWorkers: 0,
    preprocessorOptions: {
      less: { javascriptEnabled: true, math: 'always' }
    }
  },
  build: {
    outDir: path.join(here, 'dist-client'),
    emptyOutDir: true,
    chunkSizeWarningLimit: 2000,
    commonjsOptions: { transformMixedEsModules: true },
    rollupOptions: { output: { manualChunks: uiKitChunk } }
  },
  test: {
    root: here,
    environment: 'jsdom',
    // the client's test support, outside client/ so that no build can reach it
    alias: [{ find: '@test', replacement: path.join(here, 'tests/client') }],
    setupFiles: ['tests/client/testSetup.js'],
    // a bound for a hung test, not a speed target: a busy machine must not fail a sound run
    testTimeout: 30000,
    hookTimeout: 30000,
    include: ['client/**/*.spec.js', 'tests/client/**/*.spec.js', 'dev-service/**/*.spec.js', 'vite-plugins/**/*.spec.js', 'scripts/**/*.spec.js']
  }
})
