/*
 * Serves the clipboard selection over either data-control protocol with one set of templates, to
 * which ExtProtocol and WlrProtocol supply the types and calls. For an incoming selection,
 * on_data_offer parks the new offer in pending_, on_offer collects its MIME types, and
 * on_selection hands it to the Events callback. For an outgoing one, set_selection creates a
 * source in sources_, on_send passes on the reader's descriptor, and on_cancelled drops the
 * source. Neither map has a lock, so calls and event dispatch belong on the loop's thread.
 */
#include "shell/wayland/data_control.h"

#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <map>

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace quillory::shell::wayland {

// The comparison is exact: an offer of "text/plain;charset=utf-8" alone does not count as
// "text/plain".
bool Offer::offers(std::string_view mime) const { return std::ranges::find(mime_types_, mime) != mime_types_.end(); }

namespace {

// The two protocols' calls under one set of names.
struct ExtProtocol {
  using Manager = ext_data_control_manager_v1;
  using Device = ext_data_control_device_v1;
  using Source = ext_data_control_source_v1;
  using OfferProxy = ext_data_control_offer_v1;
  using DeviceListener = ext_data_control_device_v1_listener;
  using SourceListener = ext_data_control_source_v1_listener;
  using OfferListener = ext_data_control_offer_v1_listener;
  static Manager* manager(const Globals& g) { return g.ext_data_control; }
  static Device* get_device(Manager* m, wl_seat* seat) { return ext_data_control_manager_v1_get_data_device(m, seat); }
  // Overloads on the proxy type let the templates write P::listen for devices, sources and offers
  // alike; `data` comes back as the first argument of each handler.
  static void listen(Device* d, const DeviceListener* l, void* data) {
    ext_data_control_device_v1_add_listener(d, l, data);
  }
  static void listen(Source* s, const SourceListener* l, void* data) {
    ext_data_control_source_v1_add_listener(s, l, data);
  }
  static void listen(OfferProxy* o, const OfferListener* l, void* data) {
    ext_data_control_offer_v1_add_listener(o, l, data);
  }
  static Source* create_source(Manager* m) { return ext_data_control_manager_v1_create_data_source(m); }
  static void offer(Source* s, const char* mime) { ext_data_control_source_v1_offer(s, mime); }
  static void set_selection(Device* d, Source* s) { ext_data_control_device_v1_set_selection(d, s); }
  static void destroy(Source* s) { ext_data_control_source_v1_destroy(s); }
  static void destroy(OfferProxy* o) { ext_data_control_offer_v1_destroy(o); }
  static void destroy(Device* d) { ext_data_control_device_v1_destroy(d); }
  static void receive(OfferProxy* o, const char* mime, int fd) { ext_data_control_offer_v1_receive(o, mime, fd); }
};

// Has to mirror ExtProtocol name for name where the templates use P; a missing call fails to
// compile once make<WlrProtocol> is instantiated.
struct WlrProtocol {
  using Manager = zwlr_data_control_manager_v1;
  using Device = zwlr_data_control_device_v1;
  using Source = zwlr_data_control_source_v1;
  using OfferProxy = zwlr_data_control_offer_v1;
  using DeviceListener = zwlr_data_control_device_v1_listener;
  using SourceListener = zwlr_data_control_source_v1_listener;
  using OfferListener = zwlr_data_control_offer_v1_listener;
  static Manager* manager(const Globals& g) { return g.wlr_data_control; }
  static Device* get_device(Manager* m, wl_seat* seat) { return zwlr_data_control_manager_v1_get_data_device(m, seat); }
  static void listen(Device* d, const DeviceListener* l, void* data) {
    zwlr_data_control_device_v1_add_listener(d, l, data);
  }
  static void listen(Source* s, const SourceListener* l, void* data) {
    zwlr_data_control_source_v1_add_listener(s, l, data);
  }
  static void listen(OfferProxy* o, const OfferListener* l, void* data) {
    zwlr_data_control_offer_v1_add_listener(o, l, data);
  }
  static Source* create_source(Manager* m) { return zwlr_data_control_manager_v1_create_data_source(m); }
  static void offer(Source* s, const char* mime) { zwlr_data_control_source_v1_offer(s, mime); }
  static void set_selection(Device* d, Source* s) { zwlr_data_control_device_v1_set_selection(d, s); }
  static void destroy(Source* s) { zwlr_data_control_source_v1_destroy(s); }
  static void destroy(OfferProxy* o) { zwlr_data_control_offer_v1_destroy(o); }
  static void destroy(Device* d) { zwlr_data_control_device_v1_destroy(d); }
  static void receive(OfferProxy* o, const char* mime, int fd) { zwlr_data_control_offer_v1_receive(o, mime, fd); }
};

template <class P>
class OfferOf final : public Offer {
 public:
  // libwayland keeps this pointer for its events, so the object must stay at one address; the
  // deleted copy operations see to that.
  explicit OfferOf(typename P::OfferProxy* proxy) : proxy_(proxy) { P::listen(proxy_, &kListener, this); }
  ~OfferOf() override { P::destroy(proxy_); }
  OfferOf(const OfferOf&) = delete;
  OfferOf& operator=(const OfferOf&) = delete;

  void receive(const char* mime, int fd) override {
    P::receive(proxy_, mime, fd);
    // libwayland duplicates the descriptor when it queues the request, so ours can be closed
    // before the flush. If `fd` is a pipe's write end, a copy left open here would keep the reader
    // from ever seeing the end of the data.
    close(fd);
  }

 private:
  static void on_offer(void* self, typename P::OfferProxy*, const char* mime) {
    static_cast<OfferOf*>(self)->mime_types_.emplace_back(mime);
  }
  // Static because libwayland stores the listener's address, not a copy.
  static constexpr typename P::OfferListener kListener{on_offer};
  typename P::OfferProxy* proxy_;
};

template <class P>
class DataControlOf final : public DataControl {
 public:
  DataControlOf(Connection& connection, typename P::Manager* manager, Events events)
      : connection_(connection), manager_(manager), events_(std::move(events)) {
    device_ = P::get_device(manager_, connection.globals().seat);
    P::listen(device_, &kDeviceListener, this);
  }
  ~DataControlOf() override {
    // Offers not yet handed out go first, then the sources, then the device. Offers already handed
    // out destroy their own proxies, so their holders must let go before the connection closes.
    pending_.clear();
    for (auto& [id, source] : sources_) P::destroy(source->proxy);
    P::destroy(device_);
  }
  DataControlOf(const DataControlOf&) = delete;
  DataControlOf& operator=(const DataControlOf&) = delete;

  SourceId set_selection(const std::vector<std::string>& mime_types) override {
    // On the heap because the entry's address becomes the listener's data; moving the unique_ptr
    // into sources_ later leaves that address unchanged.
    auto entry = std::make_unique<SourceEntry>(SourceEntry{this, next_source_++, P::create_source(manager_)});
    P::listen(entry->proxy, &kSourceListener, entry.get());
    for (const std::string& mime : mime_types) P::offer(entry->proxy, mime.c_str());
    // The MIME types have to be offered before this, since the protocol makes it an error to add
    // one to a source already used for a selection.
    P::set_selection(device_, entry->proxy);
    // Sent now, without waiting for the loop's next turn. An earlier source stays in sources_
    // until its cancelled event arrives or destroy_source is called.
    connection_.flush();
    const SourceId id = entry->id;
    sources_[id] = std::move(entry);
    return id;
  }

  void destroy_source(SourceId id) override {
    auto it = sources_.find(id);
    // on_cancelled has already removed its entry, so a later call with that id ends here.
    if (it == sources_.end()) return;
    P::destroy(it->second->proxy);
    sources_.erase(it);
  }

 private:
  struct SourceEntry {
    DataControlOf* control;
    SourceId id;
    typename P::Source* proxy;
  };

  static void on_data_offer(void* self, typename P::Device*, typename P::OfferProxy* proxy) {
    auto* control = static_cast<DataControlOf*>(self);
    // The listener has to be attached within this handler, because the MIME type events for the
    // proxy come right after it.
    control->pending_[proxy] = std::make_shared<OfferOf<P>>(proxy);
  }
  // Moves the offer out of pending_, so its lifetime passes to the caller. A null proxy, which
  // stands for an empty selection, and an unknown one both give nullptr.
  std::shared_ptr<Offer> take(typename P::OfferProxy* proxy) {
    if (proxy == nullptr) return nullptr;
    auto it = pending_.find(proxy);
    if (it == pending_.end()) return nullptr;
    std::shared_ptr<Offer> offer = std::move(it->second);
    pending_.erase(it);
    return offer;
  }
  static void on_selection(void* self, typename P::Device*, typename P::OfferProxy* proxy) {
    auto* control = static_cast<DataControlOf*>(self);
    std::shared_ptr<Offer> offer = control->take(proxy);
    if (control->events_.selection) control->events_.selection(std::move(offer));
  }
  // Primary offers also come in through on_data_offer, so they must be taken out or they would
  // pile up in pending_. Dropping the result destroys the proxy.
  static void on_primary_selection(void* self, typename P::Device*, typename P::OfferProxy* proxy) {
    (void)static_cast<DataControlOf*>(self)->take(proxy);  // the primary selection is not kept
  }
  static void on_finished(void*, typename P::Device*) {}

  static void on_send(void* data, typename P::Source*, const char* mime, std::int32_t fd) {
    auto* entry = static_cast<SourceEntry*>(data);
    if (!entry->control->events_.send) {
      // With nobody to write the data, closing lets the reader see its end instead of waiting.
      close(fd);
      return;
    }
    entry->control->events_.send(entry->id, mime, fd);
  }
  static void on_cancelled(void* data, typename P::Source*) {
    auto* entry = static_cast<SourceEntry*>(data);
    // Both values are copied out first because `entry` is gone after destroy_source. The callback
    // runs last, when sources_ no longer holds the id, so it may call set_selection itself.
    DataControlOf* control = entry->control;
    const SourceId id = entry->id;
    control->destroy_source(id);  // frees `entry`
    if (control->events_.cancelled) control->events_.cancelled(id);
  }

  // The slots follow the protocol's event order, in which finished comes before primary_selection.
  static constexpr
      typename P::DeviceListener kDeviceListener{on_data_offer, on_selection, on_finished, on_primary_selection};
  static constexpr typename P::SourceListener kSourceListener{on_send, on_cancelled};

  Connection& connection_;
  typename P::Manager* manager_;
  typename P::Device* device_ = nullptr;
  Events events_;
  std::map<typename P::OfferProxy*, std::shared_ptr<Offer>> pending_;
  std::map<SourceId, std::unique_ptr<SourceEntry>> sources_;
  // Ids count up and are not reused, so an old id cannot reach a newer source.
  SourceId next_source_ = 1;
};

template <class P>
std::unique_ptr<DataControl> make(Connection& connection, typename P::Manager* manager, DataControl::Events events) {
  return std::make_unique<DataControlOf<P>>(connection, manager, std::move(events));
}

}  // namespace

std::unique_ptr<DataControl> DataControl::create(Connection& connection, Events events) {
  const Globals& globals = connection.globals();
  // The device is requested for a seat, so without one there is nothing to create.
  if (globals.seat == nullptr) return nullptr;
  // With both protocols present ext wins, the same preference as in probe_data_control.
  if (globals.ext_data_control != nullptr)
    return make<ExtProtocol>(connection, globals.ext_data_control, std::move(events));
  if (globals.wlr_data_control != nullptr)
    return make<WlrProtocol>(connection, globals.wlr_data_control, std::move(events));
  return nullptr;
}

}  // namespace quillory::shell::wayland
