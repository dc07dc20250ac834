#include "store/key.h"

#include <utility>

namespace quillory::store {

bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

namespace {

unsigned char* locked_buffer() {
  if (!sodium_ready()) return nullptr;
  return static_cast<unsigned char*>(sodium_malloc(StoreKey::kSize));
}

}  // namespace

Result<StoreKey> StoreKey::random() {
  unsigned char* bytes = locked_buffer();
  if (bytes == nullptr) return fail("Cannot make a key: no locked memory");
  randombytes_buf(bytes, kSize);
  return StoreKey(bytes);
}

Result<StoreKey> StoreKey::from_text(std::string_view text) {
  unsigned char* bytes = locked_buffer();
  if (bytes == nullptr) return fail("Cannot read the key: no locked memory");
  std::size_t length = 0;
  if (sodium_base642bin(bytes, kSize, text.data(), text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      length != kSize) {
    sodium_free(bytes);
    return fail("Cannot read the key: not 32 bytes of Base64");
  }
  return StoreKey(bytes);
}

StoreKey::StoreKey(StoreKey&& other) noexcept : bytes_(std::exchange(other.bytes_, nullptr)) {}

StoreKey& StoreKey::operator=(StoreKey&& other) noexcept {
  if (this != &other) {
    if (bytes_ != nullptr) sodium_free(bytes_);
    bytes_ = std::exchange(other.bytes_, nullptr);
  }
  return *this;
}

StoreKey::~StoreKey() {
  if (bytes_ != nullptr) sodium_free(bytes_);
}

std::string StoreKey::to_text() const {
  std::string text(sodium_base64_ENCODED_LEN(kSize, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes_, kSize, sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating NUL
  return text;
}

}  // namespace quillory::store
