#ifndef BASE_FILE_H_
#define BASE_FILE_H_

#include <string>

namespace base {

// A file path and its components, split as text; the file system is never touched.
//   path       the path as given
//   folder     drive and directory, ending with the last separator ('\' or '/') when there is one
//   name       the file name without its extension
//   extension  from the file name's last dot, the dot included; empty when there is none
// A component too long for the splitter's buffers leaves name, extension and folder empty.
class File {
 public:
  explicit File(const wchar_t* path);
  virtual ~File();

  const std::wstring& path() const { return path_; }
  const std::wstring& name() const { return name_; }
  const std::wstring& extension() const { return extension_; }
  const std::wstring& folder() const { return folder_; }

 private:
  std::wstring path_;
  std::wstring name_;
  std::wstring extension_;
  std::wstring folder_;
};

}  // namespace base

#endif  // BASE_FILE_H_
