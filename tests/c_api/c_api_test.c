/* The public header compiles as C and the shared library exports the API. */
#include <stdio.h>
#include <string.h>

#include "zolva.h"

int main(void) {
  int status = -1;
  ZLVenv env = ZLVopenZOLVA(&status);
  if (!env || status != 0) return 1;
  if (strcmp(ZLVversion(env), "7.5.0") != 0) return 2;
  if (ZLVcloseZOLVA(&env) != 0 || env != NULL) return 3;
  puts("c api ok");
  return 0;
}
