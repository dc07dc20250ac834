/*
 * Looks up the history key in the Secret Service, and on request creates and stores one, without
 * blocking the main loop. find_key starts a chain of callbacks: connect to the service, check that
 * the default collection is unlocked, search for the item, and perhaps store a new key. One
 * heap-allocated Lookup travels through the chain as user data, holding the service reference and
 * the caller's callback. Each path ends in a single call to finish, which frees it.
 */
#include "shell/gtk/keyring.h"

#include <libsecret/secret.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "shell/identity.h"

namespace quillory::shell::gtk {
namespace {

constexpr const char* kPurposeAttribute = "purpose";
constexpr const char* kPurpose = "history-key";

const SecretSchema* history_schema() {
  // Static because the schema below keeps a pointer into this string.
  static const std::string name = std::string(kIdentifier) + ".HistoryKey";
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = name.c_str();
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {kPurposeAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
    // The entry with a null name ends the attribute list.
    s.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

GHashTable* history_attributes() {
  // Created without free functions, since key and value are string constants; dropping the table
  // leaves them alone.
  GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
  g_hash_table_insert(attributes, const_cast<char*>(kPurposeAttribute), const_cast<char*>(kPurpose));
  return attributes;
}

// One lookup, from the service through the default collection to the item.
struct Lookup {
  bool create;
  Keyring::Done done;
  SecretService* service = nullptr;

  ~Lookup() {
    if (service != nullptr) g_object_unref(service);
  }
  // Moves the callback out and deletes the lookup before calling it, so the callback may start
  // another search freely. Nothing may touch the lookup after this returns, which is why callers
  // return at once.
  void finish(Result<store::StoreKey> result) {
    Keyring::Done callback = std::move(done);
    delete this;
    callback(std::move(result));
  }
  void unavailable() { finish(fail(std::string(kNoUnlockedKeyring))); }
};

// Keeps the new key in memory while the store request runs. It does not own the lookup, which
// still ends through finish.
struct Storing {
  Lookup* lookup;
  store::StoreKey key;
};

void on_key_stored(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Storing> storing(static_cast<Storing*>(data));
  GError* error = nullptr;
  const bool stored = secret_service_store_finish(SECRET_SERVICE(source), result, &error);
  g_clear_error(&error);
  // A key that did not reach the keyring must not seal anything: it would be lost at exit.
  if (!stored) return storing->lookup->unavailable();
  storing->lookup->finish(std::move(storing->key));
}

void create_key(Lookup* lookup) {
  Result<store::StoreKey> key = store::StoreKey::random();
  if (!key) return lookup->finish(fail(key.error()));
  std::string text = key->to_text();
  SecretValue* value = secret_value_new(text.data(), static_cast<gssize>(text.size()), "text/plain");
  // The SecretValue has its own copy by now, so the plain text is wiped before the string's memory
  // is released.
  sodium_memzero(text.data(), text.size());
  GHashTable* attributes = history_attributes();
  auto* storing = new Storing{lookup, std::move(*key)};
  secret_service_store(lookup->service, history_schema(), attributes, SECRET_COLLECTION_DEFAULT, "Quillory history key",
                       value, nullptr, on_key_stored, storing);
  g_hash_table_unref(attributes);
  secret_value_unref(value);
}

void on_searched(GObject* source, GAsyncResult* result, gpointer data) {
  auto* lookup = static_cast<Lookup*>(data);
  GError* error = nullptr;
  GList* items = secret_service_search_finish(SECRET_SERVICE(source), result, &error);
  if (error != nullptr) {
    g_error_free(error);
    return lookup->unavailable();
  }
  // Two layers: the optional says whether a readable item turned up, the Result whether its text
  // parsed as a key. Hence the double dereference below.
  std::optional<Result<store::StoreKey>> found;
  for (GList* node = items; node != nullptr && !found; node = node->next) {
    auto* item = SECRET_ITEM(node->data);
    // An item can be locked, or come without its secret; both are passed over, not unlocked, as
    // that could prompt.
    if (secret_item_get_locked(item)) continue;
    SecretValue* value = secret_item_get_secret(item);
    if (value == nullptr) continue;
    gsize length = 0;
    const gchar* text = secret_value_get(value, &length);
    found = store::StoreKey::from_text(std::string_view(text, length));
    secret_value_unref(value);
  }
  g_list_free_full(items, g_object_unref);
  if (found && *found) return lookup->finish(std::move(**found));
  // Differs from unavailable(): the keyring works but gave no key, and the caller did not ask for
  // a new one.
  if (!lookup->create) return lookup->finish(fail(std::string(kNoKeyYet)));
  create_key(lookup);
}

void on_collection(GObject*, GAsyncResult* result, gpointer data) {
  auto* lookup = static_cast<Lookup*>(data);
  GError* error = nullptr;
  SecretCollection* collection = secret_collection_for_alias_finish(result, &error);
  g_clear_error(&error);
  // Checked before the search, so that a locked keyring is reported as unavailable and not taken
  // for an empty one, which would lead to creating a second key.
  const bool unlocked = collection != nullptr && !secret_collection_get_locked(collection);
  if (collection != nullptr) g_object_unref(collection);
  if (!unlocked) return lookup->unavailable();
  GHashTable* attributes = history_attributes();
  secret_service_search(lookup->service, history_schema(), attributes, SECRET_SEARCH_LOAD_SECRETS, nullptr, on_searched,
                        lookup);
  g_hash_table_unref(attributes);
}

void on_service(GObject*, GAsyncResult* result, gpointer data) {
  auto* lookup = static_cast<Lookup*>(data);
  GError* error = nullptr;
  // The lookup now owns this reference and releases it in its destructor, so the service lasts
  // through the later steps.
  lookup->service = secret_service_get_finish(result, &error);
  g_clear_error(&error);
  if (lookup->service == nullptr) return lookup->unavailable();
  secret_collection_for_alias(lookup->service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr,
                              on_collection, lookup);
}

}  // namespace

void SecretServiceKeyring::find_key(bool create, Done done) {
  secret_service_get(SECRET_SERVICE_OPEN_SESSION, nullptr, on_service, new Lookup{create, std::move(done)});
}

}  // namespace quillory::shell::gtk
