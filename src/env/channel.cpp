/*
 * Fans formatted text out to the files and caller functions attached to a channel. A channel holds
 * a singly linked list of destinations: the add functions push onto its head, the delete functions
 * unlink the first match, and ZLVmsg formats once, then walks the list. Because new entries go in
 * front, the latest destination added receives each message first. Screen output and the log file
 * are ordinary file destinations attached to the environment's own channels. Files are flushed
 * here but never closed, so closing them stays with whoever opened them.
 */
#include "env/channel.h"

#include <cstdarg>
#include <cstdio>

#include "env/env.h"
#include "env/error.h"
#include "env/mem.h"
#include "env/param.h"

int channel_has_stdout(const Channel *channel) {
  for (const ChannelDest *d = channel ? channel->head : nullptr; d; d = d->next)
    if (d->kind == DEST_FILE && d->file == stdout) return 1;
  return 0;
}

ChannelDest *channel_new_dest(Channel *channel, int kind) {
  // Zeroed memory leaves file, handle and function null until the caller fills in those of its
  // kind.
  auto *dest = static_cast<ChannelDest *>(mem_calloc(1, sizeof(ChannelDest)));
  if (!dest) return nullptr;
  dest->owner = channel;
  dest->kind = kind;
  dest->next = channel->head;
  channel->head = dest;
  return dest;
}

// Pass the address of a separate pointer variable, not of the list link itself: unlinking rewrites
// that link to the next entry, and the free through dest would then hit the wrong one.
void channel_free_dest(ChannelDest **dest) {
  if (!dest || !*dest) return;
  Channel *owner = (*dest)->owner;
  // Walking the links rather than the entries lets the head and a middle entry be removed by the
  // same assignment.
  for (ChannelDest **p = &owner->head; *p; p = &(*p)->next) {
    if (*p == *dest) {
      *p = (*dest)->next;
      break;
    }
  }
  mem_free_null(dest);
}

void channel_write(ChannelDest *dest, const char *text) {
  if (dest->kind == DEST_FILE) {
    if (dest->file) std::fputs(text, dest->file);
  } else if (dest->function) {
    dest->function(dest->handle, text);
  }
}

void channel_flush_dest(ChannelDest *dest) {
  if (dest->kind == DEST_FILE && dest->file) std::fflush(dest->file);
}

void channel_set_screen_output(Environment *env, int on) {
  Channel *channels[] = {env->results_channel, env->warning_channel, env->error_channel};
  for (Channel *c : channels) {
    if (on) {
      // Adding does not look for duplicates, so without this test switching the screen on twice
      // would print every message twice.
      if (!channel_has_stdout(c)) ZLVaddfpdest(env, c, stdout);
    } else {
      ZLVdelfpdest(env, c, stdout);
    }
  }
}

extern "C" {

ZLV_EXPORT ZLVchannel ZLVaddchannel(ZLVenv env) {
  if (!env_is_valid(env)) return nullptr;
  auto *channel = static_cast<Channel *>(mem_calloc(1, sizeof(Channel)));
  if (!channel) return nullptr;
  // The environment records the channel as an owned object; if that fails, the channel is freed
  // again and null returned.
  if (env_register_object(env, OWNED_CHANNEL, channel) != 0) {
    mem_free_null(&channel);
    int status = ZLV_ERR_NO_MEMORY;
    error_report(env, &status);
    return nullptr;
  }
  return channel;
}

ZLV_EXPORT void ZLVdelchannel(ZLVenv env, ZLVchannel *channel) {
  if (!env_is_valid(env) || !channel || !*channel) return;
  // Destinations go first, since freeing each one reads its owner channel's list.
  ZLVdisconnectchannel(env, *channel);
  env_unregister_object(env, OWNED_CHANNEL, *channel);
  mem_free_null(channel);
}

ZLV_EXPORT void ZLVdisconnectchannel(ZLVenv env, ZLVchannel channel) {
  if (!env_is_valid(env) || !channel) return;
  // Each pass rereads the head, which the free has moved on, so the loop ends with an empty list
  // and a channel that can take new destinations.
  while (ChannelDest *dest = channel->head) {
    channel_flush_dest(dest);
    channel_free_dest(&dest);
  }
}

ZLV_EXPORT void ZLVflushchannel(ZLVenv env, ZLVchannel channel) {
  if (!env_is_valid(env) || !channel) return;
  for (ChannelDest *d = channel->head; d; d = d->next) channel_flush_dest(d);
}

ZLV_EXPORT int ZLVaddfpdest(ZLVenv env, ZLVchannel channel, FILE *file) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!channel) return ZLV_ERR_NO_CHANNEL_POINTER_SUPPLIED_MESSAGE;
  if (!file) return ZLV_ERR_NO_FILE_POINTER_FOUND_MESSAGE;
  ChannelDest *dest = channel_new_dest(channel, DEST_FILE);
  if (!dest) return ZLV_ERR_NO_MEMORY;
  dest->file = file;
  return 0;
}

ZLV_EXPORT int ZLVdelfpdest(ZLVenv env, ZLVchannel channel, FILE *file) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!channel) return ZLV_ERR_NO_CHANNEL_POINTER_SUPPLIED_MESSAGE;
  for (ChannelDest *d = channel->head; d; d = d->next) {
    if (d->kind == DEST_FILE && d->file == file) {
      // The entry is gone after this call, so the loop must return and not step to its next; a
      // file added twice keeps its other entry.
      channel_free_dest(&d);
      return 0;
    }
  }
  return ZLV_ERR_NO_FILE_POINTER_FOUND_MESSAGE;
}

ZLV_EXPORT int ZLVaddfuncdest(ZLVenv env, ZLVchannel channel, void *handle, ZLVmsgfunc function) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!channel) return ZLV_ERR_NO_CHANNEL_POINTER_SUPPLIED_MESSAGE;
  if (!function) return ZLV_ERR_NO_FUNCTION_POINTER_FOUND_MESSAGE;
  ChannelDest *dest = channel_new_dest(channel, DEST_FUNCTION);
  if (!dest) return ZLV_ERR_NO_MEMORY;
  dest->handle = handle;
  dest->function = function;
  return 0;
}

ZLV_EXPORT int ZLVdelfuncdest(ZLVenv env, ZLVchannel channel, void *handle, ZLVmsgfunc function) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!channel) return ZLV_ERR_NO_CHANNEL_POINTER_SUPPLIED_MESSAGE;
  for (ChannelDest *d = channel->head; d; d = d->next) {
    // Handle and function must both match, so one function can be attached several times with
    // different handles.
    if (d->kind == DEST_FUNCTION && d->handle == handle && d->function == function) {
      channel_free_dest(&d);
      return 0;
    }
  }
  return ZLV_ERR_NO_FUNCTION_POINTER_FOUND_MESSAGE;
}

ZLV_EXPORT int ZLVmsg(ZLVchannel channel, const char *format, ...) {
  char text[kMessageLimit];
  va_list args;
  va_start(args, format);
  int needed = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // A formatting failure yields an empty text, still handed to the destinations, and length 0.
  if (needed < 0) {
    text[0] = '\0';
    needed = 0;
  }
  // A longer message is cut at the buffer's end; the length reported is
  // that of the text actually handed to the destinations.
  int length = needed < kMessageLimit ? needed : kMessageLimit - 1;
  // A null channel writes nothing, yet the length is returned as usual.
  if (channel)
    for (ChannelDest *d = channel->head; d; d = d->next) channel_write(d, text);
  return length;
}

// The fixed format keeps percent signs in the text from being read as conversions; the length
// limit still applies.
ZLV_EXPORT int ZLVmsgstr(ZLVchannel channel, const char *text) { return ZLVmsg(channel, "%s", text); }

ZLV_EXPORT int ZLVsetlogfile(ZLVenv env, FILE *file) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  Channel *channels[] = {env->results_channel, env->warning_channel, env->error_channel,
                         env->log_channel};
  if (FILE *old = env->general->log_file)
    for (Channel *c : channels) ZLVdelfpdest(env, c, old);
  // With a null file each add is refused and its status ignored, so the call just detaches the old
  // log.
  for (Channel *c : channels) ZLVaddfpdest(env, c, file);
  env->general->log_file = file;
  return 0;
}

ZLV_EXPORT int ZLVgetlogfile(ZLVenv env, FILE **file) {
  if (!env_is_valid(env)) return ZLV_ERR_NO_ENVIRONMENT;
  if (!file) return ZLV_ERR_NULL_POINTER;
  *file = env->general->log_file;
  return 0;
}

}  // extern "C"
