// Every page of the menu in dark at 1440 px, with its dialogs, drawers and pop-ups (lib/darkSweepWindow.mjs).
import { sweepWindow } from './lib/darkSweepWindow.mjs'

sweepWindow({ theme: 'dark', width: 1440, height: 900 })
