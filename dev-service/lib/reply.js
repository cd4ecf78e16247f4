// Reply helpers of the areas. A handler returns { status, body, headers, cookies }; these
// build the service's envelopes: `code` 1 is success, 401 not signed in.

export function json (status, body, extra = {}) {
  return { status, body, ...extra }
}

export function ok (data = null, msg = 'success', extra = {}) {
  return json(200, { code: 1, msg, data }, extra)
}

// A refusal the client reads from the envelope (HTTP 200, `code` other than 1).
export function fail (msg, code = 0, data = null) {
  return json(200, { code, msg, data })
}

// A refusal carried by the HTTP status, with the envelope as body.
export function httpError (status, msg, data = null) {
  return json(status, { code: status, msg, data })
}

export function unauthorized (msg = '未登录或登录已过期') {
  return httpError(401, msg)
}
