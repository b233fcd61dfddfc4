// The set and member lines of an SOS section, written by the SOS file writer
// and by the MPS writer after its "SOS" line: " S1" or " S2" with the
// priority right-aligned in 33 columns (none for priority 0), then one line
// per member with the padded column name and the weight.
#include <cstdio>

#include "env/env.h"
#include "files/mps_field.h"
#include "files/write_services.h"
#include "mip/aux_file.h"
#include "zolva.h"

namespace {

constexpr int kWeightWidth = 12;

}  // namespace

int sos_write_section(Environment *, FILE *file, int numcols, char **colnames, int numsos,
                      const char *types, const int *begin, const int *members,
                      const double *weights, const int *priorities, int width, char *namebuf) {
  char text[40];
  char generated[16];
  for (int s = 0; s < numsos; ++s) {
    const int p = priorities ? priorities[s] : 0;
    if (p != 0)
      std::fprintf(file, " S%c%33d\n", types[s], p);
    else
      std::fprintf(file, " S%c\n", types[s]);
    for (int k = begin[s]; k < begin[s + 1]; ++k) {
      const int j = members[k];
      const char *name = colnames && j < numcols ? colnames[j] : generated;
      if (name == generated) std::snprintf(generated, sizeof generated, "x%d", j + 1);
      mps_pad_name(name, width, namebuf);
      aux_number_text(weights[k], kWeightWidth, 6, text, sizeof text);
      std::fprintf(file, "    %.255s  %s\n", namebuf, text);
    }
  }
  return 0;
}
