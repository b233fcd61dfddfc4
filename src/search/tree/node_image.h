// Node images: the byte form of a packed open node, as node blocks and tree
// files hold it (little-endian; doubles may sit at offsets that are only
// multiples of 4, so every field is copied bytewise).
//
//   0 int32 image size = 104 + 4 w + warm-start data size
//   4 double infeasibility sum   12 estimate   20 parent objective
//  28 double bound               36 branching value
//  44 uint32, 48 uint32          reserved, written 0, ignored on reading
//  52 int32 w (packed words)     56 list entries   60 branching column
//  64 SOS set   68 depth   72 parent infeasibility count   76 packed rows
//  80 parent node number   84 sequence number
//  88 char kind  89 direction  90 binary mode  91 integer mode
//  92 w words, then the warm start's serialised form (three counts and data)
#pragma once

#include <cstddef>

struct Node;

constexpr size_t kNodeImageFixedBytes = 104;

// Bytes of the node's image.
size_t node_serial_size(const Node *node);
// Writes the node's image at dst (node_serial_size bytes).
void node_serialize(const Node *node, unsigned char *dst);
// The image size recorded at the start of an image.
int node_image_size(const unsigned char *image);
// Reads an image of at most avail bytes into node (its references cleared
// first; words and warm start allocated).  0; ZLV_ERR_TRE_TOO_SHORT when the image is
// damaged (sizes, counts or codes out of range, or longer than avail);
// kStatusNodeNoMemory when the words cannot be allocated; ZLV_ERR_NO_MEMORY for the warm start.
int node_deserialize(Node *node, const unsigned char *image, size_t avail);

struct PackLayout;
// Whether a node read from a file fits the bit layout of a problem of ncols
// columns (see node_check.cpp); 0 or ZLV_ERR_TRE_TOO_SHORT.
int node_check_layout(const PackLayout *layout, const Node *node, int ncols);
