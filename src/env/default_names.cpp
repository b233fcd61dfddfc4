// Default names of rows, columns and the other named objects:
// "<letter><number>", numbered on from the largest default-style name
// already present, in fixed-width slots of one store.
#include "env/default_names.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "env/mem.h"
#include "zolva.h"

namespace {

// Largest count a name slot number may reach before the base is derived anew.
constexpr int kCounterMax = 999999999;
constexpr int64_t kCounterSumMax = 2099999999;
constexpr int kNameBytesMax = 2100000000;
constexpr int kMaxDefaultDigits = 9;

}  // namespace

int lp_default_name_base(int first, int end, char letter, char **existing, int *counter,
                         int *width) {
  const int64_t k = static_cast<int64_t>(end) - first;
  int64_t base = *counter;
  if (base < 0 || base > kCounterMax || base + k > kCounterSumMax) {
    // Continue after the largest default-style name already present: longer
    // digit strings first, strings of equal length compared as text.
    base = 0;
    const char *best = nullptr;
    size_t best_len = 0;
    for (int i = 0; existing && i < first; ++i) {
      const char *s = existing[i];
      if (!s || s[0] != letter || s[1] == '\0') continue;
      const size_t digits = std::strspn(s + 1, "0123456789");
      if (s[1 + digits] != '\0') continue;
      if (digits > static_cast<size_t>(kMaxDefaultDigits)) {
        return ZLV_ERR_UNABLE_CREATE_DEFAULT_NAMES;
      }
      if (!best || digits > best_len ||
          (digits == best_len && std::strncmp(s + 1, best + 1, digits) > 0)) {
        best = s;
        best_len = digits;
      }
    }
    for (size_t i = 0; best && i < best_len; ++i) base = base * 10 + (best[1 + i] - '0');
  }
  // Letter, the digits of the largest number and the terminating zero.
  int w = 3;
  for (int64_t v = base + k; v >= 10; v /= 10) ++w;
  if (k > kNameBytesMax / w) return ZLV_ERR_NO_MEMORY;
  *counter = static_cast<int>(base);
  *width = w;
  return 0;
}

int lp_make_default_names(int first, int end, char ***names, int space, char **store,
                          int *store_size, char letter, char **existing, int *counter) {
  int width = 0;
  int st = lp_default_name_base(first, end, letter, existing, counter, &width);
  if (st != 0) return st;
  const int k = end > first ? end - first : 0;
  const int64_t base = *counter;
  mem_free(*names);
  mem_free(*store);
  *names = mem_alloc_n<char *>(static_cast<size_t>(space > k ? space : k));
  *store = mem_alloc_n<char>(static_cast<size_t>(width) * static_cast<size_t>(k));
  if (!*names || !*store) {
    mem_free(*names);
    mem_free(*store);
    return ZLV_ERR_NO_MEMORY;
  }
  for (int j = 0; j < k; ++j) {
    char *slot = *store + static_cast<size_t>(j) * static_cast<size_t>(width);
    std::snprintf(slot, static_cast<size_t>(width), "%c%lld", letter,
                  static_cast<long long>(base + j + 1));
    (*names)[j] = slot;
  }
  if (store_size) *store_size = width * k;
  *counter = static_cast<int>(base + k);
  return 0;
}
