// Shell sorts with the gap sequence n/2, n/4, ..., 1, shared by the readers,
// the crash basis and the packed vectors.  Equal items keep no particular
// order, but the result depends only on the input.
#pragma once

// Sorts positions 0 .. n-1: less(a, b) tells whether the item at a belongs
// before the one at b, swap(a, b) exchanges the two.
template <typename Less, typename Swap>
inline void shell_sort(int n, Less less, Swap swap) {
  for (int gap = n / 2; gap > 0; gap /= 2)
    for (int i = gap; i < n; ++i)
      for (int j = i - gap; j >= 0 && less(j + gap, j); j -= gap) swap(j, j + gap);
}

// Sorts key[0 .. n-1] ascending and moves partner[] along with it.
template <typename Key, typename Partner>
inline void shell_sort_pairs(int n, Key *key, Partner *partner) {
  for (int g = n / 2; g > 0; g /= 2) {
    for (int i = 0; i < n - g; i++) {
      int j = i + g;
      const Key k = key[j];
      const Partner x = partner[j];
      while (j >= g && k < key[j - g]) {
        key[j] = key[j - g];
        partner[j] = partner[j - g];
        j -= g;
      }
      key[j] = k;
      partner[j] = x;
    }
  }
}
