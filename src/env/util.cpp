// Clock, random numbers, default names, range messages, sorts and strings.
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/files.h"
#include "env/platform.h"

namespace {

// The only process-wide state: the first tick reading of the process.
std::atomic<uint32_t> g_clock_base{0};

}  // namespace

// The subtraction wraps in 32 bits, so the difference stays right when the tick counter passes its
// end: base 4294967290 and reading 10 give 16 ticks, 0.016 seconds.
double tick_difference_seconds(uint32_t base, uint32_t reading) {
  return static_cast<double>(static_cast<uint32_t>(reading - base)) * 0.001;
}

double tick_seconds() {
  uint32_t reading = plat_tick_ms();
  uint32_t base = g_clock_base.load(std::memory_order_relaxed);
  if (base == 0) {
    // Only the first reader sets the base; later readers use the stored one.
    uint32_t expected = 0;
    uint32_t wanted = reading == 0 ? 1 : reading;
    // When another thread has stored a base first, the exchange fails and puts that stored base
    // into expected, so both threads measure from the same start.
    if (g_clock_base.compare_exchange_strong(expected, wanted)) base = wanted;
    else base = expected;
  }
  return tick_difference_seconds(base, reading);
}

double elapsed_seconds(Environment *) { return tick_seconds(); }

// Linear congruential step modulo 2^32 that returns bits 16 to 30, hence 0 to 32767. Seed 1
// becomes 1103527590 and gives 16838; setting the same seed again repeats the sequence.
int random_int15(Environment *env) {
  env->random_seed = env->random_seed * 1103515245u + 12345u;
  return static_cast<int>((env->random_seed >> 16) & 32767u);
}

// The factor is 2^-15, so the result is a multiple of 1/32768 from 0 up to 32767/32768 and never
// reaches 1.
double random_uniform(Environment *env) { return random_int15(env) * 3.0517578125e-05; }

void env_get_random_seed(const Environment *env, uint32_t *out) { *out = env->random_seed; }

void env_set_random_seed(Environment *env, uint32_t seed) { env->random_seed = seed; }

// Takes the smaller of the request and the processor count, but at least 1: a request of 8 on 4
// processors gives 4, a request of 0 gives 1. The second argument is ignored.
int thread_count(int requested, int) {
  int n = plat_processor_count();
  if (requested < n) n = requested;
  return n < 1 ? 1 : n;
}

// A name function that answers null leaves the default name.
const char *column_name(Environment *env, char **names, int count, int j) {
  if (j < 0 || j > count - 1) return "";
  if (names) return names[j];
  if (env->column_name_function) {
    const char *name = env->column_name_function(env->name_function_handle, j);
    if (name) return name;
  }
  // The text lives in a buffer of the environment, so the next default column name overwrites it;
  // a caller that needs two names at once must copy the first. Index 0 gives "x1".
  std::snprintf(env->column_name_buffer, sizeof env->column_name_buffer, "x%d", j + 1);
  return env->column_name_buffer;
}

const char *row_name(Environment *env, char **names, int count, int i) {
  if (i < 0 || i > count - 1) return "";
  if (names) return names[i];
  if (env->row_name_function) {
    const char *name = env->row_name_function(env->name_function_handle, i);
    if (name) return name;
  }
  // "c" and the 1-based index, followed by two zero bytes.
  int len = std::snprintf(env->row_name_buffer, sizeof env->row_name_buffer - 1, "c%d", i + 1);
  // len is the untruncated length, so this test keeps the second zero inside the buffer. For row
  // 0, "c1" has length 2, its terminator is at 2 and the extra zero goes to 3.
  if (len >= 0 && len + 1 < static_cast<int>(sizeof env->row_name_buffer))
    env->row_name_buffer[len + 1] = '\0';
  return env->row_name_buffer;
}

// Tests both ends independently, so one call can report two messages. With count 5 an end of 4
// passes and 5 fails. The two ends are not compared with each other.
int check_begin_end(Environment *env, const char *function, int begin, int end, int lowest,
                    int count) {
  int ok = 1;
  if (begin < lowest) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_INDEX_RANGE_LOW), function, begin, lowest);
    ok = 0;
  }
  if (end > count - 1) {
    ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_INDEX_RANGE_HIGH), function, end,
           count - 1);
    ok = 0;
  }
  return ok;
}

// Shell sort that permutes index and leaves keys in place; index must already hold valid key
// positions. The last pass has gap 1, which completes the order. Keys {3, 1, 2} with index {0, 1,
// 2} give {1, 2, 0}. Equal keys may change their relative order.
void sort_by_dbl_key(int n, const double *keys, int *index) {
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = 0; i < n - gap; ++i) {
      for (int j = i; j >= 0 && keys[index[j]] > keys[index[j + gap]]; j -= gap) {
        int t = index[j];
        index[j] = index[j + gap];
        index[j + gap] = t;
      }
    }
  }
}

void sort_ints(int n, int *array) {
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int i = 0; i < n - gap; ++i) {
      for (int j = i; j >= 0 && array[j] > array[j + gap]; j -= gap) {
        int t = array[j];
        array[j] = array[j + gap];
        array[j + gap] = t;
      }
    }
  }
}

// The buffer needs n + 1 bytes, because the terminator goes behind the blanks; n of 0 or less
// writes just the terminator.
void str_fill_blanks(char *buffer, int n) {
  int k = 0;
  for (; k < n; ++k) buffer[k] = ' ';
  buffer[k] = '\0';
}

// Used before str_token_len it isolates a word: for "  ab c" this gives 2, and str_token_len from
// there gives 2.
int str_space_prefix_len(const char *text) {
  int n = 0;
  while (text[n] && std::isspace(static_cast<unsigned char>(text[n]))) ++n;
  return n;
}

int str_token_len(const char *text) {
  int n = 0;
  while (text[n] && !std::isspace(static_cast<unsigned char>(text[n]))) ++n;
  return n;
}

int text_starts_with_nocase(const char *keyword, const char *text) {
  return suffix_equal_nocase(keyword, text);
}

extern "C" {

// Both functions receive the one handle, and column_name and row_name call them when no name array
// is given. A null function brings back the default names.
ZLV_EXPORT int ZLVEsetnamefunctions(ZLVenv env, void *handle, ZLVnamefunc colname,
                                    ZLVnamefunc rowname) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  env->name_function_handle = handle;
  env->column_name_function = colname;
  env->row_name_function = rowname;
  return 0;
}

ZLV_EXPORT double ZLVEgetbigreal(ZLVenv) { return 1e75; }

ZLV_EXPORT int ZLVEgetThreadNumber(ZLVenv env) { return env->thread_number; }

}  // extern "C"
