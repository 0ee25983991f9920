// libFuzzer target: any text through the number formats the stored files use, in
// the cultures with a decimal point and a decimal comma. Whatever parses comes back
// the same through the round-trip formats. Run by scripts/fuzz.sh.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "engine/formats/NumberFormat.h"

using namespace zelv;

namespace {

// Comparing bits tells -0 from 0, which == would not. NaNs match whatever their payload, since
// text does not carry it.
bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }
bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

// Text that does not parse is skipped. A value that does parse is formatted and parsed again in
// the same culture, and must come back equal.
void Check(std::string_view text, const Culture& c) {
  if (auto i = NumberFormat::ParseInt32(text, c)) {
    const std::string back = NumberFormat::FormatInt(*i, c);
    // Compares optionals, so a text that no longer parses fails here too.
    if (NumberFormat::ParseInt32(back, c) != i) fuzz::Fault("numbers", "int " + back + " does not read back");
  }
  if (auto f = NumberFormat::ParseFloat(text, c)) {
    const std::string back = NumberFormat::FormatFloatRoundTrip(*f, c);
    auto again = NumberFormat::ParseFloat(back, c);
    if (!again || !SameFloat(*again, *f)) fuzz::Fault("numbers", "float " + back + " does not read back in " + c.name);
    // The results of these two are dropped: they run only to expose crashes. The input's length
    // picks 0 to 19 decimals, so 23 bytes ask for 3.
    NumberFormat::FormatFloat(*f, c);
    NumberFormat::FormatFixed(*f, static_cast<int>(text.size() % 20), c);
  }
  if (auto d = NumberFormat::ParseDouble(text, c)) {
    const std::string back = NumberFormat::FormatDoubleRoundTrip(*d, c);
    auto again = NumberFormat::ParseDouble(back, c);
    if (!again || !SameDouble(*again, *d)) fuzz::Fault("numbers", "double " + back + " does not read back in " + c.name);
    // Gives 1 to 17 digits: a length of 16 asks for 17, a length of 17 for 1 again.
    NumberFormat::FormatGeneral(*d, 1 + static_cast<int>(text.size() % 17), c);
    NumberFormat::RoundHalfToEven(*d);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::Bytes(data, size);
  Check(text, Culture::Invariant());
  for (const char* name : {"ru-RU", "de-DE", "fr-FR"}) {
    if (const Culture* c = Culture::Find(name)) Check(text, *c);
  }
  // The input also serves as a culture name, to exercise the lookup with arbitrary text.
  Culture::Find(text);
  // Raw bits as numbers: every float and double formats and reads back.
  if (size >= sizeof(double)) {
    double d;
    // Copied because the input need not be aligned for a double. The float below reuses the first
    // four of the same bytes.
    std::memcpy(&d, data, sizeof d);
    float f;
    std::memcpy(&f, data, sizeof f);
    for (const Culture* c : {&Culture::Invariant(), Culture::Find("ru-RU")}) {
      if (!c) continue;
      // Infinities and NaNs are left out, so the rule here covers finite values only.
      if (std::isfinite(f)) {
        auto back = NumberFormat::ParseFloat(NumberFormat::FormatFloatRoundTrip(f, *c), *c);
        if (!back || !SameFloat(*back, f)) fuzz::Fault("numbers", "float bits do not read back");
      }
      if (std::isfinite(d)) {
        auto back = NumberFormat::ParseDouble(NumberFormat::FormatDoubleRoundTrip(d, *c), *c);
        if (!back || !SameDouble(*back, d)) fuzz::Fault("numbers", "double bits do not read back");
      }
    }
  }
  return 0;
}
