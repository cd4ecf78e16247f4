// Vitest set-up of every test file: a component mounted in a test is destroyed after it, so that
// no component's timer or listener outlives its test (and the environment it ran in).
import { afterEach } from 'vitest'
import { enableAutoDestroy } from '@vue/test-utils'

enableAutoDestroy(afterEach)
