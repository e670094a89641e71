#include "ui/disk_file.h"

namespace sombrel {
namespace {

UniqueKernelHandle Open(const char* path, DWORD access, DWORD share, DWORD flags) {
  if (!path || !*path) return UniqueKernelHandle();
  HANDLE opened = ::CreateFileA(path, access, share, nullptr, OPEN_EXISTING, flags, nullptr);
  return UniqueKernelHandle(opened == INVALID_HANDLE_VALUE ? nullptr : opened);
}

}  // namespace

UniqueKernelHandle OpenDiskFileForReading(const char* path) {
  // Nobody may write while it is read: a reader may map the file, and a
  // mapped file cut short under it faults instead of failing a read.
  UniqueKernelHandle file =
      Open(path, GENERIC_READ, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
  if (file && ::GetFileType(file.get()) != FILE_TYPE_DISK) file.reset();
  return file;
}

bool OpensAsDevice(const char* path) {
  // Asking for no access at all still opens a device, and reads nothing.
  UniqueKernelHandle file =
      Open(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_ATTRIBUTE_NORMAL);
  return file && ::GetFileType(file.get()) != FILE_TYPE_DISK;
}

}  // namespace sombrel
