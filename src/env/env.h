// The environment: the handle every exported function takes first.  It owns
// the parameter groups (four copies each), the standard channels, the error
// index, the random-number state, the default-name buffers and a registry of
// the objects made in it.
#pragma once
#include <cstdint>

#include "zolva.h"

struct GeneralParamBlock;
struct MipParamBlock;
struct BarrierParamBlock;
struct QpParamBlock;
struct NetParamBlock;
struct Channel;
struct RunOptions;
struct PlatLock;

constexpr int kErrorIndexSlots = 479;

// Kinds of registered objects.
enum OwnedKind : int32_t {
  OWNED_PROBLEM = 1,
  OWNED_CHANNEL = 2,
  OWNED_PARAM_ENV = 3,
  OWNED_NET_PROBLEM = 4,
};

struct OwnedObject {
  int32_t kind;
  void *object;
  OwnedObject *next;
};

struct Environment {
  Environment *self;
  int32_t clone_count;         // clone environments of the threaded MIP search
  Environment **clone_list;
  // Current parameter blocks.
  GeneralParamBlock *general;
  MipParamBlock *mip;
  BarrierParamBlock *barrier;
  QpParamBlock *qp;
  NetParamBlock *net;
  // The options of the optimizer run in progress, or null between runs
  // (env/run_options.h).
  RunOptions *run;
  // Reference copies: default, minimum, maximum of each group.
  GeneralParamBlock *general_def, *general_min, *general_max;
  MipParamBlock *mip_def, *mip_min, *mip_max;
  BarrierParamBlock *barrier_def, *barrier_min, *barrier_max;
  QpParamBlock *qp_def, *qp_min, *qp_max;
  NetParamBlock *net_def, *net_min, *net_max;
  // Standard channels.
  Channel *error_channel;
  Channel *warning_channel;
  Channel *results_channel;
  Channel *log_channel;
  Environment *parent;         // set in a parameter environment
  int32_t child_count;
  int32_t thread_number;
  uint32_t random_seed;
  char column_name_buffer[13];
  char row_name_buffer[13];
  int32_t last_hit;            // sorted-name search cache of the file readers
  char message_buffer[1024];
  int32_t error_index[kErrorIndexSlots];
  OwnedObject *registry_head;
  int32_t registry_active;
  // Guards the registries of the whole family when env is its root (a
  // parameter or clone environment uses its parent's): the workers of a
  // threaded search make and free problems in their own environments while
  // others walk every registry of the family to find a problem's.
  PlatLock *registry_lock;
  const char *version;
  const char *product_code;
  ZLVnamefunc row_name_function;
  ZLVnamefunc column_name_function;
  void *name_function_handle;
};

// Lifecycle.
Environment *env_create(int *status, int set_defaults);
void env_param_init(Environment *env);
void env_destroy(Environment **env);

// Registry of owned objects.  Closing an environment frees what is still
// registered through the free routine of its kind: the environment's own
// kinds (channels, parameter environments) are known here, the others
// (problems, network problems) are registered by their owners at wiring.
// Registering and unregistering may run on several threads at once within
// one family (the family root's lock serializes them).
using OwnedFreeFn = void (*)(Environment *env, void *object);
void env_owned_free_register(int kind, OwnedFreeFn free_fn);
int env_register_object(Environment *env, int kind, void *object);
void env_unregister_object(Environment *env, int kind, void *object);
void env_free_registered(Environment *env);
// The root of env's family: env itself, or the parent of a parameter or
// clone environment (those have no children of their own).  Objects made in
// one environment of a family may be used with any other: a search's
// workers solve the caller's problems in clone environments and hand back
// problems made there.
Environment *env_family_root(Environment *env);
const Environment *env_family_root(const Environment *env);
// Removes the object from the registry of the family member that lists it
// (the root or one of its parameter and clone environments).
void env_unregister_in_family(Environment *env, int kind, void *object);

// Validity: non-null, self word set and the current general block present.
int env_is_valid(const Environment *env);

// Random numbers: one linear congruential generator per environment.
int random_int15(Environment *env);
double random_uniform(Environment *env);
void env_get_random_seed(const Environment *env, uint32_t *out);
void env_set_random_seed(Environment *env, uint32_t seed);

// Clock: seconds since the first reading in the process.
double tick_seconds();
double elapsed_seconds(Environment *env);
// Elapsed seconds from an explicit base and a 32-bit tick reading.
double tick_difference_seconds(uint32_t base, uint32_t reading);

// Threads to use: the processor count, lowered to requested, at least 1.
int thread_count(int requested, int unused);

// The name of column j (row i): names[j] when names is given, else the
// answer of the environment's name function when one is installed (and
// answers), else "x%d" ("c%d") with the 1-based index; "" for an index
// outside 0 .. count-1.  Everything that shows the names of a problem
// without names of its own takes them from here.
const char *column_name(Environment *env, char **names, int count, int j);
const char *row_name(Environment *env, char **names, int count, int i);

// Range check of begin/end arguments; prints ZLV_ERR_INDEX_RANGE_LOW/ZLV_ERR_INDEX_RANGE_HIGH and
// returns 0 on failure.
int check_begin_end(Environment *env, const char *function, int begin, int end, int lowest,
                    int count);

// Shell sorts (stable in the sense that equal entries are never swapped).
void sort_by_dbl_key(int n, const double *keys, int *index);
void sort_ints(int n, int *array);

// Small string helpers.
void str_fill_blanks(char *buffer, int n);
int str_space_prefix_len(const char *text);
int str_token_len(const char *text);
// 1 when text begins with keyword (upper case), each keyword letter matching
// the same letter in upper or lower case; the text may go on after it.
int text_starts_with_nocase(const char *keyword, const char *text);

// Clone environments for worker threads (the threaded MIP search and strong
// branching), made and freed with their parent; those asked for by a child
// environment are children of its parent (the caller serializes their
// making and freeing with anything else that touches that parent).
int create_child_envs(Environment *env, int count);
void free_child_envs(Environment *env);
