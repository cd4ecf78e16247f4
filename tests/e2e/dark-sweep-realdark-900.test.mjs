// Every page of the menu in realdark at 900 px, with its dialogs, drawers and pop-ups (lib/darkSweepWindow.mjs).
import { sweepWindow } from './lib/darkSweepWindow.mjs'

sweepWindow({ theme: 'realdark', width: 900, height: 640 })
