import { textField } from './utils/textReads'

// The service's reply envelope: `code` 1 is success everywhere except the stock scanner,
// whose envelope uses `code` 0 with `message`.
export function isSuccess (reply) {
  return !!reply && reply.code === 1
}

// The envelope's `data` when the reply is a success, else `fallback`.
export function successData (reply, fallback = null) {
  return isSuccess(reply) && reply.data !== undefined && reply.data !== null ? reply.data : fallback
}

// The service's own words for a refusal (`msg`, else `message`), else `fallback`; a text that is
// only the platform's word for no value ("NaN", "undefined") holds no words.
export function replyMessage (reply, fallback = '') {
  for (const field of ['msg', 'message']) {
    const words = reply ? textField(reply[field]) : ''
    if (words) return words
  }
  return fallback
}
