#include "shell/wayland/toplevels.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace quillory::shell::wayland {

// One toplevel: what the compositor sent since its last done, and what it
// sent up to that done (the state that counts).
struct Toplevels::Handle {
  Toplevels* owner;
  zwlr_foreign_toplevel_handle_v1* proxy;
  std::string app_id, title;
  bool activated = false;
  std::string pending_app_id, pending_title;
  bool pending_activated = false;

  // The application's name as the leak check reads it: the app_id (a
  // desktop file's name, "Slack", "org.mozilla.firefox"), else the title.
  std::optional<std::string> name() const {
    if (!app_id.empty()) return app_id;
    if (!title.empty()) return title;
    return std::nullopt;
  }
};

namespace {

using Handle = Toplevels::Handle;

void on_title(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
  static_cast<Handle*>(data)->pending_title = title;
}
void on_app_id(void* data, zwlr_foreign_toplevel_handle_v1*, const char* app_id) {
  static_cast<Handle*>(data)->pending_app_id = app_id;
}
void on_output_enter(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void on_output_leave(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
void on_state(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
  auto* handle = static_cast<Handle*>(data);
  handle->pending_activated = false;
  const auto* items = static_cast<const std::uint32_t*>(states->data);
  for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
    if (items[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) handle->pending_activated = true;
  }
}
void on_parent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

}  // namespace

// Friends of the class through these two trampolines.
struct ToplevelEvents {
  static void done(void* data, zwlr_foreign_toplevel_handle_v1*) {
    auto* handle = static_cast<Handle*>(data);
    handle->owner->on_done(*handle);
  }
  static void closed(void* data, zwlr_foreign_toplevel_handle_v1*) {
    auto* handle = static_cast<Handle*>(data);
    handle->owner->on_closed(*handle);
  }
};

namespace {
constexpr zwlr_foreign_toplevel_handle_v1_listener kHandleListener{
    on_title, on_app_id, on_output_enter, on_output_leave, on_state, ToplevelEvents::done, ToplevelEvents::closed,
    on_parent};
}  // namespace

Toplevels::Toplevels(Connection& connection, std::string our_app_id)
    : connection_(connection), our_app_id_(std::move(our_app_id)), manager_(connection.globals().toplevels) {
  static constexpr zwlr_foreign_toplevel_manager_v1_listener kManagerListener{&Toplevels::on_toplevel,
                                                                              &Toplevels::on_finished};
  if (manager_ != nullptr) zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &kManagerListener, this);
}

Toplevels::~Toplevels() {
  for (auto& [proxy, handle] : handles_) zwlr_foreign_toplevel_handle_v1_destroy(proxy);
}

void Toplevels::on_toplevel(void* self, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* proxy) {
  auto* toplevels = static_cast<Toplevels*>(self);
  auto handle = std::make_unique<Handle>();
  handle->owner = toplevels;
  handle->proxy = proxy;
  zwlr_foreign_toplevel_handle_v1_add_listener(proxy, &kHandleListener, handle.get());
  toplevels->handles_[proxy] = std::move(handle);
}

void Toplevels::on_finished(void* self, zwlr_foreign_toplevel_manager_v1*) {
  static_cast<Toplevels*>(self)->manager_ = nullptr;
}

bool Toplevels::is_ours(const Handle& handle) const { return !our_app_id_.empty() && handle.app_id == our_app_id_; }

void Toplevels::on_done(Handle& handle) {
  handle.app_id = handle.pending_app_id;
  handle.title = handle.pending_title;
  const bool was_active = handle.activated;
  handle.activated = handle.pending_activated;
  std::lock_guard lock(mutex_);
  if (handle.activated) {
    active_ = handle.name();
    ours_active_ = is_ours(handle);
    if (!ours_active_) {
      previous_ = handle.name();
      previous_handle_ = handle.proxy;
    }
  } else if (was_active) {
    // Another toplevel's activation may come next; until then nothing is in front.
    active_.reset();
    ours_active_ = false;
  } else if (handle.proxy == previous_handle_) {
    previous_ = handle.name();  // renamed while not in front
  }
}

void Toplevels::on_closed(Handle& handle) {
  zwlr_foreign_toplevel_handle_v1* proxy = handle.proxy;
  {
    std::lock_guard lock(mutex_);
    if (handle.activated) {
      active_.reset();
      ours_active_ = false;
    }
    if (proxy == previous_handle_) {
      previous_handle_ = nullptr;
      previous_.reset();
    }
  }
  zwlr_foreign_toplevel_handle_v1_destroy(proxy);
  handles_.erase(proxy);
}

std::optional<std::string> frontmost_app_once() {
  std::unique_ptr<Connection> connection = Connection::open();
  if (connection == nullptr || connection->globals().toplevels == nullptr) return std::nullopt;
  Toplevels toplevels(*connection, "");
  // The first round trip brings the toplevels, the second their state.
  if (!connection->roundtrip() || !connection->roundtrip()) return std::nullopt;
  return toplevels.frontmost();
}

std::optional<std::string> Toplevels::frontmost() const {
  std::lock_guard lock(mutex_);
  return active_;
}

std::optional<std::string> Toplevels::paste_target() const {
  std::lock_guard lock(mutex_);
  if (ours_active_) return previous_;
  return active_;
}

std::optional<std::string> Toplevels::previous() const {
  std::lock_guard lock(mutex_);
  return previous_;
}

bool Toplevels::activate_paste_target() {
  zwlr_foreign_toplevel_handle_v1* target = nullptr;
  {
    std::lock_guard lock(mutex_);
    target = previous_handle_;
  }
  if (target == nullptr || connection_.globals().seat == nullptr) return false;
  zwlr_foreign_toplevel_handle_v1_activate(target, connection_.globals().seat);
  connection_.flush();
  return true;
}

bool Toplevels::paste_target_active() const {
  std::lock_guard lock(mutex_);
  auto it = handles_.find(previous_handle_);
  return it != handles_.end() && it->second->activated;
}

}  // namespace quillory::shell::wayland
