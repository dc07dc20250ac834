/*
 * Builds the table that maps bridge names to platform services. make_service_table registers a
 * group of calls only where its service pointer is set, so the page finds no entry for what the
 * platform lacks. Handlers check and convert the page's arguments, call the service, and settle
 * the reply with JSON or an error message, either at once or from the service's callback.
 */
#include "shell/services.h"

#include <algorithm>

#include "core/commands/platform.h"
#include "core/text/utf8.h"
#include "shell/navigation.h"

namespace quillory::shell {

void ServiceTable::add(std::string_view name, std::vector<commands::Param> params, ServiceRun run) {
  // Only the declaration's name and parameters matter here; its own run stays empty and the
  // handler goes beside it.
  services_.push_back({{name, commands::Mode::Sync, std::move(params), {}}, std::move(run)});
}

// Searches in order of registration, so the first of two equal names wins. The pointer refers into
// the vector, and a later add may invalidate it; look services up once the table is complete.
const Service* ServiceTable::find(std::string_view name) const {
  auto it = std::ranges::find(services_, name, [](const Service& s) { return s.declaration.name; });
  return it == services_.end() ? nullptr : &*it;
}

std::string refused_uri_message(std::string_view uri) {
  return "Refusing to open " + json::quote(text::echo(uri)) + ": " + std::string(refusal_reason(uri));
}

// The handlers capture the service pointers by value, not the Services struct. The struct may go
// away after this call, but the service objects must outlive the table.
ServiceTable make_service_table(const Services& services) {
  ServiceTable table;
  auto answer_null = [](const Reply& reply) { reply(Answer::value(nullptr)); };

  if (WindowService* window = services.window) {
    table.add("shell:window.show", {}, [=](const commands::Args&, Reply reply) {
      window->show();
      answer_null(reply);
    });
    table.add("shell:window.hide", {}, [=](const commands::Args&, Reply reply) {
      window->hide();
      answer_null(reply);
    });
    table.add("shell:window.setFocus", {}, [=](const commands::Args&, Reply reply) {
      window->set_focus();
      answer_null(reply);
    });
    table.add("shell:window.center", {}, [=](const commands::Args&, Reply reply) {
      window->center();
      answer_null(reply);
    });
    table.add("shell:window.isVisible", {},
              [=](const commands::Args&, Reply reply) { reply(Answer::value(window->is_visible())); });
    table.add("shell:window.pasteTarget", {}, [=](const commands::Args&, Reply reply) {
      std::optional<std::string> name;
      // The raw name can hold any bytes, so it is cleaned before it goes into JSON. The page gets
      // null both when the target is unknown and when cleaning yields no name.
      if (std::optional<std::string> raw = window->paste_target()) name = commands::clean_app_name(*raw);
      reply(name ? Answer::value(std::move(*name)) : Answer::value(nullptr));
    });
    table.add("shell:window.closeToTray", {{"enabled", commands::ArgKind::Boolean}},
              [=](const commands::Args& args, Reply reply) {
                window->set_close_hides(args.boolean("enabled"));
                answer_null(reply);
              });
  }

  if (PasteService* paste = services.paste) {
    // Answers {pasted, key, target} once the key is sent, {pasted: false} when
    // there was no window to paste into (ours is hidden then).
    table.add("shell:window.pasteInto", {{"key", commands::ArgKind::String}},
              [=](const commands::Args& args, Reply reply) {
                // Parsed before the service is called, because an unknown key must not hide the
                // window. The match is exact: "ctrl+v" passes, "Ctrl+V" is refused.
                std::optional<PasteKey> key = parse_paste_key(args.string("key"));
                if (!key) {
                  reply(Answer::error("Unknown paste key " +
                                      json::quote(text::shorten(args.string("key"), commands::kEchoedBytes)) +
                                      ": expected auto, ctrl+v, ctrl+shift+v or shift+insert"));
                  return;
                }
                // The callback holds its own copy of reply, since the paste may finish after this
                // handler has returned.
                paste->paste_into_target(*key, [reply](Result<PasteOutcome> outcome) {
                  if (!outcome) return reply(Answer::error(std::move(outcome.error())));
                  json::Object answer{{"pasted", outcome->pasted}};
                  // Reports the key from the outcome rather than the one requested, so a request
                  // for "auto" can be answered with "ctrl+shift+v".
                  if (outcome->pasted) answer.push_back({"key", std::string(paste_key_name(outcome->key))});
                  if (outcome->target) {
                    // A name that cleaning rejects is left out, and the paste is still reported as
                    // done.
                    if (std::optional<std::string> name = commands::clean_app_name(*outcome->target)) {
                      answer.push_back({"target", std::move(*name)});
                    }
                  }
                  reply(Answer::value(std::move(answer)));
                });
              });
  }

  if (OpenerService* opener = services.opener) {
    table.add("shell:opener.open", {{"url", commands::ArgKind::String}}, [=](const commands::Args& args, Reply reply) {
      const std::string& url = args.string("url");
      // OpenerService::open relies on this check having passed. The app's own pages are turned
      // away here too, not just refused schemes, because only External goes on.
      if (route_for(url) != UriRoute::External) {
        reply(Answer::error(refused_uri_message(url)));
        return;
      }
      Result<void> opened = opener->open(url);
      reply(opened ? Answer::value(nullptr) : Answer::error(opened.error()));
    });
  }

  if (const char* mode = services.display_mode) {
    // Copies the text into the handler, so the table does not depend on the caller's char pointer.
    table.add("shell:display.mode", {},
              [mode = std::string(mode)](const commands::Args&, Reply reply) { reply(Answer::value(mode)); });
  }

  add_desktop_services(table, services);
  // A null save_dialog is passed on as it is; add_file_services then registers nothing.
  add_file_services(table, services.save_dialog);
  add_history_services(table, services.history);

  // Registered even when no callback is set: the page gets its null answer either way. The test is
  // needed because calling an empty std::function throws.
  table.add("shell:ready", {}, [ready = services.ready](const commands::Args&, Reply reply) {
    if (ready) ready();
    reply(Answer::value(nullptr));
  });
  table.add("shell:startup", {{"stage", commands::ArgKind::String}},
            [stage = services.startup_stage](const commands::Args& args, Reply reply) {
              if (stage) stage(args.string("stage"));
              reply(Answer::value(nullptr));
            });
  return table;
}

}  // namespace quillory::shell
