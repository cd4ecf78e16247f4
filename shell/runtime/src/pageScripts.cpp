#include "pageScripts.h"

#include <nlohmann/json.hpp>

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
  var secret = __BRIDGE_SECRET__;
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var encode = window.encodeURIComponent;
  var endpoint = window.location.protocol === 'app:' ? '/__ipc/' : 'app://localhost/__ipc/';
  var callbacks = new Map();
  var nextCallback = 1;

  function isBytes(value) {
    return value instanceof ArrayBuffer || ArrayBuffer.isView(value);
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
    if (isBytes(args)) {
      body = args;
      apply(setHeader, headers, ['Content-Type', 'application/octet-stream']);
      apply(setHeader, headers, ['X-Orvanti-Body-Length', String(args.byteLength)]);
    } else {
      body = stringify(args === undefined ? {} : args);
      apply(setHeader, headers, ['Content-Type', 'application/json']);
    }
    apply(setHeader, headers, ['X-Orvanti-Bridge', secret]);
    return fetchFn(endpoint + encode(String(cmd)), {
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
  replace_all(script, "__WINDOW_LABEL__", nlohmann::json(window_label).dump());
  replace_all(script, "__WEBVIEW_LABEL__", nlohmann::json(webview_label).dump());
  return script;
}

}  // namespace orvanti::runtime
