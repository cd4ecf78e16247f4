// Every page of the menu in realdark at 1440 px, with its dialogs, drawers and pop-ups (lib/darkSweepWindow.mjs).
import { sweepWindow } from './lib/darkSweepWindow.mjs'

sweepWindow({ theme: 'realdark', width: 1440, height: 900 })
