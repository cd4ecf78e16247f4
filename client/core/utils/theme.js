// The page styles "dark" and "realdark" are dark; every other theme is light.
export function isDarkTheme (theme) {
  return theme === 'dark' || theme === 'realdark'
}

// The page body carries `dark` for a dark theme, else `light`.
export function applyBodyTheme (theme) {
  const body = document.body
  if (!body) return
  const dark = isDarkTheme(theme)
  body.classList.toggle('dark', dark)
  body.classList.toggle('light', !dark)
}

// The kit's menus and the pro layout's header know "dark" and "light" only: both dark themes are
// drawn as "dark" (a "realdark" handed on unchanged gets a class that no style knows).
export function kitTheme (theme) {
  return isDarkTheme(theme) ? 'dark' : 'light'
}
