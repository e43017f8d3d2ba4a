// 64-bit key held as two 32-bit words (the unique table's signature).
#ifndef KREVIN_G_LONGLONG_H
#define KREVIN_G_LONGLONG_H

#include <cstdint>
#include <ostream>

// Holds a signed 64-bit number in two's complement: hi carries the sign and lo the unsigned low
// half, so comparing hi first, then lo, gives numeric order.
class g_longlong
{
public:
  int32_t hi;
  uint32_t lo;

  g_longlong() : hi(0), lo(0) {}
  // Sign-extends v: -1 gives hi = -1 and lo = 4294967295, which value() joins back into -1.
  g_longlong(int32_t v) : hi(v >> 31), lo(static_cast<uint32_t>(v)) {}
  g_longlong& operator=(int32_t v)
  {
    hi = v >> 31;
    lo = static_cast<uint32_t>(v);
    return *this;
  }

  bool operator<(const g_longlong& o) const { return hi != o.hi ? hi < o.hi : lo < o.lo; }
  bool operator==(const g_longlong& o) const { return hi == o.hi && lo == o.lo; }

  g_longlong operator|(uint32_t v) const
  {
    g_longlong r(*this);
    r.lo |= v;
    return r;
  }

  // logical left shift, 0 < n < 32
  g_longlong operator<<(int n) const
  {
    g_longlong r;
    // The top n bits of lo carry into hi; n = 0 would shift lo by 32, which is undefined.
    r.hi = static_cast<int32_t>((static_cast<uint32_t>(hi) << n) | (lo >> (32 - n)));
    r.lo = lo << n;
    return r;
  }

  int64_t value() const { return (static_cast<int64_t>(hi) << 32) | lo; }
};

inline std::ostream& operator<<(std::ostream& os, const g_longlong& g)
{
  return os << g.hi << " *2E32 + " << g.lo;
}

#endif
