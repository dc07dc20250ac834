/*
 * Carries messages between the page's JavaScript and the Bridge. on_message turns a script message
 * into JSON text for the bridge and settles the page's promise with the answer; main_loop_runner
 * lets slow work run on a pool and brings its answer back to the main thread. PageEvents::emit
 * goes the other way and calls a function in the page.
 */
#include "shell/gtk/bridge_transport.h"

#include "shell/gtk/main_thread.h"

#include <memory>
#include <optional>
#include <string>

namespace quillory::shell::gtk {
namespace {

// Settles a reply. A NULL value would end the app, so an answer that is not
// valid JSON becomes a rejection.
void settle(WebKitScriptMessageReply* reply, JSCContext* context, const Answer& answer) {
  if (answer.ok) {
    JSCValue* value = jsc_value_new_from_json(context, answer.text.c_str());
    if (value != nullptr) {
      webkit_script_message_reply_return_value(reply, value);
      g_object_unref(value);
      return;
    }
    jsc_context_clear_exception(context);
    webkit_script_message_reply_return_error_message(reply, "The answer is not valid JSON");
    return;
  }
  webkit_script_message_reply_return_error_message(reply, answer.text.c_str());
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  const auto* bridge = static_cast<const Bridge*>(data);
  JSCContext* context = jsc_value_get_context(message);

  std::optional<std::string> text;
  // A message with no JSON form, such as a circular object, gives NULL and leaves text empty for
  // the bridge to judge. The exception it may raise is cleared below.
  if (char* json = jsc_value_to_json(message, 0); json != nullptr) {
    text = json;
    g_free(json);
  }
  jsc_context_clear_exception(context);

  // Both stay alive until the answer is given, which may be after this returns.
  webkit_script_message_reply_ref(reply);
  g_object_ref(context);
  // The callback must run exactly once: it releases both references, and without it the page's
  // promise stays open.
  bridge->handle(text, [reply, context](Answer answer) {
    settle(reply, context, answer);
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  });
  return TRUE;
}

struct Finished {
  Answer answer;
  Reply reply;
};

}  // namespace

void connect_bridge(WebKitUserContentManager* manager, const Bridge& bridge) {
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName, nullptr);
  // The signal detail is the handler's name, so this literal must match kHandlerName. The bridge
  // is passed as a bare pointer and must outlive the signal connection.
  g_signal_connect(manager, "script-message-with-reply-received::quillory", G_CALLBACK(on_message),
                   const_cast<Bridge*>(&bridge));
}

AsyncRunner main_loop_runner(WorkerPool& pool) {
  return [&pool](std::function<Answer()> work, Reply reply) {
    // work runs on a pool thread, but reply goes back through post_to_main because it ends in
    // WebKit calls.
    pool.submit([work = std::move(work), reply = std::move(reply)]() mutable {
      auto finished = std::make_shared<Finished>(work(), std::move(reply));
      post_to_main([finished] { finished->reply(std::move(finished->answer)); });
    });
  };
}

void PageEvents::emit(std::string_view name, const json::Value& detail) {
  Result<PageEvent> event = page_event(name, detail);
  // GVariant strings must be UTF-8; the JSON writer's output is, unless a text was not.
  if (!event || !g_utf8_validate(event->detail.data(), static_cast<gssize>(event->detail.size()), nullptr)) return;
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  g_variant_dict_insert(&arguments, "name", "s", event->name.c_str());
  g_variant_dict_insert(&arguments, "detail", "s", event->detail.c_str());
  // Name and detail travel as arguments, not as script text, so they need no escaping.
  webkit_web_view_call_async_javascript_function(
      view_, kEventFunction.data(), static_cast<gssize>(kEventFunction.size()), g_variant_dict_end(&arguments), nullptr,
      nullptr, nullptr, nullptr, nullptr);
}

}  // namespace quillory::shell::gtk
