// The DIMACS minimum-cost-flow reader: comment lines, the problem line
// "p min N M", node lines "n ID FLOW", sense lines "s min|max" and M arc
// lines "a TAIL HEAD LOW CAP COST".  Every count, node number and value is
// checked; a bad line is reported with its line number.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "env/error.h"
#include "network/net_file.h"

namespace {

struct DimacsLines {
  const std::string &text;
  size_t pos = 0;
  int line = 0;
  std::string_view current;

  // The next line without its newline; false at the end of the text.
  bool next() {
    if (pos >= text.size()) return false;
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    current = std::string_view(text).substr(pos, end - pos);
    pos = end + 1;
    ++line;
    return true;
  }
  char first() const { return current.empty() ? '\0' : current[0]; }
  bool blank() const { return current.find_first_not_of(" \t\r") == std::string_view::npos; }
};

// Up to max whitespace-separated fields of line into out; returns how many.
int fields_of(std::string_view line, std::string_view *out, int max) {
  int count = 0;
  size_t i = 0;
  while (i < line.size() && count < max) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out[count++] = line.substr(start, i - start);
  }
  return count;
}

// Plain decimal fields take the fast path; anything else (a sign, a
// hexadecimal value, an overflow) is judged by the C library as before.
bool parse_long(std::string_view s, long lo, long hi, long *out) {
  long v = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size()) {
    const std::string copy(s);
    errno = 0;
    char *end = nullptr;
    v = std::strtol(copy.c_str(), &end, 10);
    if (errno != 0 || end != copy.c_str() + copy.size() || copy.empty()) return false;
  }
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool parse_double(std::string_view s, double *out) {
  double v = 0.0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || ptr != s.data() + s.size()) {
    const std::string copy(s);
    char *end = nullptr;
    v = std::strtod(copy.c_str(), &end);
    // The whole field must be the number (a NUL byte inside ends it early).
    if (end != copy.c_str() + copy.size() || copy.empty()) return false;
  }
  if (!std::isfinite(v)) return false;
  *out = v;
  return true;
}

// The sense word after 'p' or 's': "min..." 1, "max..." -1, else 0.
int sense_of(std::string_view rest) {
  size_t i = rest.find_first_not_of(" \t\r");
  if (i == std::string_view::npos || i + 1 >= rest.size() || rest[i] != 'm') return 0;
  if (rest[i + 1] == 'i') return 1;
  if (rest[i + 1] == 'a') return -1;
  return 0;
}

int line_error(Environment *env, const DimacsLines &in, int code) {
  // The text of ZLV_ERR_BAD_CHARACTER names its line itself.
  if (code != ZLV_ERR_BAD_CHARACTER) ZLVmsg(env->error_channel, "Line %d: ", in.line);
  ZLVmsg(env->error_channel, error_format(env, code), in.line);
  return -code;
}

// Node lines, sense lines and comments up to the first arc line.
int read_header_lines(Environment *env, DimacsLines &in, NetFileData *d, long n) {
  bool sense_seen = false;
  for (;;) {
    if (!in.next()) return ZLV_ERR_NET_FILE_EOF;
    char c = in.first();
    if (c == 'a') return 0;
    if (c == 'c' || in.blank()) continue;
    if (c == 'n') {
      std::string_view f[2];
      const int count = fields_of(in.current.substr(1), f, 2);
      long id = 0;
      double flow = 0.0;
      if (count < 2 || !parse_long(f[0], 1, n, &id) || !parse_double(f[1], &flow)) {
        return line_error(env, in, ZLV_ERR_NET_FILE_INCONSISTENT);
      }
      d->supply[id - 1] = flow;
    } else if (c == 's') {
      int sense = sense_of(in.current.substr(1));
      if (sense == 0) return line_error(env, in, ZLV_ERR_NOT_MIN_COST_FLOW);
      if (sense_seen) ZLVmsgstr(env->warning_channel, "Multiple definitions of objective sense\n");
      sense_seen = true;
      d->sense = sense;
    } else {
      return line_error(env, in, ZLV_ERR_BAD_CHARACTER);
    }
  }
}

// Arc line a of the file (the current line).
int read_arc_line(Environment *env, const DimacsLines &in, NetFileData *d, long n, size_t a) {
  std::string_view f[5];
  const int count = fields_of(in.current.substr(1), f, 5);
  long tail = 0, head = 0;
  double low = 0.0, cap = 0.0, cost = 0.0;
  if (count < 5 || !parse_long(f[0], 1, n, &tail) || !parse_long(f[1], 1, n, &head) ||
      !parse_double(f[2], &low) || !parse_double(f[3], &cap) || !parse_double(f[4], &cost)) {
    return line_error(env, in, ZLV_ERR_NET_FILE_INCONSISTENT);
  }
  d->tail[a] = static_cast<int>(tail - 1);
  d->head[a] = static_cast<int>(head - 1);
  d->lb[a] = low;
  d->ub[a] = cap < 0.0 ? kNetInfinity : cap;
  d->cost[a] = cost;
  return 0;
}

}  // namespace

int netfile_read_dimacs(Environment *env, const std::string &text, NetFileData *d) {
  DimacsLines in{text, 0, 0, {}};
  d->named = false;
  do {
    if (!in.next()) return ZLV_ERR_NET_FILE_EOF;
  } while (in.first() == 'c' || in.blank());
  if (in.first() != 'p') return line_error(env, in, ZLV_ERR_BAD_CHARACTER);
  std::string_view rest = in.current.substr(1);
  d->sense = sense_of(rest);
  if (d->sense == 0) return line_error(env, in, ZLV_ERR_NOT_MIN_COST_FLOW);
  std::string_view f[3];
  const int count = fields_of(rest, f, 3);
  long n = 0, m = 0;
  if (count < 3 || !parse_long(f[1], 1, kNetFileMaxCount, &n) ||
      !parse_long(f[2], 1, kNetFileMaxCount, &m)) {
    return line_error(env, in, ZLV_ERR_NET_FILE_INCONSISTENT);
  }
  // The arrays grow with the arc lines actually read, so a header that
  // promises more than the file holds costs no memory.
  d->supply.assign(static_cast<size_t>(n), 0.0);
  int status = read_header_lines(env, in, d, n);
  if (status != 0) return status;
  for (long a = 0; a < m; ++a) {
    if (a > 0) {
      do {
        if (!in.next()) return ZLV_ERR_NET_FILE_EOF;
      } while (in.first() == 'c' || in.blank());
      if (in.first() != 'a') return line_error(env, in, ZLV_ERR_BAD_CHARACTER);
    }
    for (auto *v : {&d->lb, &d->ub, &d->cost}) v->push_back(0.0);
    d->tail.push_back(0);
    d->head.push_back(0);
    status = read_arc_line(env, in, d, n, static_cast<size_t>(a));
    if (status != 0) return status;
  }
  ZLVmsg(env->results_channel, "Nodes %d  Arcs %d\n", static_cast<int>(n), static_cast<int>(m));
  return 0;
}
