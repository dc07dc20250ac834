// One seat's selection through data-control, the protocol a compositor offers
// to clipboard managers: every new selection is announced to us whatever has
// the focus, and we may set it without a surface of our own.
// ext_data_control_v1 is the standard one; zwlr_data_control_unstable_v1 is
// what wlroots before 0.19 offers. Both have the same requests and events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/wayland/connection.h"

namespace quillory::shell::wayland {

// Something another client offers. Valid until the compositor announces the
// next selection; destroyed with the last holder.
class Offer {
 public:
  virtual ~Offer() = default;
  const std::vector<std::string>& mime_types() const { return mime_types_; }
  bool offers(std::string_view mime) const;
  // The owner writes the data as `mime` into `fd` (which this call closes).
  virtual void receive(const char* mime, int fd) = 0;

 protected:
  std::vector<std::string> mime_types_;
};

class DataControl {
 public:
  using SourceId = std::uint64_t;
  struct Events {
    // A new selection: the offer, or nullptr for an empty clipboard.
    std::function<void(std::shared_ptr<Offer>)> selection;
    // A reader asks one of our sources for its data as `mime`; `fd` is the
    // receiver's to write and close.
    std::function<void(SourceId, const std::string& mime, int fd)> send;
    // A source of ours no longer holds the selection.
    std::function<void(SourceId)> cancelled;
  };

  // On the loop's thread. nullptr when the compositor offers no data-control
  // (or no seat).
  static std::unique_ptr<DataControl> create(Connection& connection, Events events);
  virtual ~DataControl() = default;

  // Takes the selection with a new source offering `mime_types`.
  virtual SourceId set_selection(const std::vector<std::string>& mime_types) = 0;
  virtual void destroy_source(SourceId source) = 0;
};

}  // namespace quillory::shell::wayland
