/*
 * Builds and tears down environments and keeps the lists of objects they own. env_create fills a
 * zeroed record with a lock, parameter group copies and four standard channels, and turns
 * registration on near the end; env_destroy takes these apart in an order that keeps the record
 * valid while the channels are deleted. ZLVparenv puts a child on its parent's list and refuses a
 * child as parent, so a family is two levels deep. Registering and unregistering hold the root's
 * lock. On closing, env_free_registered hands the objects still listed to the free function of
 * their kind.
 */
#include "env/env.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "env/channel.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"
#include "env/param_group.h"
#include "env/platform.h"

namespace {

const char kVersion[] = "7.5.0";
const char kProductCode[] = "ZOLVAMIPQC 750";

// Calls visit(group, copy) on the given copies of every registered group,
// stopping at the first false.
template <typename Visit>
bool each_group_copy(int first_copy, int last_copy, Visit visit) {
  // One copy is visited across the groups before the next copy begins; a rank without a group is
  // skipped and does not count as a failure.
  for (int c = first_copy; c <= last_copy; ++c) {
    for (int rank = 0; rank < kParamGroupCount; ++rank) {
      const ParamGroup *group = param_group_at(rank);
      if (group && !visit(group, c)) return false;
    }
  }
  return true;
}

// Allocates zeroed records for the given copies of every group.
bool alloc_group_copies(Environment *env, int first_copy, int last_copy) {
  return each_group_copy(first_copy, last_copy, [env](const ParamGroup *g, int c) {
    // The record is stored before it is tested, so a failed allocation leaves null in that slot
    // and ends the walk. Records made earlier stay in place for env_destroy to free.
    void *record = mem_calloc(1, g->size);
    g->put(env, c, record);
    return record != nullptr;
  });
}

// Frees the given copies of every group (absent ones are skipped).
void free_group_copies(Environment *env, int first_copy, int last_copy) {
  each_group_copy(first_copy, last_copy, [env](const ParamGroup *g, int c) {
    void *record = g->get(env, c);
    mem_free_null(&record);
    g->put(env, c, nullptr);
    // Answering true keeps the walk going, so a half-built environment is freed completely.
    return true;
  });
}

}  // namespace

// The self pointer marks a live record: env_destroy clears it before freeing, and a bytewise copy
// of an environment fails because its self still points to the original. The pointer is
// dereferenced, so it must be null or readable.
int env_is_valid(const Environment *env) {
  return env != nullptr && env->self == env && env->general != nullptr;
}

Environment *env_create(int *status, int set_defaults) {
  if (!status) return nullptr;
  auto *env = static_cast<Environment *>(mem_calloc(1, sizeof(Environment)));
  if (!env) {
    *status = ZLV_ERR_NO_MEMORY;
    return nullptr;
  }
  env->self = env;
  env->random_seed = 1;
  env->version = kVersion;
  env->product_code = kProductCode;
  env->registry_lock = plat_lock_create();
  // The current copies must exist before the channels are added, since env_is_valid rejects an
  // environment whose general group is null.
  bool ok = env->registry_lock && alloc_group_copies(env, PARAM_CURRENT, PARAM_CURRENT);
  if (ok) {
    env->error_channel = ZLVaddchannel(env);
    env->warning_channel = ZLVaddchannel(env);
    env->results_channel = ZLVaddchannel(env);
    env->log_channel = ZLVaddchannel(env);
    ok = env->error_channel && env->warning_channel && env->results_channel && env->log_channel;
  }
  if (ok) ok = alloc_group_copies(env, PARAM_DEFAULT, PARAM_MAX);
  if (!ok) {
    env_destroy(&env);
    *status = ZLV_ERR_NO_MEMORY;
    return nullptr;
  }
  if (set_defaults) env_param_init(env);
  // Until this is set env_register_object returns 0 without listing anything, so the standard
  // channels made above stay off the list and env_destroy deletes them by name.
  env->registry_active = 1;
  error_index_build(env->error_index);
  *status = 0;
  return env;
}

void env_param_init(Environment *env) {
  for (int rank = 0; rank < kParamGroupCount; ++rank) {
    const ParamGroup *group = param_group_at(rank);
    if (group) group->defaults(env);
  }
  env->general->log_file = nullptr;
  ZLVsetdefaults(env);
}

// Also takes the partly built environment of a failed env_create. Registered objects go first,
// while the groups, channels and lock they may need still exist.
void env_destroy(Environment **handle) {
  if (!handle || !*handle) return;
  Environment *env = *handle;
  if (env->clone_count > 0) free_child_envs(env);
  env_free_registered(env);
  free_group_copies(env, PARAM_DEFAULT, PARAM_MAX);
  // The general group is null when creation failed early, and then no channel was made. Otherwise
  // the current copies have to outlive these calls, because freeing them makes env_is_valid fail.
  if (env->general) {
    ZLVdelchannel(env, &env->error_channel);
    ZLVdelchannel(env, &env->warning_channel);
    ZLVdelchannel(env, &env->results_channel);
    ZLVdelchannel(env, &env->log_channel);
  }
  free_group_copies(env, PARAM_CURRENT, PARAM_CURRENT);
  plat_lock_destroy(&env->registry_lock);
  env->self = nullptr;
  mem_free_null(handle);
}

namespace {

// Holds the lock of env's family registries for its lifetime.
class RegistryScope {
 public:
  // Parent and children share the root's lock, so code that already holds it must call unregister
  // and not env_unregister_object, which would enter the same lock again.
  explicit RegistryScope(Environment *env) : lock_(env_family_root(env)->registry_lock) {
    plat_lock_enter(lock_);
  }
  ~RegistryScope() { plat_lock_leave(lock_); }
  RegistryScope(const RegistryScope &) = delete;
  RegistryScope &operator=(const RegistryScope &) = delete;

 private:
  PlatLock *lock_;
};

}  // namespace

int env_register_object(Environment *env, int kind, void *object) {
  if (!env->registry_active) return 0;
  auto *node = static_cast<OwnedObject *>(mem_alloc(sizeof(OwnedObject)));
  if (!node) return ZLV_ERR_NO_MEMORY;
  node->kind = kind;
  node->object = object;
  node->next = nullptr;
  const RegistryScope locked(env);
  // Nodes are appended at the tail, so env_free_registered, which works from the head, frees
  // objects in the order they were registered.
  OwnedObject **tail = &env->registry_head;
  while (*tail) tail = &(*tail)->next;
  *tail = node;
  return 0;
}

namespace {

// env_unregister_object that tells whether the object was listed; the
// caller holds the family's registry lock.
bool unregister(Environment *env, int kind, void *object) {
  if (!env->registry_active) return false;
  // Walking the address of each link lets the head and inner nodes be unlinked the same way. An
  // object listed twice loses its first entry only.
  for (OwnedObject **p = &env->registry_head; *p; p = &(*p)->next) {
    if ((*p)->kind == kind && (*p)->object == object) {
      OwnedObject *node = *p;
      *p = node->next;
      mem_free_null(&node);
      return true;
    }
  }
  return false;
}

}  // namespace

void env_unregister_object(Environment *env, int kind, void *object) {
  if (!env->registry_active) return;
  const RegistryScope locked(env);
  unregister(env, kind, object);
}

// One step is enough because ZLVparenv refuses an environment that has a parent itself.
Environment *env_family_root(Environment *env) { return env->parent ? env->parent : env; }

const Environment *env_family_root(const Environment *env) {
  return env->parent ? env->parent : env;
}

// Searches the root's own list first, then the list of each child found there, under one hold of
// the lock.
void env_unregister_in_family(Environment *env, int kind, void *object) {
  Environment *root = env_family_root(env);
  const RegistryScope locked(root);
  if (unregister(root, kind, object)) return;
  for (OwnedObject *node = root->registry_head; node; node = node->next) {
    if (node->kind == OWNED_PARAM_ENV &&
        unregister(static_cast<Environment *>(node->object), kind, object))
      return;
  }
}

namespace {

// Free routines by kind; a kind nobody registered is only unregistered.
constexpr int kOwnedKinds = OWNED_NET_PROBLEM + 1;
// Indexed by kind: entry 2 deletes a channel and entry 3 frees a child environment. The table is
// shared by all environments, so env_owned_free_register changes the routine for all of them; kind
// 0 cannot be set.
OwnedFreeFn g_owned_free[kOwnedKinds] = {
    nullptr,
    nullptr,
    [](Environment *env, void *object) {
      auto *channel = static_cast<Channel *>(object);
      ZLVdelchannel(env, &channel);
    },
    [](Environment *env, void *object) {
      auto *child = static_cast<Environment *>(object);
      ZLVfreeparenv(env, &child);
    },
    nullptr,
};

}  // namespace

void env_owned_free_register(int kind, OwnedFreeFn free_fn) {
  if (kind > 0 && kind < kOwnedKinds) g_owned_free[kind] = free_fn;
}

void env_free_registered(Environment *env) {
  // The head is read afresh on each pass, since a free function normally unlinks its own node, as
  // ZLVfreeparenv does. No lock is held here because that call enters it itself.
  while (OwnedObject *node = env->registry_head) {
    void *object = node->object;
    if (node->kind > 0 && node->kind < kOwnedKinds && g_owned_free[node->kind])
      g_owned_free[node->kind](env, object);
    // A free function that failed to unregister its node must not loop forever.
    if (env->registry_head == node) {
      env->registry_head = node->next;
      mem_free_null(&node);
    }
  }
}

extern "C" {

ZLV_EXPORT ZLVenv ZLVparenv(ZLVenv env, int *status) {
  int st = 0;
  Environment *child = nullptr;
  if (!env_is_valid(env)) {
    st = ZLV_ERR_NO_ENVIRONMENT;
  } else if (env->parent) {
    st = ZLV_ERR_CLONE_OF_CLONE;
  } else if (!status) {
    st = ZLV_ERR_NULL_POINTER;
  } else {
    child = env_create(&st, 0);
    if (child) {
      // The child starts from complete defaults; param_groups_copy below then brings over the
      // parent's settings.
      env_param_init(child);
      st = env_register_object(env, OWNED_PARAM_ENV, child);
      if (st) {
        // The parent link is not yet set here, so the failed child is destroyed as a standalone
        // environment and the parent's count is untouched.
        env_destroy(&child);
      } else {
        env->child_count++;
        child->parent = env;
        param_groups_copy(env, child);
      }
    }
  }
  if (st) {
    error_report(env, &st);
    child = nullptr;
  }
  if (status) *status = st;
  return child;
}

ZLV_EXPORT int ZLVfreeparenv(ZLVenv env, ZLVenv *child) {
  int status = 0;
  if (!env_is_valid(env)) {
    status = ZLV_ERR_NO_ENVIRONMENT;
  } else if (!child) {
    status = ZLV_ERR_NULL_POINTER;
  } else if (*child) {
    // A null *child is accepted as nothing to free and gives status 0.
    if ((*child)->parent != env) {
      status = ZLV_ERR_BAD_ARGUMENT;
    } else {
      // The node must leave the parent's list before the child is freed, or closing the parent
      // would later find a dangling pointer there.
      env_unregister_object(env, OWNED_PARAM_ENV, *child);
      env_destroy(child);
      env->child_count--;
    }
  }
  return error_return(env, status);
}

ZLV_EXPORT int ZLVcloseZOLVA(ZLVenv *env) {
  if (!env || !env_is_valid(*env)) return ZLV_ERR_NO_ENVIRONMENT;
  // A child has to go through ZLVfreeparenv, which also updates the parent's list and child_count.
  if ((*env)->parent) return ZLV_ERR_CLOSE_CHILD_ENV;
  env_destroy(env);
  return 0;
}

ZLV_EXPORT int ZLVgetchannels(ZLVenv env, ZLVchannel *results, ZLVchannel *warning,
                              ZLVchannel *error, ZLVchannel *log) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (results) *results = env->results_channel;
  if (warning) *warning = env->warning_channel;
  if (error) *error = env->error_channel;
  if (log) *log = env->log_channel;
  return 0;
}

ZLV_EXPORT int ZLVflushstdchannels(ZLVenv env) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  ZLVflushchannel(env, env->results_channel);
  ZLVflushchannel(env, env->log_channel);
  ZLVflushchannel(env, env->error_channel);
  ZLVflushchannel(env, env->warning_channel);
  return 0;
}

ZLV_EXPORT const char *ZLVversion(ZLVenv env) { return env_is_valid(env) ? env->version : nullptr; }

ZLV_EXPORT int ZLVputenv(const char *text) { return plat_putenv(text); }

ZLV_EXPORT FILE *ZLVfopen(const char *name, const char *mode) { return std::fopen(name, mode); }

ZLV_EXPORT int ZLVfclose(FILE *file) { return std::fclose(file); }

ZLV_EXPORT int ZLVfputs(const char *text, FILE *file) { return std::fputs(text, file); }

// Copies in ascending order, so overlapping ranges come out right when dest lies below src. With
// dest = src + 1, bytes 1 2 3 4 and count 3 become 1 1 1 1.
ZLV_EXPORT void *ZLVmemcpy(void *dest, const void *src, size_t count) {
  auto *d = static_cast<unsigned char *>(dest);
  const auto *s = static_cast<const unsigned char *>(src);
  for (size_t k = 0; k < count; ++k) d[k] = s[k];
  return dest;
}

ZLV_EXPORT size_t ZLVstrlen(const char *text) { return std::strlen(text); }

ZLV_EXPORT char *ZLVstrcpy(char *dest, const char *src) { return std::strcpy(dest, src); }

}  // extern "C"
