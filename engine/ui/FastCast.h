#pragma once
// dynamic_cast remembered per dynamic type. The interface walks every object of its
// canvases several times a frame asking "is this a graphic, a mask, a layout
// element?"; a real dynamic_cast compares type names, while the answer (and the
// offset of the base) is fixed for each concrete type. Main thread only.
#include <cstddef>
#include <typeinfo>
#include <vector>

namespace zelv {

template <class T, class From>
T* FastCast(From* p) {
  if (!p) return nullptr;
  struct Entry {
    const std::type_info* type;
    std::ptrdiff_t offset;
    bool ok;
  };
  static std::vector<Entry> cache;
  const std::type_info* type = &typeid(*p);
  for (const Entry& e : cache) {
    if (e.type == type) return e.ok ? reinterpret_cast<T*>(reinterpret_cast<char*>(p) + e.offset) : nullptr;
  }
  T* r = dynamic_cast<T*>(p);
  cache.push_back({type, r ? reinterpret_cast<char*>(r) - reinterpret_cast<char*>(p) : 0, r != nullptr});
  return r;
}

}  // namespace zelv
