#pragma once
// Writes small ZIP archives byte by byte for tests, including the shapes a normal
// archiver refuses to make: duplicate names, symbolic links, sizes that lie, paths
// that climb out, and a deflated run of zeros (a little zip bomb).
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace zelv::test {

class ZipBuilder {
 public:
  struct Entry {
    std::string name;
    std::string packed;         // the stored bytes
    uint32_t crc = 0;
    uint64_t size = 0;          // declared unpacked size
    uint16_t method = 0;        // 0 stored, 8 deflated
    uint32_t externalAttributes = 0;
  };

  ZipBuilder& File(const std::string& name, const std::string& data) {
    entries.push_back({name, data, Crc32(data), data.size(), 0, (0100644u << 16)});
    return *this;
  }
  ZipBuilder& Folder(const std::string& name) {
    entries.push_back({name, {}, 0, 0, 0, (040755u << 16) | 0x10});
    return *this;
  }
  ZipBuilder& Symlink(const std::string& name, const std::string& target) {
    entries.push_back({name, target, Crc32(target), target.size(), 0, (0120777u << 16)});
    return *this;
  }
  // `count` zero bytes, deflated to about 1/150 of that.
  ZipBuilder& Zeros(const std::string& name, size_t count) {
    entries.push_back({name, DeflateZeros(count), Crc32(std::string(count, '\0')), count, 8, (0100644u << 16)});
    return *this;
  }

  std::string Build() const {
    std::string out, central;
    for (const Entry& e : entries) {
      const auto offset = static_cast<uint32_t>(out.size());
      Put32(out, 0x04034b50);
      Put16(out, 20), Put16(out, 0x800), Put16(out, e.method), Put16(out, 0), Put16(out, 0x21);
      Put32(out, e.crc), Put32(out, static_cast<uint32_t>(e.packed.size())), Put32(out, static_cast<uint32_t>(e.size));
      Put16(out, static_cast<uint16_t>(e.name.size())), Put16(out, 0);
      out += e.name;
      out += e.packed;
      Put32(central, 0x02014b50);
      Put16(central, (3 << 8) | 20), Put16(central, 20), Put16(central, 0x800), Put16(central, e.method);
      Put16(central, 0), Put16(central, 0x21);
      Put32(central, e.crc), Put32(central, static_cast<uint32_t>(e.packed.size())),
          Put32(central, static_cast<uint32_t>(e.size));
      Put16(central, static_cast<uint16_t>(e.name.size())), Put16(central, 0), Put16(central, 0);
      Put16(central, 0), Put16(central, 0), Put32(central, e.externalAttributes), Put32(central, offset);
      central += e.name;
    }
    const auto cdOffset = static_cast<uint32_t>(out.size());
    out += central;
    Put32(out, 0x06054b50);
    Put16(out, 0), Put16(out, 0);
    Put16(out, static_cast<uint16_t>(entries.size())), Put16(out, static_cast<uint16_t>(entries.size()));
    Put32(out, static_cast<uint32_t>(central.size())), Put32(out, cdOffset);
    Put16(out, 0);
    return out;
  }

  void Write(const std::string& path) const { std::ofstream(path, std::ios::binary) << Build(); }

  static uint32_t Crc32(const std::string& data) {
    uint32_t c = 0xffffffffu;
    for (unsigned char b : data) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
  }

  std::vector<Entry> entries;

 private:
  static void Put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
  }
  static void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xffff);
    Put16(s, v >> 16);
  }

  // One fixed-Huffman block: a literal 0, then copies of length 258 (and a shorter
  // tail) at distance 1, then the end-of-block code.
  static std::string DeflateZeros(size_t count) {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    auto put = [&](uint32_t value, int n) {  // LSB first
      acc |= value << bits;
      bits += n;
      while (bits >= 8) {
        out += static_cast<char>(acc & 0xff);
        acc >>= 8;
        bits -= 8;
      }
    };
    auto huff = [&](uint32_t code, int n) {  // Huffman codes go MSB first
      uint32_t r = 0;
      for (int i = 0; i < n; ++i) r |= ((code >> i) & 1u) << (n - 1 - i);
      put(r, n);
    };
    auto literal = [&](int value) { value < 144 ? huff(0x30 + value, 8) : huff(0x190 + value - 144, 9); };
    put(1, 1);  // final block
    put(1, 2);  // fixed Huffman
    if (count > 0) literal(0);
    size_t left = count > 0 ? count - 1 : 0;
    for (; left >= 258; left -= 258) {
      huff(0xc5, 8);  // length symbol 285: 258 bytes
      huff(0, 5);     // distance code 0: distance 1
    }
    for (; left >= 3;) {
      size_t run = left < 10 ? left : 10;
      huff(static_cast<uint32_t>(run - 2), 7);  // length symbols 257..264 (3..10 bytes): codes 1..8
      huff(0, 5);
      left -= run;
    }
    while (left-- > 0) literal(0);
    huff(0, 7);  // end of block
    if (bits > 0) put(0, 8 - bits);
    return out;
  }
};

}  // namespace zelv::test
