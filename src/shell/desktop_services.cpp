// The desktop's services on the bridge: clipboard, the session's lock, global
// shortcuts and launch at login.
#include <memory>
#include <optional>
#include <string>

#include "core/commands/platform.h"

#include "shell/services.h"

namespace quillory::shell {

void add_desktop_services(ServiceTable& table, const Services& services) {
  if (ClipboardService* clipboard = services.clipboard) {
    // Who copied a text: the clipboard's owner when the platform names it; else,
    // since the user copies in the window in front, the paste target (the window
    // before ours while ours is in front, otherwise the frontmost one). Texts the
    // app wrote itself have no source.
    WindowService* window = services.window;
    auto source_of = [window](const Result<ClipboardText>& read) -> std::optional<std::string> {
      if (!read || read->own || read->refused || read->concealed) return std::nullopt;
      if (read->owner_app) {
        if (std::optional<std::string> name = commands::clean_app_name(*read->owner_app)) return name;
      }
      if (window == nullptr) return std::nullopt;
      std::optional<std::string> raw = window->paste_target();
      return raw ? commands::clean_app_name(*raw) : std::nullopt;
    };
    auto detail_of = [clipboard, source_of](const Result<ClipboardText>& read) {
      return clipboard_change_detail(read, source_of(read), clipboard->size_limit());
    };
    // Every change goes to the page as read at that moment: a burst of copies
    // replaces the owner faster than a busy page could ask for the text.
    EventSink* events = services.events;
    const bool watching = events != nullptr && clipboard->watch([events, detail_of](Result<ClipboardText> read) {
      events->emit("clipboard-changed", detail_of(read));
    });
    table.add("shell:clipboard.watching", {},
              [=](const commands::Args&, Reply reply) { reply(Answer::value(watching)); });
    table.add("shell:clipboard.readText", {}, [=](const commands::Args&, Reply reply) {
      clipboard->read_text([reply, detail_of](Result<ClipboardText> read) {
        if (!read) return reply(Answer::error(std::move(read.error())));
        if (read->refused) return reply(Answer::value(detail_of(read)));
        // Asked for, a concealed text is handed over, flagged; the page keeps it out of the history.
        if (read->concealed) {
          return reply(Answer::value(json::Object{{"text", std::move(read->text)}, {"concealed", true}}));
        }
        json::Object detail = detail_of(read);
        detail.push_back({"concealed", false});
        reply(Answer::value(std::move(detail)));
      });
    });
    table.add("shell:clipboard.writeText", {{"text", commands::ArgKind::String}},
              [=](const commands::Args& args, Reply reply) {
                Result<void> written = clipboard->write_text(args.string("text"));
                reply(written ? Answer::value(nullptr) : Answer::error(written.error()));
              });
    // The page's `maxEntrySize`, whole megabytes from 1 to 100.
    table.add("shell:clipboard.setLimit", {{"megabytes", commands::ArgKind::Number}},
              [=](const commands::Args& args, Reply reply) {
                const double megabytes = args.number("megabytes");
                if (!(megabytes >= 1 && megabytes <= static_cast<double>(kLargestClipboardLimit / kMegabyte))) {
                  return reply(Answer::error("The clipboard's size limit must be from 1 to 100 MB"));
                }
                clipboard->set_size_limit(static_cast<std::size_t>(megabytes * static_cast<double>(kMegabyte)));
                reply(Answer::value(nullptr));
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
