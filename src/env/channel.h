// Message channels: lists of destinations (open files or caller functions).
#pragma once
#include <cstdint>
#include <cstdio>

#include "zolva.h"

struct Environment;
struct Channel;

enum ChannelDestKind : int32_t { DEST_FILE = 1, DEST_FUNCTION = 2 };

struct ChannelDest {
  Channel *owner;
  int32_t kind;
  ChannelDest *next;
  FILE *file;
  void *handle;
  ZLVmsgfunc function;
};

struct Channel {
  ChannelDest *head;
};

// Longest formatted message; longer texts are truncated.
constexpr int kMessageLimit = 1024;

int channel_has_stdout(const Channel *channel);
ChannelDest *channel_new_dest(Channel *channel, int kind);
void channel_free_dest(ChannelDest **dest);
void channel_write(ChannelDest *dest, const char *text);
void channel_flush_dest(ChannelDest *dest);
// Attaches (on) or detaches (off) standard output on the results, warning and
// error channels, as setting the screen-output parameter does.
void channel_set_screen_output(Environment *env, int on);
