// The client's rules of a new password. It sets no length or strength rule (the service refuses
// a password it does not take, and its reply says why); a confirmation must repeat the password.

// A confirmation passes when it is empty (its required rule speaks then) or equals the password.
export function confirmsPassword (confirmation, password) {
  return !confirmation || confirmation === password
}
