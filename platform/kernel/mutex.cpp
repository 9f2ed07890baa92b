/*
 * Creates a mutex: a nonempty name goes through the named object store with two callbacks, the
 * first writing the record of a new mutex on its descriptor and the second wrapping the opened
 * files; a null or empty name makes an unnamed mutex in this process.
 */
#include "platform/kernel/mutex.h"

#include "platform/kernel/mutex_object.h"
#include "platform/last_error.h"

namespace platform {

HANDLE CreateMutexW(const SECURITY_ATTRIBUTES*, BOOL initialOwner, const wchar_t* name) {
  if (name != nullptr && *name != L'\0') {
    bool owned = false;  // only a mutex that this call creates can be created owned
    auto object = OpenNamedObject(
        name, ObjectKind::Mutex,
        [&](int fd) {
          // Set only inside the callback that writes a new mutex's record, so Open adopts
          // ownership only when this call made the mutex.
          owned = initialOwner != 0;
          return NamedMutex::Initialise(fd, owned);
        },
        [&](std::unique_ptr<NamedObjectFiles> files) { return NamedMutex::Open(std::move(files), owned); });
    return object ? RegisterHandle(std::move(object)) : nullptr;
  }
  // The unnamed path sets the last error itself, to 0, as the header promises.
  SetLastError(ERROR_SUCCESS);
  return RegisterHandle(UnnamedMutex::Create(initialOwner != 0));
}

BOOL ReleaseMutex(HANDLE mutex) {
  const auto object = LookupHandleAs<MutexObject>(mutex);
  return object ? object->Release() : 0;
}

}  // namespace platform
