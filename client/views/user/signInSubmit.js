// The submission frame of the sign-in page's forms.

// Resolves with the values of the named fields (of every field without `fields`) when they pass
// their rules, else with null; a failed rule shows its message under its field.
export function validateForm (form, fields) {
  return new Promise((resolve) => {
    const done = (errors, values) => resolve(errors ? null : values)
    if (fields) form.validateFields(fields, { force: true }, done)
    else form.validateFields({ force: true }, done)
  })
}

// One per form of the password, code and registration roads. Enter in the captcha field calls a
// handler directly, so a form runs one submission at a time, whatever started it. `agreed()` is
// asked first (the disclaimer): nothing is validated while it says no. `run` gets the valid
// values while the form's loading flag is set through `setLoading`.
export function createSubmission (setLoading) {
  let busy = false
  return async function submit ({ agreed, validate, run }) {
    if (busy || !agreed()) return
    busy = true
    try {
      const values = await validate()
      if (!values) return
      setLoading(true)
      try {
        await run(values)
      } finally {
        setLoading(false)
      }
    } finally {
      busy = false
    }
  }
}
