#ifndef LINK_CHECK_STRING_VALUE_FAULT_H_
#define LINK_CHECK_STRING_VALUE_FAULT_H_

#include <windows.h>

#include <string>

#include "base/win/registry_value.h"

namespace link_check {

// A value and its reading (base/win/registry_value.h), by the names the link check's code uses.
using base::win::EndsWithTerminator;
using base::win::IsMissing;
using base::win::kMaxValueBytesRead;
using base::win::ReadRegistryValue;
using base::win::ReadRegistryValueAt;
using base::win::RegistryValue;
using base::win::StoredText;

// What is wrong with a value meant to hold a string: the order in which the proxy's reader of
// the installation record refuses one (launcher_proxy/registry_lookup.h), which the check of
// the scheme's command follows too.
enum class StringValueFault {
  kNone,
  kMissing,     // No such key or value.
  kUnreadable,  // Access denied or another error.
  kTooLong,     // Longer than the reader's buffer, terminator included.
  kWrongType,   // Not REG_SZ or REG_EXPAND_SZ.
  kOddByteCount,
  kEmpty,         // No data at all.
  kUnterminated,  // The last stored unit is not 0.
};

// |max_bytes|: the reader's buffer, terminator included.
StringValueFault FindStringValueFault(const RegistryValue& value, DWORD max_bytes);

// |fault| in words, with the facts: "it is REG_BINARY, not REG_SZ or REG_EXPAND_SZ".
std::wstring DescribeStringValueFault(StringValueFault fault, const RegistryValue& value);

// "REG_SZ", "REG_BINARY", ... or the number.
std::wstring RegistryTypeName(DWORD type);

}  // namespace link_check

#endif  // LINK_CHECK_STRING_VALUE_FAULT_H_
