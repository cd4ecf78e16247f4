// Built-in layout defaults and the product title that ends every page title.
export const CONTENT_WIDTH_TYPE = Object.freeze({ Fluid: 'Fluid', Fixed: 'Fixed' })

export const defaultSettings = Object.freeze({
  navTheme: 'light',
  primaryColor: '#13C2C2',
  layout: 'topmenu',
  contentWidth: CONTENT_WIDTH_TYPE.Fluid,
  fixedHeader: true,
  fixSiderbar: false,
  colorWeak: false,
  title: 'Orvanti AI'
})

export const documentTitleSuffix = defaultSettings.title

export default defaultSettings
