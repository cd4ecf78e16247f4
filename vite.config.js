// Client build: client/ -> dist-client/. The build settings CLIENT, SERVER_URL, API_BASE_URL and
// CLIENT_ALLOW_HTTP are read from the environment here, at build time only, and compiled in.
import { defineConfig } from 'vite'
import vue2 from '@vitejs/plugin-vue2'
import { fileURLToPath } from 'node:url'
import path from 'node:path'

const root = fileURLToPath(new URL('./client', import.meta.url))
const here = fileURLToPath(new URL('.', import.meta.url))

export function buildSettings (env = process.env) {
  const pick = (name) => (env[name] === undefined ? undefined : String(env[name]))
  return {
    CLIENT: pick('CLIENT'),
    SERVER_URL: pick('SERVER_URL'),
    API_BASE_URL: pick('API_BASE_URL'),
    CLIENT_ALLOW_HTTP: pick('CLIENT_ALLOW_HTTP')
  }
}

export default defineConfig({
  root,
  base: './',
  publicDir: path.join(root, 'public'),
  plugins: [vue2()],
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
    preprocessorOptions: {
      less: { javascriptEnabled: true, math: 'always' }
    }
  },
  build: {
    outDir: path.join(here, 'dist-client'),
    emptyOutDir: true,
    assetsDir: 'assets',
    chunkSizeWarningLimit: 2000,
    commonjsOptions: { transformMixedEsModules: true }
  },
  test: {
    root: here,
    environment: 'jsdom',
    include: ['client/**/__tests__/**/*.{test,spec}.js', 'client/**/*.spec.js', 'dev-service/**/*.spec.js'],
    globals: false
  }
})
