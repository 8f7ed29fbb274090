#include "foundation/qorModuleLifetime.h"

#include <cstddef>

namespace {

// Fixed room and constant initialisation: the keeper works before any other
// static of the module is made, and allocates nothing itself.
class TModuleKeeper {
 public:
  constexpr TModuleKeeper() = default;
  // Made before every other static object of the module (priority below),
  // hence destroyed after all of them: nothing kept is used any more.
  ~TModuleKeeper() {
    if (!releasing_) return;
    for (std::size_t i = count_; i-- > 0;) kept_[i].release(kept_[i].object);
    count_ = 0;
  }
  void Keep(void* object, void (*release)(void*)) {
    // More than the room would be a module that keeps objects per call: those
    // stay alive as before, which is safe.
    if (object && count_ < kRoom) kept_[count_++] = {object, release};
  }
  void SetReleasing(bool releasing) { releasing_ = releasing; }

 private:
  static constexpr std::size_t kRoom = 64;
  struct Entry {
    void* object = nullptr;
    void (*release)(void*) = nullptr;
  };
  Entry kept_[kRoom] = {};
  std::size_t count_ = 0;
  bool releasing_ = false;
};

__attribute__((init_priority(101))) TModuleKeeper keeper;

}  // namespace

void* _ModuleKeep(void* object, void (*release)(void*)) {
  keeper.Keep(object, release);
  return object;
}

void _ModuleSetReleaseAtUnload(bool release) { keeper.SetReleasing(release); }
