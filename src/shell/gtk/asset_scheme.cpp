/*
 * Answers the web view's requests for the app's own URI scheme from assets embedded in the
 * program. register_asset_scheme installs serve on a web context; serve finds and inflates the
 * asset, and respond wraps the result, or an error text, in a response with the security headers.
 * Registration also hands over the tracing state, which serve changes on the first request.
 */
#include "shell/gtk/asset_scheme.h"

#include <libsoup/soup.h>

#include <string>

#include "shell/assets.h"
#include "shell/navigation.h"
#include "shell/trace.h"

namespace quillory::shell::gtk {
namespace {

void respond(WebKitURISchemeRequest* request, int status, std::string_view reason, std::string_view mime,
             std::string body) {
  // The body moves to the heap and GBytes deletes it with its last reference, so WebKit can go on
  // reading the stream after this function returns, without a copy.
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), std::string(reason).c_str());

  // set_http_headers replaces every header, Content-Type included.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(headers, "Content-Type", std::string(mime).c_str());
  soup_message_headers_replace(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_replace(headers, "Content-Security-Policy", std::string(kContentSecurityPolicy).c_str());
  soup_message_headers_replace(headers, "Cache-Control", "no-cache");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership

  webkit_uri_scheme_request_finish_with_response(request, response);
  // WebKit holds its own references by now; these calls drop the ones made above.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Start-up tracing: whether the first request is still to come.
struct TraceState {
  bool first_pending;
};

void serve(WebKitURISchemeRequest* request, gpointer data) {
  // The flag is cleared before the lookup, so the mark is printed once even if the first request
  // ends in a 404. data is NULL when tracing is off.
  if (auto* trace = static_cast<TraceState*>(data); trace != nullptr && trace->first_pending) {
    trace->first_pending = false;
    trace_mark("first-asset");
  }
  // Only the one host is served: another would be an origin of its own, with
  // an empty local storage of its own, should the page ever land there.
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A foreign host and an unknown path both leave asset null and get the same 404; a NULL path is
  // looked up as an empty one.
  const EmbeddedAsset* asset =
      uri != nullptr && is_app_uri(uri) ? find_asset(embedded_assets(), path != nullptr ? path : "") : nullptr;
  if (asset == nullptr) {
    respond(request, 404, "Not Found", "text/plain; charset=utf-8", "Not found");
    return;
  }
  Result<std::string> body = inflate(*asset);
  if (!body) {
    respond(request, 500, "Internal Server Error", "text/plain; charset=utf-8", body.error());
    return;
  }
  respond(request, 200, "OK", mime_type_for(asset->path), std::move(*body));
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, bool trace_startup) {
  const std::string scheme(kScheme);
  // The registration owns this state and frees it through the callback passed below; deleting
  // NULL, when tracing is off, does nothing.
  auto* trace = trace_startup ? new TraceState{true} : nullptr;
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, trace,
                                         [](gpointer state) { delete static_cast<TraceState*>(state); });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // A secure context gives the page crypto.randomUUID and crypto.subtle.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace quillory::shell::gtk
