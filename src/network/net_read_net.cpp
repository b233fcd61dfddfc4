// The NET format reader: a tokenizer and the sections ARCS, SUPPLY, DEMAND,
// BOUNDS and OBJECTIVE after a "MINIMIZE NETWORK name" header, up to
// ENDNETWORK.
#include <cctype>
#include <cstring>
#include <strings.h>

#include "env/error.h"
#include "files/decimal.h"
#include "network/net_file.h"

namespace {

constexpr size_t kNetNameMax = 255;

enum NetTokenKind {
  TOK_EOF = -1,
  TOK_ARCS = 1,
  TOK_SUPPLY = 2,
  TOK_DEMAND = 3,
  TOK_BOUNDS = 4,
  TOK_OBJECTIVE = 5,
  TOK_END = 6,
  TOK_COLON = 7,
  TOK_ARROW = 8,
  TOK_EQUAL = 9,
  TOK_LESS = 10,
  TOK_GREATER = 11,
  TOK_MAX = 12,
  TOK_MIN = 13,
  TOK_NETWORK = 14,
  TOK_FREE = 15,
  TOK_NUMBER = 17,
  TOK_NAME = 18,
  TOK_BAD = 99,
};

struct NetToken {
  int kind;
  double value;
  std::string text;
  int line = 0;  // where the token stands
};

struct NetLexer {
  Environment *env;
  const std::string &text;
  size_t pos;
  int line;
  int status;           // -1435 once a number's exponent is out of range
  int broken_line = 0;  // where an entry that was begun but not finished stands
};

int lex_peek(const NetLexer &lx) {
  return lx.pos < lx.text.size() ? static_cast<unsigned char>(lx.text[lx.pos]) : -1;
}

void lex_skip_blank(NetLexer &lx) {
  for (int c = lex_peek(lx); c != -1; c = lex_peek(lx)) {
    if (c == '\n') {
      ++lx.line;
    } else if (c == '\\') {
      while (lex_peek(lx) != -1 && lex_peek(lx) != '\n') ++lx.pos;
      continue;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      return;
    }
    ++lx.pos;
  }
}

bool is_word_end(int c) {
  return c == -1 || c <= ' ' || c >= 127 || std::strchr("^*[]+-<>:=", c) != nullptr;
}

// A number: digits, an optional fraction and an optional exponent whose
// letter may be D, d, E or e; its value is the nearest double.
NetToken lex_number(NetLexer &lx) {
  DecimalParts parts;
  auto digit_run = [&](const char **run, size_t *length) {
    const size_t start = lx.pos;
    while (std::isdigit(lex_peek(lx))) ++lx.pos;
    *run = lx.text.data() + start;
    *length = lx.pos - start;
  };
  digit_run(&parts.whole, &parts.whole_length);
  if (lex_peek(lx) == '.') {
    ++lx.pos;
    digit_run(&parts.fraction, &parts.fraction_length);
  }
  long exponent = 0;
  std::string exp_text;
  int c = lex_peek(lx);
  if (c == 'D' || c == 'd' || c == 'E' || c == 'e') {
    ++lx.pos;
    exp_text += static_cast<char>(c);
    int sign = 1;
    if (lex_peek(lx) == '+' || lex_peek(lx) == '-') {
      if (lex_peek(lx) == '-') sign = -1;
      exp_text += lx.text[lx.pos++];
    }
    while (std::isdigit(lex_peek(lx))) {
      if (exponent < 100000) exponent = exponent * 10 + (lx.text[lx.pos] - '0');
      exp_text += lx.text[lx.pos++];
    }
    exponent *= sign;
  }
  if (exponent > 37) {
    ZLVmsg(lx.env->error_channel, error_format(lx.env, ZLV_ERR_EXPONENT_RANGE), lx.line,
           exp_text.c_str());
    lx.status = -ZLV_ERR_EXPONENT_RANGE;
    return {TOK_BAD, 0.0, {}};
  }
  parts.exponent = exponent;
  return {TOK_NUMBER, decimal_nearest(parts), {}};
}

NetToken lex_word(NetLexer &lx) {
  size_t start = lx.pos;
  while (!is_word_end(lex_peek(lx))) ++lx.pos;
  std::string word = lx.text.substr(start, lx.pos - start);
  // Names are written back with at most 255 characters: a longer one would
  // not survive, so it is refused.
  if (word.size() > kNetNameMax) return {TOK_BAD, 0.0, {}};
  static const struct {
    const char *word;
    int kind;
  } kKeywords[] = {{"ARCS", TOK_ARCS},           {"SUPPLY", TOK_SUPPLY}, {"DEMAND", TOK_DEMAND},
                   {"BOUNDS", TOK_BOUNDS},       {"OBJECTIVE", TOK_OBJECTIVE},
                   {"ENDNETWORK", TOK_END},      {"NETWORK", TOK_NETWORK},
                   {"FREE", TOK_FREE},           {"MAX", TOK_MAX},
                   {"MAXIMIZE", TOK_MAX},        {"MIN", TOK_MIN},
                   {"MINIMIZE", TOK_MIN},        {"INF", TOK_NUMBER},
                   {"INFINITY", TOK_NUMBER}};
  for (const auto &k : kKeywords) {
    if (strcasecmp(word.c_str(), k.word) == 0) return {k.kind, kNetInfinity, word};
  }
  return {TOK_NAME, 0.0, word};
}

NetToken lex_next(NetLexer &lx);

NetToken lex_signed(NetLexer &lx, int c) {
  ++lx.pos;
  if (c == '-' && lex_peek(lx) == '>') {
    ++lx.pos;
    return {TOK_ARROW, 0.0, {}};
  }
  NetToken t = lex_next(lx);
  if (t.kind != TOK_NUMBER) return {TOK_BAD, 0.0, {}};
  if (c == '-') t.value = -t.value;
  return t;
}

NetToken lex_token(NetLexer &lx);

NetToken lex_next(NetLexer &lx) {
  lex_skip_blank(lx);
  const int line = lx.line;
  NetToken t = lex_token(lx);
  t.line = line;
  return t;
}

NetToken lex_token(NetLexer &lx) {
  int c = lex_peek(lx);
  if (c == -1) return {TOK_EOF, 0.0, {}};
  if (c == '+' || c == '-') return lex_signed(lx, c);
  if (std::isdigit(c) || c == '.') return lex_number(lx);
  const char *single = ":=<>";
  if (c != 0 && std::strchr(single, c)) {
    ++lx.pos;
    if ((c == '<' || c == '>') && lex_peek(lx) == '=') ++lx.pos;
    static const int kKinds[] = {TOK_COLON, TOK_EQUAL, TOK_LESS, TOK_GREATER};
    return {kKinds[std::strchr(single, c) - single], 0.0, {}};
  }
  if (c > ' ' && c < 127 && !std::strchr("^*[]", c)) return lex_word(lx);
  ++lx.pos;
  return {TOK_BAD, 0.0, {}};
}

// The token that ends a section inside an entry begun with first.  Any token
// that does not fit ends the section, so without this an entry cut short
// before a section keyword or ENDNETWORK (a lone arc name, say) would be
// dropped in silence; it is refused instead, at the entry's line.
NetToken broken_entry(NetLexer &lx, const NetToken &first) {
  lx.broken_line = first.line;
  return {TOK_BAD, 0.0, {}, first.line};
}

void warn(NetLexer &lx, const char *format, const NetToken &name) {
  ZLVmsg(lx.env->warning_channel, format, name.text.c_str(), name.line);
}

// One "name : number" entry: true with the name and the number, else false
// with the token that does not fit in *stop (a broken entry's token when the
// name came).
bool read_named_number(NetLexer &lx, NetToken *name, double *value, NetToken *stop) {
  *name = lex_next(lx);
  if (name->kind != TOK_NAME) {
    *stop = *name;
    return false;
  }
  NetToken t = lex_next(lx);
  if (t.kind == TOK_COLON) {
    t = lex_next(lx);
    if (t.kind == TOK_NUMBER) {
      *value = t.value;
      return true;
    }
  }
  *stop = broken_entry(lx, *name);
  return false;
}

// name : number, for SUPPLY (sign 1) and DEMAND (sign -1).
NetToken read_supplies(NetLexer &lx, NetFileData *d, double sign) {
  NetToken t, stop;
  double v = 0.0;
  while (read_named_number(lx, &t, &v, &stop)) {
    int i = netfile_node(d, t.text);
    if (d->supply[i] != 0.0) warn(lx, "Supply value for node %.255s overridden near line %d.\n", t);
    d->supply[i] = sign * v;
  }
  return stop;
}

// arc : tail -> head
NetToken read_arcs(NetLexer &lx, NetFileData *d) {
  for (;;) {
    NetToken t = lex_next(lx);
    if (t.kind != TOK_NAME) return t;
    NetToken colon = lex_next(lx);
    if (colon.kind != TOK_COLON) return broken_entry(lx, t);
    NetToken tail = lex_next(lx);
    if (tail.kind != TOK_NAME) return broken_entry(lx, t);
    NetToken arrow = lex_next(lx);
    if (arrow.kind != TOK_ARROW) return broken_entry(lx, t);
    NetToken head = lex_next(lx);
    if (head.kind != TOK_NAME) return broken_entry(lx, t);
    auto it = d->arc_index.find(t.text);
    int a;
    if (it == d->arc_index.end()) {
      a = netfile_add_arc(d, t.text);
    } else {
      a = it->second;
      warn(lx, "Nodes for arc %.255s overridden near line %d.\n", t);
    }
    int ti = netfile_node(d, tail.text);
    d->tail[a] = ti;
    d->head[a] = netfile_node(d, head.text);
  }
}

// arc : number (times the sense when stored; kept here as given)
NetToken read_objective(NetLexer &lx, NetFileData *d) {
  NetToken t, stop;
  double v = 0.0;
  while (read_named_number(lx, &t, &v, &stop)) {
    auto it = d->arc_index.find(t.text);
    if (it == d->arc_index.end()) {
      warn(lx, "Ignoring objective for unknown arc %.255s near line %d.\n", t);
      continue;
    }
    if (d->cost[it->second] != 0.0) {
      warn(lx, "Objective value for arc %.255s overridden near line %d.\n", t);
    }
    d->cost[it->second] = v;
  }
  return stop;
}

// [lo <] arc [= v | < v | > v | free]
NetToken read_bounds(NetLexer &lx, NetFileData *d) {
  NetToken t = lex_next(lx);
  for (;;) {
    bool has_lo = false;
    double lo = 0.0;
    const NetToken first = t;
    if (t.kind == TOK_NUMBER) {
      has_lo = true;
      lo = t.value;
      NetToken less = lex_next(lx);
      if (less.kind != TOK_LESS) return broken_entry(lx, first);
      t = lex_next(lx);
    }
    if (t.kind != TOK_NAME) return has_lo ? broken_entry(lx, first) : t;
    const NetToken arc_token = t;
    const std::string &arc = arc_token.text;
    double lb = 0.0, ub = kNetInfinity;
    bool change = has_lo;
    if (has_lo) lb = lo;
    t = lex_next(lx);
    if (t.kind == TOK_EQUAL || t.kind == TOK_LESS || t.kind == TOK_GREATER) {
      int rel = t.kind;
      NetToken v = lex_next(lx);
      if (v.kind != TOK_NUMBER) return broken_entry(lx, first);
      change = true;
      if (rel == TOK_EQUAL) {
        lb = ub = v.value;
      } else if (rel == TOK_LESS) {
        ub = v.value;
      } else {
        lb = v.value;
      }
      t = lex_next(lx);
    } else if (t.kind == TOK_FREE) {
      change = true;
      lb = -kNetInfinity;
      t = lex_next(lx);
    }
    auto it = d->arc_index.find(arc);
    if (it == d->arc_index.end()) {
      warn(lx, "Ignoring bounds for unknown arc %.255s near line %d.\n", arc_token);
      continue;
    }
    if (!change) continue;
    int a = it->second;
    if ((d->lb[a] != 0.0 && d->lb[a] != lb) || (d->ub[a] != kNetInfinity && d->ub[a] != ub)) {
      warn(lx, "Bounds for arc %.255s overridden near line %d.\n", arc_token);
    }
    d->lb[a] = lb;
    d->ub[a] = ub;
  }
}

NetToken read_section(NetLexer &lx, NetFileData *d, int kind) {
  switch (kind) {
    case TOK_ARCS: return read_arcs(lx, d);
    case TOK_SUPPLY: return read_supplies(lx, d, 1.0);
    case TOK_DEMAND: return read_supplies(lx, d, -1.0);
    case TOK_BOUNDS: return read_bounds(lx, d);
    default: return read_objective(lx, d);
  }
}

}  // namespace

int netfile_read_net(Environment *env, const std::string &text, NetFileData *d) {
  NetLexer lx{env, text, 0, 1, 0};
  d->named = true;
  NetToken t = lex_next(lx);
  bool ok = false;
  if ((t.kind == TOK_MAX || t.kind == TOK_MIN) && lex_next(lx).kind == TOK_NETWORK) {
    d->sense = t.kind == TOK_MAX ? -1 : 1;
    t = lex_next(lx);
    if (t.kind == TOK_NAME) {
      d->name = t.text;
      t = lex_next(lx);
    }
    while (t.kind >= TOK_ARCS && t.kind <= TOK_OBJECTIVE && lx.status == 0) {
      t = read_section(lx, d, t.kind);
    }
    ok = t.kind == TOK_END;
  }
  if (lx.status != 0) return lx.status;
  if (ok) return 0;
  ZLVmsg(env->error_channel, error_format(env, ZLV_ERR_BAD_CHARACTER),
         lx.broken_line ? lx.broken_line : lx.line);
  return -ZLV_ERR_BAD_CHARACTER;
}
