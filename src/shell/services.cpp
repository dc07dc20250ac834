#include "shell/services.h"

#include <algorithm>

#include "core/commands/platform.h"
#include "core/text/utf8.h"
#include "shell/navigation.h"

namespace quillory::shell {

void ServiceTable::add(std::string_view name, std::vector<commands::Param> params, ServiceRun run) {
  services_.push_back({{name, commands::Mode::Sync, std::move(params), {}}, std::move(run)});
}

const Service* ServiceTable::find(std::string_view name) const {
  auto it = std::ranges::find(services_, name, [](const Service& s) { return s.declaration.name; });
  return it == services_.end() ? nullptr : &*it;
}

std::string refused_uri_message(std::string_view uri) {
  return "Refusing to open " + json::quote(text::shorten(uri, commands::kEchoedBytes)) +
         ": only http, https, mailto and tel addresses are opened";
}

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
      if (std::optional<std::string> raw = window->paste_target()) name = commands::clean_app_name(*raw);
      reply(name ? Answer::value(std::move(*name)) : Answer::value(nullptr));
    });
  }

  if (OpenerService* opener = services.opener) {
    table.add("shell:opener.open", {{"url", commands::ArgKind::String}}, [=](const commands::Args& args, Reply reply) {
      const std::string& url = args.string("url");
      if (route_for(url) != UriRoute::External) {
        reply(Answer::error(refused_uri_message(url)));
        return;
      }
      Result<void> opened = opener->open(url);
      reply(opened ? Answer::value(nullptr) : Answer::error(opened.error()));
    });
  }

  add_desktop_services(table, services);
  add_file_services(table, services.save_dialog);
  add_history_services(table, services.history);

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
