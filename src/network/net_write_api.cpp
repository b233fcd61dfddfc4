// ZLVNETwriteprob: the format from the format word or the file name; NET
// and DIMACS written here, the LP forms through an LP problem made from the
// network and the LP writers.
#include <cstring>
#include <string>

#include "env/error.h"
#include "env/files.h"
#include "files/write_common.h"
#include "network/net_file.h"
#include "network/net_names.h"

namespace {

// The format word of a file name: the extension (before a compression
// suffix); empty when there is none or it is longer than three characters.
std::string format_of_name(const char *name) {
  std::string base = name;
  if (is_compressed_name(name)) base.resize(base.rfind('.'));
  const size_t dot = base.rfind('.');
  const size_t slash = base.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = base.substr(dot + 1);
  return ext.size() <= 3 ? ext : std::string();
}

// 'd' DIMACS, 'n' NET, 'l' an LP form, 0 no match.
char format_kind(const std::string &word) {
  static const struct {
    const char *word;
    char kind;
  } kFormats[] = {{"MIN", 'd'}, {"NET", 'n'}, {"MPS", 'l'}, {"RMP", 'l'},
                  {"REW", 'l'}, {"LP", 'l'},  {"SAV", 'l'}};
  if (word.empty() || word.size() > 3) return 0;
  for (const auto &f : kFormats) {
    if (suffix_equal_nocase(f.word, word.c_str())) return f.kind;
  }
  return 0;
}

int write_text_form(Environment *env, NetProblem *net, const char *filename, char kind) {
  return write_channel_file(
      env, filename, [&](ZLVchannel channel) { return netfile_write(env, net, channel, kind); });
}

// The LP exports report their own failures, so a status that comes from one
// goes back marked as reported (negative); only a failure to make the
// default names is left for the caller's report.
int write_lp_form(Environment *env, NetProblem *net, const char *filename, const char *word) {
  int st = 0;
  ZLVlp lp = ZLVcreateprob(env, &st, net->name);
  if (!lp) return -st;
  bool reported = false;
  st = net_with_default_names(env, net, [&] {
    int s = ZLVcopynettolp(env, lp, net);
    if (s == 0) s = ZLVwriteprob(env, lp, filename, word);
    reported = s != 0;
    return s;
  });
  ZLVfreeprob(env, &lp);
  return reported ? -st : st;
}

}  // namespace

extern "C" {

ZLV_EXPORT int ZLVNETwriteprob(ZLVenv env, ZLVnet net, const char *filename, const char *format) {
  int st = net_check_handles(env, net);
  if (st == 0 && (!filename || !*filename)) st = ZLV_ERR_NO_FILENAME;
  if (st != 0) return error_return(env, st);
  const std::string word = format ? std::string(format) : format_of_name(filename);
  const char kind = format_kind(word);
  if (kind == 0) {
    st = ZLV_ERR_BAD_FILETYPE;
  } else if (kind == 'l') {
    st = write_lp_form(env, net, filename, word.c_str());
  } else {
    st = netfile_check(env, net, kind, filename);
    if (st == 0) st = write_text_form(env, net, filename, kind);
  }
  return error_return(env, st);
}

}  // extern "C"
