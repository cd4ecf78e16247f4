/*
 * Holds two page scripts as text and fills in the values the first one needs. In the bridge
 * script, invoke turns the arguments into JSON or raw bytes, and send posts them under /__ipc/
 * with the secret in a header. An ok status resolves with the parsed answer, another status
 * rejects with its text. Bytes longer than one piece go on through sendPieces, which waits for
 * each answer before it sends the next piece and stops when the command has settled or a piece
 * fails. The notification script needs no values and is returned as it stands.
 */
#include "pageScripts.h"

#include <nlohmann/json.hpp>

#include "context/bridgeRequest.hpp"

namespace orvanti::runtime {

namespace {

// Runs before any script of the page, in the application's own documents only. The fetch,
// Headers and JSON functions are taken now, so a page that later replaces its globals cannot
// reroute or read the bridge's traffic. A request's headers and options are objects without a
// prototype, so fetch reads their own properties only: no function the page puts on a prototype
// (an iterator of Headers, a getter of Object.prototype) runs while a request that holds the
// secret is built.
constexpr const char* kBridgeScript = R"JS((function () {
  'use strict';
  var fetchFn = window.fetch.bind(window);
  var HeadersCtor = window.Headers;
  var headersForEach = HeadersCtor.prototype.forEach;
  var create = Object.create;
  var apply = Reflect.apply;
  var BlobCtor = typeof Blob !== 'undefined' ? Blob : null;
  var blobBytes = BlobCtor ? BlobCtor.prototype.arrayBuffer : null;
  var PromiseCtor = Promise;
  var Uint8ArrayCtor = Uint8Array;
  // The lengths of byte arrays are read through the built-in accessors, so that a page that
  // redefines `byteLength` on its array, or on a prototype, changes nothing of what is sent.
  var getter = function (proto, name) { return Object.getOwnPropertyDescriptor(proto, name).get; };
  var TypedProto = Object.getPrototypeOf(Uint8Array.prototype);
  var typedBuffer = getter(TypedProto, 'buffer');
  var typedOffset = getter(TypedProto, 'byteOffset');
  var typedLength = getter(TypedProto, 'byteLength');
  var viewBuffer = getter(DataView.prototype, 'buffer');
  var viewOffset = getter(DataView.prototype, 'byteOffset');
  var viewLength = getter(DataView.prototype, 'byteLength');
  var bufferLength = getter(ArrayBuffer.prototype, 'byteLength');
  var isView = ArrayBuffer.isView;
  var randomValues = crypto.getRandomValues.bind(crypto);
  var secret = __BRIDGE_SECRET__;
  var pieceSize = __PIECE_SIZE__;
  var pieceCommand = __PIECE_COMMAND__;
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var encode = window.encodeURIComponent;
  var endpoint = '/__ipc/';
  var callbacks = new Map();
  var nextCallback = 1;

  // The bytes a value holds, as {buffer, offset, length}, or null when it holds none.
  function bytesOf(value) {
    if (value === null || typeof value !== 'object') return null;
    try {
      return { buffer: value, offset: 0, length: apply(bufferLength, value, []) };
    } catch (notABuffer) {}
    if (!isView(value)) return null;
    try {
      return { buffer: apply(typedBuffer, value, []), offset: apply(typedOffset, value, []), length: apply(typedLength, value, []) };
    } catch (notTyped) {}
    return { buffer: apply(viewBuffer, value, []), offset: apply(viewOffset, value, []), length: apply(viewLength, value, []) };
  }

  function slice(bytes, start, end) {
    return new Uint8ArrayCtor(bytes.buffer, bytes.offset + start, (end < bytes.length ? end : bytes.length) - start);
  }

  // The caller's headers, read once through Headers (names in lower case), and none of the page's
  // code afterwards.
  function requestHeaders(given) {
    var headers = create(null);
    if (given) {
      apply(headersForEach, new HeadersCtor(given), [function (value, name) { headers[name] = value; }]);
    }
    return headers;
  }

  function invoke(cmd, args, options) {
    // A Blob goes as its bytes: the shell reads a body of bytes, not a reference to one.
    if (BlobCtor && args instanceof BlobCtor) {
      return apply(blobBytes, args, []).then(function (bytes) { return invoke(cmd, bytes, options); });
    }
    var headers;
    var bytes;
    try {
      headers = requestHeaders(options && options.headers);
      bytes = bytesOf(args);
    } catch (error) {
      return PromiseCtor.reject(error);
    }
    var body;
    var rest = null;
    if (bytes) {
      body = slice(bytes, 0, bytes.length);
      headers['content-type'] = 'application/octet-stream';
      headers['x-orvanti-body-length'] = String(bytes.length);
      if (bytes.length > pieceSize) {
        // A large body goes in pieces: this request carries the first, the rest follow one by one.
        var id = new Uint8ArrayCtor(16);
        randomValues(id);
        var upload = '';
        for (var i = 0; i < id.length; i++) upload += (id[i] < 16 ? '0' : '') + id[i].toString(16);
        headers['x-orvanti-upload'] = upload;
        body = slice(bytes, 0, pieceSize);
        rest = { all: bytes, upload: upload };
      }
    } else {
      body = stringify(args === undefined ? {} : args);
      headers['content-type'] = 'application/json';
    }
    headers['x-orvanti-bridge'] = secret;
    var answer = send(String(cmd), body, headers);
    if (rest) sendPieces(rest.all, rest.upload, answer);
    return answer;
  }

  // Each piece once the one before it was taken; none after the command has answered.
  function sendPieces(all, upload, answer) {
    var settled = false;
    answer.then(function () { settled = true; }, function () { settled = true; });
    var offset = pieceSize;
    function next() {
      if (settled || offset >= all.length) return;
      var headers = create(null);
      headers['content-type'] = 'application/octet-stream';
      headers['x-orvanti-upload'] = upload;
      headers['x-orvanti-bridge'] = secret;
      var piece = slice(all, offset, offset + pieceSize);
      offset += pieceSize;
      send(pieceCommand, piece, headers).then(next, function () {});
    }
    next();
  }

  function send(cmd, body, headers) {
    var init = create(null);
    init.method = 'POST';
    init.body = body;
    init.headers = headers;
    init.cache = 'no-store';
    init.credentials = 'same-origin';
    init.referrerPolicy = 'same-origin';
    return fetchFn(endpoint + encode(cmd), init).then(function (response) {
      return response.text().then(function (text) {
        if (!response.ok) throw text;
        return text === '' ? null : parse(text);
      });
    });
  }

  function transformCallback(callback, once) {
    var id = nextCallback++;
    callbacks.set(id, function (payload) {
      if (once) callbacks.delete(id);
      if (typeof callback === 'function') callback(payload);
    });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  Object.defineProperty(window, '__ORVANTI_DESKTOP__', {
    value: true, writable: false, enumerable: false, configurable: false
  });
  Object.defineProperty(window, '__ORVANTI_BRIDGE__', {
    value: Object.freeze({
      invoke: invoke,
      transformCallback: transformCallback,
      unregisterCallback: unregisterCallback,
      windowLabel: __WINDOW_LABEL__,
      webviewLabel: __WEBVIEW_LABEL__
    }),
    writable: false, enumerable: false, configurable: false
  });
})();
)JS";

// WebKit hands a notification's title, body and tag to the shell as C strings, which end at a
// NUL; here a NUL becomes U+FFFD, the mark the shell gives every other control character, so the
// rest of the text arrives too. Everything else of the Notification API stays as it is.
constexpr const char* kNotificationScript = R"JS((function () {
  'use strict';
  var Native = window.Notification;
  if (typeof Native !== 'function') return;
  var construct = Reflect.construct;
  var get = Reflect.get;
  var apply = Reflect.apply;
  var replaceAll = String.prototype.replaceAll;
  var ProxyCtor = Proxy;
  var StringCtor = String;
  var nul = StringCtor.fromCharCode(0);
  var mark = StringCtor.fromCharCode(0xfffd);

  function carried(value) {
    if (value === undefined || value === null || typeof value === 'symbol') return value;
    return apply(replaceAll, StringCtor(value), [nul, mark]);
  }

  var carriedOptions = {
    get: function (target, key, receiver) {
      var value = get(target, key, receiver);
      return key === 'body' || key === 'tag' ? carried(value) : value;
    }
  };

  var Wrapped = new ProxyCtor(Native, {
    construct: function (target, args, newTarget) {
      var given = [];
      for (var i = 0; i < args.length; i++) given[i] = args[i];
      if (given.length > 0) given[0] = carried(given[0]);
      if (given.length > 1 && given[1] !== null && typeof given[1] === 'object') {
        given[1] = new ProxyCtor(given[1], carriedOptions);
      }
      return construct(target, given, newTarget === Wrapped ? target : newTarget);
    }
  });
  Object.defineProperty(window, 'Notification', { value: Wrapped, writable: true, enumerable: false, configurable: true });
})();
)JS";

// Replaces each occurrence of `what` in place. `what` must not be empty: an empty string is found
// at each position, and the loop would not end.
void replace_all(std::string& text, const std::string& what, const std::string& with) {
  // The search goes on behind the text just put in, so a value that contains `what` is not
  // replaced again. Replacing "a" by "aa" in "ba" finds position 1, makes "baa" and goes on at 3,
  // where nothing is left to find.
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
    text.replace(pos, what.size(), with);
}

}  // namespace

// Fills the placeholders one after another in the same text, so each call also searches the values
// put in before it: no value may contain the name of a placeholder filled later. The script reads
// the values once, into variables of its enclosing function or fields of the frozen bridge object,
// so a changed secret or label needs a new script and a new document.
std::string bridge_page_script(const std::string& window_label, const std::string& webview_label,
                               const std::string& secret) {
  // A copy, because the template stays unfilled for the next call.
  std::string script = kBridgeScript;
  // dump() writes a quoted and escaped JSON string, which stands in the script as a string
  // literal: a"b becomes "a\"b", so a quote in the value cannot end the literal early. It throws
  // on text that is not valid UTF-8. In the script the secret stays in a local variable, not on
  // window, and invoke sets its header last, over one of the same name that the caller may have
  // given.
  replace_all(script, "__BRIDGE_SECRET__", nlohmann::json(secret).dump());
  // Written as bare digits, since the script adds and compares it as a number; in quotes, `offset
  // + pieceSize` would join text. The shell plans uploads with the same constant, so the two sides
  // must not drift apart. With a piece size of 4, a body of 10 bytes goes as 0 to 4 with the
  // command, then 4 to 8 and 8 to 10, the last end being cut from 12 to the length. A body of
  // exactly 4 bytes goes whole, as only a longer one is split.
  replace_all(script, "__PIECE_SIZE__", std::to_string(context::kUploadPieceSize));
  // The same constant handle_bridge_request compares the command with. Were the two to differ, a
  // piece would be treated as an ordinary command and its upload would wait in vain.
  replace_all(script, "__PIECE_COMMAND__", nlohmann::json(std::string(context::kUploadPieceCommand)).dump());
  // The labels only tell the page which window it is in. The shell does not read them back:
  // caller_of takes them from its own configuration, so a page gains nothing by claiming another
  // label.
  replace_all(script, "__WINDOW_LABEL__", nlohmann::json(window_label).dump());
  replace_all(script, "__WEBVIEW_LABEL__", nlohmann::json(webview_label).dump());
  // A placeholder added to the template needs its own line above. One left unfilled is an unknown
  // name to JavaScript: the script would stop there with an error, before the bridge object is
  // defined at its end.
  return script;
}

// The script puts a proxy in front of the Notification constructor. The title is converted at
// once, while the options are wrapped so that only `body` and `tag` are changed, at the moment
// they are read. A title of "a", NUL, "b" arrives as "a", U+FFFD, "b", and the number 5 as "5";
// undefined, null and symbols pass unchanged, so the native constructor treats them as it would
// without the proxy. A subclass keeps its own new.target, and where the page has no Notification
// the script does nothing.
std::string notification_page_script() { return kNotificationScript; }

}  // namespace orvanti::runtime
