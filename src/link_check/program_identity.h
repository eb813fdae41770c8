#ifndef LINK_CHECK_PROGRAM_IDENTITY_H_
#define LINK_CHECK_PROGRAM_IDENTITY_H_

#include <string>

#include "tarnvale_product.h"

namespace link_check {

// What a program file says about itself.
struct ProgramIdentity {
  bool exists = false;  // A file (not a folder) at that path.
  bool is_folder = false;
  std::wstring product_name;  // From its version resource; empty when it has none.
  std::wstring file_version;
};

// The product name of the proxy's version resource.
inline constexpr wchar_t kProxyProductName[] = TARNVALE_PRODUCT_NAME_W;

// Reads |path|'s attributes and, for a file, the ProductName and FileVersion of its version
// resource in its first listed language (the file is mapped as data, never run).
ProgramIdentity IdentifyProgram(const std::wstring& path);

bool IsProxy(const ProgramIdentity& identity);

}  // namespace link_check

#endif  // LINK_CHECK_PROGRAM_IDENTITY_H_
