/*
 * Makes random identifiers and offers them as the generate_id command, which passes on a failure
 * of the random source as its error text.
 */
#include <openssl/rand.h>
#include <array>

#include "core/commands/generate_id.h"
#include "core/commands/registry.h"

namespace quillory::commands {

Result<std::string> generate_id() {
  static constexpr std::string_view alphabet = "_-0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::array<unsigned char, 21> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    return fail("The system's random source failed");
  }
  std::string id(bytes.size(), '\0');
  // The alphabet has 64 characters and 256 is a multiple of 64, so four byte values map to each
  // character and none is favoured.
  for (std::size_t i = 0; i < bytes.size(); ++i) id[i] = alphabet[bytes[i] & 63];
  return id;
}

void add_id_commands(CommandTable& table) {
  table.add({"generate_id", Mode::Sync, {}, [](const Args&) -> Result<json::Value> {
               auto id = generate_id();
               if (!id) return fail(std::move(id.error()));
               return json::Value(std::move(*id));
             }});
}

}  // namespace quillory::commands
