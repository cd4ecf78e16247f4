// The fields of a form that a dialog's host keeps, for `v-model` inside the dialog: each reads the
// host's form object and hands a change back as `event` with { field: value }. The host merges it
// into a new form of its own (so two changes in one tick both arrive); the dialog never writes
// into the object it was given. `takes` names, for a field, what it keeps of a change.
//   computed: formFields('form', 'change', { side: 'side', entryPrice: 'entryPrice' }, { entryPrice: (v) => ... })
export function formFields (form, event, fields, takes = {}) {
  const computed = {}
  for (const [name, field] of Object.entries(fields)) {
    const take = takes[name] || ((value) => value)
    computed[name] = {
      get () { return this[form][field] },
      set (value) { this.$emit(event, { [field]: take(value) }) }
    }
  }
  return computed
}
