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

// What is wrong with a value meant to hold a string, by the layer's one rule
// (base/win/registry_read.h), which the proxy's reader of the installation record follows too.
using base::win::FindStringValueFault;
using base::win::StringValueFault;

// |fault| in words, with the facts: "it is REG_BINARY, not REG_SZ or REG_EXPAND_SZ".
std::wstring DescribeStringValueFault(StringValueFault fault, const RegistryValue& value);

// "REG_SZ", "REG_BINARY", ... or the number.
std::wstring RegistryTypeName(DWORD type);

}  // namespace link_check

#endif  // LINK_CHECK_STRING_VALUE_FAULT_H_
