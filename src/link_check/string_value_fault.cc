#include "link_check/string_value_fault.h"

namespace link_check {

std::wstring DescribeStringValueFault(StringValueFault fault, const RegistryValue& value) {
  switch (fault) {
    case StringValueFault::kNone: return L"none";
    case StringValueFault::kMissing: return L"it does not exist";
    case StringValueFault::kUnreadable:
      return L"it cannot be read (error " + std::to_wstring(value.status) + L")";
    case StringValueFault::kTooLong:
      return L"it is too long (" + std::to_wstring(value.byte_count) + L" bytes)";
    case StringValueFault::kWrongType:
      return L"it is " + RegistryTypeName(value.type) + L", not REG_SZ or REG_EXPAND_SZ";
    case StringValueFault::kOddByteCount:
      return L"it holds an odd number of bytes (" + std::to_wstring(value.byte_count) +
             L"), so it is no UTF-16 text";
    case StringValueFault::kEmpty: return L"it holds no data at all";
    case StringValueFault::kUnterminated: return L"it is stored without its terminating 0";
  }
  return std::wstring();
}

std::wstring RegistryTypeName(DWORD type) {
  switch (type) {
    case REG_NONE: return L"REG_NONE";
    case REG_SZ: return L"REG_SZ";
    case REG_EXPAND_SZ: return L"REG_EXPAND_SZ";
    case REG_BINARY: return L"REG_BINARY";
    case REG_DWORD: return L"REG_DWORD";
    case REG_MULTI_SZ: return L"REG_MULTI_SZ";
    case REG_QWORD: return L"REG_QWORD";
    default: return L"type " + std::to_wstring(type);
  }
}

}  // namespace link_check
