#include "pageScripts.h"

#include <nlohmann/json.hpp>

#include "context/bridgeRequest.hpp"

namespace orvanti::runtime {

namespace {

// Runs before any script of the page. The fetch, Headers and JSON functions are taken now, so a
// page that later replaces its globals cannot reroute or read the bridge's traffic.
constexpr const char* kBridgeScript = R"JS((function () {
  'use strict';
  var fetchFn = window.fetch.bind(window);
  var HeadersCtor = window.Headers;
  var setHeader = HeadersCtor.prototype.set;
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
  var endpoint = window.location.protocol === 'app:' ? '/__ipc/' : 'app://localhost/__ipc/';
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

  function invoke(cmd, args, options) {
    // A Blob goes as its bytes: the shell reads a body of bytes, not a reference to one.
    if (BlobCtor && args instanceof BlobCtor) {
      return apply(blobBytes, args, []).then(function (bytes) { return invoke(cmd, bytes, options); });
    }
    var headers;
    try {
      headers = new HeadersCtor((options && options.headers) || {});
    } catch (error) {
      return PromiseCtor.reject(error);
    }
    var body;
    var rest = null;
    var bytes;
    try {
      bytes = bytesOf(args);
    } catch (error) {
      return PromiseCtor.reject(error);
    }
    if (bytes) {
      body = slice(bytes, 0, bytes.length);
      apply(setHeader, headers, ['Content-Type', 'application/octet-stream']);
      apply(setHeader, headers, ['X-Orvanti-Body-Length', String(bytes.length)]);
      if (bytes.length > pieceSize) {
        // A large body goes in pieces: this request carries the first, the rest follow one by one.
        var id = new Uint8ArrayCtor(16);
        randomValues(id);
        var upload = '';
        for (var i = 0; i < id.length; i++) upload += (id[i] < 16 ? '0' : '') + id[i].toString(16);
        apply(setHeader, headers, ['X-Orvanti-Upload', upload]);
        body = slice(bytes, 0, pieceSize);
        rest = { all: bytes, upload: upload };
      }
    } else {
      body = stringify(args === undefined ? {} : args);
      apply(setHeader, headers, ['Content-Type', 'application/json']);
    }
    apply(setHeader, headers, ['X-Orvanti-Bridge', secret]);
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
      var headers = new HeadersCtor();
      apply(setHeader, headers, ['Content-Type', 'application/octet-stream']);
      apply(setHeader, headers, ['X-Orvanti-Upload', upload]);
      apply(setHeader, headers, ['X-Orvanti-Bridge', secret]);
      var piece = slice(all, offset, offset + pieceSize);
      offset += pieceSize;
      send(pieceCommand, piece, headers).then(next, function () {});
    }
    next();
  }

  function send(cmd, body, headers) {
    return fetchFn(endpoint + encode(cmd), {
      method: 'POST', body: body, headers: headers, cache: 'no-store', credentials: 'same-origin',
      referrerPolicy: 'same-origin'
    }).then(function (response) {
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

void replace_all(std::string& text, const std::string& what, const std::string& with) {
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
    text.replace(pos, what.size(), with);
}

}  // namespace

std::string bridge_page_script(const std::string& window_label, const std::string& webview_label,
                               const std::string& secret) {
  std::string script = kBridgeScript;
  replace_all(script, "__BRIDGE_SECRET__", nlohmann::json(secret).dump());
  replace_all(script, "__PIECE_SIZE__", std::to_string(context::kUploadPieceSize));
  replace_all(script, "__PIECE_COMMAND__", nlohmann::json(std::string(context::kUploadPieceCommand)).dump());
  replace_all(script, "__WINDOW_LABEL__", nlohmann::json(window_label).dump());
  replace_all(script, "__WEBVIEW_LABEL__", nlohmann::json(webview_label).dump());
  return script;
}

}  // namespace orvanti::runtime
