// The desktop's services on the bridge: clipboard, the session's lock, global
// shortcuts and launch at login.
#include <memory>

#include "shell/services.h"

namespace quillory::shell {

void add_desktop_services(ServiceTable& table, const Services& services) {
  if (ClipboardService* clipboard = services.clipboard) {
    // Every change goes to the page as read at that moment: a burst of copies
    // replaces the owner faster than a busy page could ask for the text.
    EventSink* events = services.events;
    const bool watching = events != nullptr && clipboard->watch([events](Result<ClipboardText> read) {
      json::Object detail;
      if (read && read->concealed) {
        detail.push_back({"concealed", true});
      } else if (read) {
        detail.push_back({"text", std::move(read->text)});
      }
      events->emit("clipboard-changed", std::move(detail));
    });
    table.add("shell:clipboard.watching", {},
              [=](const commands::Args&, Reply reply) { reply(Answer::value(watching)); });
    table.add("shell:clipboard.readText", {}, [=](const commands::Args&, Reply reply) {
      clipboard->read_text([reply](Result<ClipboardText> read) {
        if (!read) return reply(Answer::error(std::move(read.error())));
        reply(Answer::value(json::Object{{"text", std::move(read->text)}, {"concealed", read->concealed}}));
      });
    });
    table.add("shell:clipboard.writeText", {{"text", commands::ArgKind::String}},
              [=](const commands::Args& args, Reply reply) {
                Result<void> written = clipboard->write_text(args.string("text"));
                reply(written ? Answer::value(nullptr) : Answer::error(written.error()));
              });
  }

  if (SessionLockWatch* lock = services.session_lock) {
    // Followed from the page's first ask, so the desktop's buses stay off the start path.
    EventSink* events = services.events;
    auto started = std::make_shared<bool>(false);
    table.add("shell:session.locked", {}, [=](const commands::Args&, Reply reply) {
      if (!*started) {
        *started = true;
        lock->watch([events](bool locked) {
          if (events != nullptr) events->emit("session-lock", json::Object{{"locked", locked}});
        });
      }
      reply(Answer::value(lock->locked()));
    });
  }

  if (services.shortcuts != nullptr) {
    EventSink* events = services.events;
    auto registry = std::make_shared<ShortcutRegistry>(*services.shortcuts, [events](const std::string& accelerator) {
      if (events != nullptr) {
        events->emit("shortcut", json::Object{{"accelerator", accelerator}, {"state", "Pressed"}});
      }
    });
    table.add("shell:shortcut.register", {{"accelerator", commands::ArgKind::String}},
              [=](const commands::Args& args, Reply reply) {
                Result<void> added = registry->add(args.string("accelerator"));
                reply(added ? Answer::value(nullptr) : Answer::error(added.error()));
              });
    table.add("shell:shortcut.unregister", {{"accelerator", commands::ArgKind::String}},
              [=](const commands::Args& args, Reply reply) {
                Result<void> removed = registry->remove(args.string("accelerator"));
                reply(removed ? Answer::value(nullptr) : Answer::error(removed.error()));
              });
  }

  if (AutostartService* autostart = services.autostart) {
    table.add("shell:autostart.get", {}, [=](const commands::Args&, Reply reply) {
      Result<bool> enabled = autostart->enabled();
      reply(enabled ? Answer::value(*enabled) : Answer::error(enabled.error()));
    });
    table.add("shell:autostart.set", {{"enabled", commands::ArgKind::Boolean}},
              [=](const commands::Args& args, Reply reply) {
                Result<void> set = autostart->set_enabled(args.boolean("enabled"));
                reply(set ? Answer::value(nullptr) : Answer::error(set.error()));
              });
  }
}

}  // namespace quillory::shell
