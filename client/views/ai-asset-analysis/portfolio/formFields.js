// The fields of a form that a dialog's host keeps, for `v-model` inside the dialog: each reads the
// host's form object and hands a change back as `event` with { field: value }. The host merges it
// into a new form of its own (so two changes in one tick both arrive); the dialog never writes
// into the object it was given.
//   computed: formFields('form', 'change', { side: 'side', entryPrice: 'entryPrice' })
export function formFields (form, event, fields) {
  const computed = {}
  for (const [name, field] of Object.entries(fields)) {
    computed[name] = {
      get () { return this[form][field] },
      set (value) { this.$emit(event, { [field]: value }) }
    }
  }
  return computed
}
