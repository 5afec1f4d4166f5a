#pragma once
// MD5 digests as text, for naming cache files after the address they hold (never for security:
// MD5 is broken as a cryptographic hash). Computed with OpenSSL's EVP interface.
#include <string>
#include <string_view>

namespace eng {

/// The lower-case hexadecimal MD5 digest of `bytes`: 32 characters, two per byte.
std::string Md5Hex(std::string_view bytes);

}  // namespace eng
