// The repeated-name tests of unique_names.h.
#include "problem/unique_names.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "env/channel.h"
#include "env/env.h"
#include "env/error.h"
#include "env/nametab.h"
#include "problem/cache.h"
#include "problem/problem.h"
#include "zolva.h"

namespace {

// The stored and pending names of one side, in the order of the indices
// that the API gives them (stored first); entries without a name are null.
// A side without names gets its default names ("c1", ... for rows, "x1",
// ... for columns) as soon as one of its items is named, so those count.
struct SideNames {
  std::vector<std::string> made;
  std::vector<const char *> names;
};

void side_names(const Problem *lp, bool rows, SideNames *out) {
  const ProblemData *d = lp->data;
  const int stored = rows ? d->nrows : d->ncols;
  char **names = rows ? d->rowname : d->colname;
  if (!names) {
    out->made.resize(static_cast<size_t>(stored));
    for (int i = 0; i < stored; ++i) {
      std::string &name = out->made[static_cast<size_t>(i)];
      name.assign(1, rows ? 'c' : 'x');
      name.append(std::to_string(i + 1));
    }
  }
  for (int i = 0; i < stored; ++i)
    out->names.push_back(names ? names[i] : out->made[static_cast<size_t>(i)].c_str());
  const PendingCache *c = d->cache;
  if (!c) return;
  const int pending = rows ? c->nrows : c->ncols;
  const NameTable *t = rows ? c->rownames : c->colnames;
  for (int i = 0; i < pending; ++i) out->names.push_back(t ? nametab_name(t, i) : nullptr);
}

}  // namespace

void NameSet::add(const char *const *list, int count, const std::vector<char> *skip) {
  for (int i = 0; list && i < count; ++i) {
    if (!list[i] || (skip && (*skip)[static_cast<size_t>(i)])) continue;
    names.push_back(list[i]);
  }
}

const char *NameSet::first_repeat() const {
  // Open addressing over the names' positions, at most half full: a hash
  // set of the names would allocate a node for each, and a model's names
  // are checked on every copy of it.
  size_t capacity = 16;
  while (capacity < 2 * names.size()) capacity *= 2;
  std::vector<int> slot(capacity, -1);
  const std::hash<std::string_view> hash;
  for (size_t k = 0; k < names.size(); ++k) {
    const std::string_view name(names[k]);
    for (size_t h = hash(name) & (capacity - 1);; h = (h + 1) & (capacity - 1)) {
      if (slot[h] < 0) {
        slot[h] = static_cast<int>(k);
        break;
      }
      if (name == names[static_cast<size_t>(slot[h])]) return names[k];
    }
  }
  return nullptr;
}

int names_report_repeat(Environment *env, bool rows, const char *name) {
  const int code = rows ? ZLV_ERR_ROW_REPEATS : ZLV_ERR_COLUMN_REPEATS;
  ZLVmsg(env->error_channel, error_format(env, code), name);
  return -code;
}

int names_check_list(Environment *env, bool rows, const char *const *names, int count) {
  NameSet set;
  set.add(names, count);
  const char *repeat = set.first_repeat();
  return repeat ? names_report_repeat(env, rows, repeat) : 0;
}

int names_check_added(Environment *env, const Problem *lp, bool rows, const char *const *names,
                      int count) {
  if (!names || count <= 0) return 0;
  SideNames have;
  side_names(lp, rows, &have);
  NameSet set;
  set.add(have.names.data(), static_cast<int>(have.names.size()));
  set.add(names, count);
  const char *repeat = set.first_repeat();
  return repeat ? names_report_repeat(env, rows, repeat) : 0;
}

int names_check_renamed(Environment *env, const Problem *lp, bool rows, int cnt,
                        const int *indices, const char *const *newnames) {
  if (!newnames || cnt <= 0) return 0;
  SideNames have;
  side_names(lp, rows, &have);
  std::vector<char> renamed(have.names.size(), 0);
  for (int k = 0; k < cnt; ++k) {
    if (indices[k] >= 0 && static_cast<size_t>(indices[k]) < renamed.size())
      renamed[static_cast<size_t>(indices[k])] = 1;
  }
  NameSet set;
  set.add(have.names.data(), static_cast<int>(have.names.size()), &renamed);
  set.add(newnames, cnt);
  const char *repeat = set.first_repeat();
  return repeat ? names_report_repeat(env, rows, repeat) : 0;
}
