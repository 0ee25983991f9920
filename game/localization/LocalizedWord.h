#pragma once
// A word of the language table that a component shows every frame or step: looked up
// again only when its key or the table changes (the table arrives, or another
// language's table replaces it), so showing it makes no strings.
//
//   doorsStatus = doorsWord.Get(open ? "двериоткрыты" : "дверизакрыты");
#include <string>
#include <string_view>

namespace zelv {

class LocalizedWord {
 public:
  // The text for `key` in the table loaded now (missingTextString while none is).
  const std::string& Get(std::string_view key);

 private:
  std::string key_, value_;
  // The table the value came from: its manager, and whether it had been read yet.
  int table_ = 0;
  bool loaded_ = false;
};

}  // namespace zelv
