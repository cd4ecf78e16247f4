// The service's reply envelope: `code` 1 is success everywhere except the stock scanner,
// whose envelope uses `code` 0 with `message`.
export function isSuccess (reply) {
  return !!reply && reply.code === 1
}

// The envelope's `data` when the reply is a success, else `fallback`.
export function successData (reply, fallback = null) {
  return isSuccess(reply) && reply.data !== undefined && reply.data !== null ? reply.data : fallback
}

// The service's own words for a refusal (`msg`, else `message`), else `fallback`.
export function replyMessage (reply, fallback = '') {
  if (reply && typeof reply.msg === 'string' && reply.msg) return reply.msg
  if (reply && typeof reply.message === 'string' && reply.message) return reply.message
  return fallback
}
